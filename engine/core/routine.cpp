// Routine scheduling: start, waits, nesting, stop and safe reclamation of coroutine frames.
#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/engine_world.h"
#include "engine/log.h"

namespace engine {

namespace {
constexpr double kDueEpsilon = 1e-9;

// The pool's allocator, rounding every block up to whole cache lines. The pool's slabs start
// on a line, so such blocks do too, and a routine's state (after the shared count) keeps the
// fields a wait-point walk reads for a wait other than a frame wait in one line.
template <class T>
struct LinePoolAllocator {
    static constexpr std::size_t kLine = 64;
    using value_type = T;
    LinePoolAllocator() noexcept = default;
    template <class U>
    LinePoolAllocator(const LinePoolAllocator<U>&) noexcept {}
    static std::size_t bytesOf(std::size_t n) {
        return (n * sizeof(T) + kLine - 1) / kLine * kLine;
    }
    T* allocate(std::size_t n) { return static_cast<T*>(detail::poolAllocate(bytesOf(n))); }
    void deallocate(T* p, std::size_t n) noexcept { detail::poolFree(p, bytesOf(n)); }
    template <class U>
    bool operator==(const LinePoolAllocator<U>&) const noexcept {
        return true;
    }
};
}  // namespace

// ---------------------------------------------------------------- Routine / handle

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_)
            handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_)
        handle_.destroy();
}

void Routine::promise_type::unhandled_exception() noexcept {
    std::string owner = state && state->owner ? state->owner->name() : std::string("?");
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error("Routine of " + owner + " ended by an error: " + e.what());
    } catch (...) {
        Log::error("Routine of " + owner + " ended by an error");
    }
}

Routine::ChildAwaiter Routine::promise_type::await_transform(Routine&& nested) {
    std::shared_ptr<detail::RoutineState> child;
    if (state && state->owner && !state->done())
        Engine::current().startRoutine(*state->owner, std::move(nested), true, &child);
    return {state, std::move(child), true};
}

Routine::ChildAwaiter Routine::promise_type::await_transform(const RoutineHandle& other) {
    return {state, other.state_.lock(), false};
}

Routine::TimedAwaiter Routine::promise_type::await_transform(wait::TimedWait&& timed) {
    wait::AnyOf all;
    all.waits.reserve(2);
    all.waits.push_back(std::move(timed.wait));
    all.waits.push_back(timed.realtime ? wait::realtime(timed.limit) : wait::seconds(timed.limit));
    return {{state, std::move(all)}};
}

Routine::TimedChildAwaiter Routine::promise_type::await_transform(wait::TimedRoutine&& timed) {
    ChildAwaiter inner = await_transform(std::move(timed.routine));
    inner.timed = true;
    inner.realtime = timed.realtime;
    inner.limit = timed.limit;
    return {std::move(inner)};
}

Routine::TimedChildAwaiter Routine::promise_type::await_transform(wait::TimedHandle&& timed) {
    ChildAwaiter inner = await_transform(timed.handle);
    inner.timed = true;
    inner.realtime = timed.realtime;
    inner.limit = timed.limit;
    return {std::move(inner)};
}

void Routine::WaitAwaiter::armOther(promise_type& promise) noexcept {
    promise.state->engine->arm(*promise.state, request);
}

bool Routine::ChildAwaiter::await_ready() const noexcept {
    return !child || child->done();
}

void Routine::ChildAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    suspended = true;
    if (state->done())
        return;
    Routine::promise_type& hot = state->hot();
    hot.kind = wait::Kind::Child;
    state->awaited = child;
    state->awaitedNested = nested;
    state->timedOut = false;
    state->hasDeadline = timed;
    if (timed) {
        Engine& e = *state->engine;
        state->deadlineRealtime = realtime;
        state->due = (realtime ? e.realtimeSinceStartup() : e.timeState().time) + limit;
    }
    child->waiters.push_back(state->self);
}

wait::Result Routine::TimedChildAwaiter::await_resume() const noexcept {
    return suspended && state->timedOut ? wait::Result::TimedOut : wait::Result::Done;
}

void Routine::AnyAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    state->engine->armAny(*state, all);
}

int Routine::AnyAwaiter::await_resume() const noexcept {
    return state->anyResult;
}

RoutineHandle::RoutineHandle(std::shared_ptr<detail::RoutineState> s)
    : state_(s), outcome_(s->outcome) {}

// ---------------------------------------------------------------- Component side

RoutineHandle Component::StartCoroutine(Routine routine) {
    return Engine::current().startRoutine(*this, std::move(routine), false);
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    if (auto s = handle.state_.lock())
        Engine::current().stopRoutine(s);
}

void Component::StopAllCoroutines() {
    if (Engine* e = Engine::currentOrNull())
        e->stopRoutinesOf(*this);
}

// ---------------------------------------------------------------- Engine side

RoutineHandle Engine::startRoutine(Component& owner, Routine routine, bool nested,
                                   std::shared_ptr<detail::RoutineState>* out) {
    (void)nested;
    if (owner.isDestroyed() || !owner.gameObject() || !owner.gameObject()->activeInHierarchy()) {
        Log::warning("Routine not started: " + owner.name() + " is inactive or destroyed");
        return {};
    }
    auto s = std::allocate_shared<detail::RoutineState>(LinePoolAllocator<detail::RoutineState>{});
    s->self = s;
    s->handle = routine.release();
    s->owner = &owner;
    s->engine = this;
    s->hot().state = s.get();
    world_->routines.push_back(s->handle);
    world_->routineStates.push_back(s);
    auto& mine = owner.routines_;
    // Ended routines are dropped from the list whenever it reaches a power of two (from 16):
    // a component starting many routines does not rescan the whole list on every start.
    if (mine.size() >= 16 && (mine.size() & (mine.size() - 1)) == 0)
        std::erase_if(mine, [](const auto& w) { return w.expired(); });
    mine.push_back(s);
    if (out)
        *out = s;
    RoutineHandle handle(s);
    resume(*s);
    return handle;
}

void Engine::resume(detail::RoutineState& state) {
    detail::RoutineState* s = &state;
    if (s->done() || !s->handle || s->hot().running)
        return;
    Routine::promise_type& hot = s->hot();
    // Only an until/whilst wait holds a predicate (arm sets it, stop clears it).
    if (hot.kind == wait::Kind::Until)
        s->predicate = nullptr;
    else if (hot.kind == wait::Kind::Any)
        s->anyOf.clear();
    s->hasDeadline = false;
    hot.kind = wait::Kind::None;
    hot.requestFrame = time_.frameCount;
    hot.running = true;
    s->handle.resume();
    hot.running = false;
    if (s->handle.done() && !s->done()) [[unlikely]]
        finishRoutine(*s);
}

void Engine::finishRoutine(detail::RoutineState& state) {
    detail::RoutineState* s = &state;
    s->setOutcome(RoutineStatus::Finished);
    world_->routinesToReap = true;
    auto waiters = std::move(s->waiters);
    s->waiters.clear();
    for (auto& w : waiters) {
        auto waiter = w.lock();
        if (waiter && !waiter->done() && waiter->hot().kind == wait::Kind::Child &&
            waiter->awaited.get() == s) {
            waiter->awaited.reset();
            resume(*waiter);
        }
    }
}

void Engine::stopRoutine(const std::shared_ptr<detail::RoutineState>& s) {
    if (s->done())
        return;
    s->setOutcome(RoutineStatus::Stopped);
    world_->routinesToReap = true;
    s->hot().kind = wait::Kind::None;
    // A predicate that stops its own routine is still running: what it lives in goes later.
    if (!s->inPredicate) {
        s->predicate = nullptr;
        s->anyOf.clear();
    }
    s->hasDeadline = false;
    if (s->awaited && s->awaitedNested)
        stopRoutine(s->awaited);
    s->awaited.reset();
    auto waiters = std::move(s->waiters);
    s->waiters.clear();
    for (auto& w : waiters) {
        auto waiter = w.lock();
        if (waiter && !waiter->done() && waiter->hot().kind == wait::Kind::Child &&
            waiter->awaited == s) {
            waiter->awaited.reset();
            waiter->hasDeadline = false;
            waiter->hot().kind = wait::Kind::Frame;
            waiter->hot().requestFrame = time_.frameCount > 0 ? time_.frameCount - 1 : 0;
        }
    }
}

void Engine::stopRoutinesOf(Component& c) {
    if (c.routines_.empty())
        return;
    auto list = std::move(c.routines_);
    c.routines_.clear();
    for (auto& w : list)
        if (auto s = w.lock())
            stopRoutine(s);
}

void Engine::arm(detail::RoutineState& s, wait::Request& request) {
    if (s.done())
        return;
    // Only the plain kinds can be asked for through a Request; anything else waits a frame.
    if (request.kind == wait::Kind::None || request.kind == wait::Kind::Child ||
        request.kind == wait::Kind::Any)
        request.kind = wait::Kind::Frame;
    s.hot().kind = request.kind;
    // The serial orders waits against a wait point already under way; only the fixed-step and
    // end-of-frame points read it.
    switch (request.kind) {
        case wait::Kind::FixedStep:
            s.requestSerial = ++world_->serial;
            ++world_->armedFixed;
            return;
        case wait::Kind::EndOfFrame:
            s.requestSerial = ++world_->serial;
            ++world_->armedEndOfFrame;
            return;
        default:
            break;
    }
    switch (request.kind) {
        case wait::Kind::Seconds:
            s.due = time_.time + request.amount;
            break;
        case wait::Kind::Realtime:
            s.due = realtimeSinceStartup() + request.amount;
            break;
        case wait::Kind::Until:
            s.predicate = request.predicate;
            break;
        default:
            break;
    }
}

namespace {
// Bits of RoutineState::anyPoints: which wait points a wait::any must be looked at.
constexpr unsigned kAnyAtFixed = 1, kAnyAtFrame = 2, kAnyAtEnd = 4;
}  // namespace

void Engine::armAny(detail::RoutineState& s, wait::AnyOf& all) {
    if (s.done())
        return;
    s.hot().kind = wait::Kind::Any;
    s.anyResult = -1;
    s.anyPoints = 0;
    s.anyOf.clear();
    s.anyOf.reserve(all.waits.size());
    for (wait::Request& r : all.waits) {
        detail::ArmedWait w;
        w.kind = r.kind;
        switch (r.kind) {
            case wait::Kind::FixedStep:
                w.requestSerial = ++world_->serial;
                s.anyPoints |= kAnyAtFixed;
                break;
            case wait::Kind::EndOfFrame:
                w.requestSerial = ++world_->serial;
                s.anyPoints |= kAnyAtEnd;
                break;
            case wait::Kind::Seconds:
                w.due = time_.time + r.amount;
                s.anyPoints |= kAnyAtFrame;
                break;
            case wait::Kind::Realtime:
                w.due = realtimeSinceStartup() + r.amount;
                s.anyPoints |= kAnyAtFrame;
                break;
            case wait::Kind::Until:
                w.predicate = std::move(r.predicate);
                s.anyPoints |= kAnyAtFrame;
                break;
            default:  // a frame wait (the other kinds cannot be built as a Request)
                w.kind = wait::Kind::Frame;
                s.anyPoints |= kAnyAtFrame;
                break;
        }
        s.anyOf.push_back(std::move(w));
    }
    if (s.anyPoints & kAnyAtFixed)
        ++world_->armedFixed;
    if (s.anyPoints & kAnyAtEnd)
        ++world_->armedEndOfFrame;
}

// The first wait of a wait::any satisfied at this point, or -1. A predicate that throws stops
// the routine (logged) and also gives -1.
template <wait::Kind Point>
int Engine::firstSatisfied(detail::RoutineState& s, std::uint64_t phaseSerial, double realtime) {
    constexpr bool kFramePoint = Point == wait::Kind::Frame;
    const bool laterFrame = s.hot().requestFrame < time_.frameCount;
    for (std::size_t i = 0; i < s.anyOf.size(); ++i) {
        detail::ArmedWait& w = s.anyOf[i];
        bool ready = false;
        switch (w.kind) {
            case wait::Kind::FixedStep:
                ready = Point == wait::Kind::FixedStep && w.requestSerial <= phaseSerial;
                break;
            case wait::Kind::EndOfFrame:
                ready = Point == wait::Kind::EndOfFrame && w.requestSerial <= phaseSerial;
                break;
            case wait::Kind::Seconds:
                ready = kFramePoint && laterFrame && time_.time + kDueEpsilon >= w.due;
                break;
            case wait::Kind::Realtime:
                ready = kFramePoint && laterFrame && realtime + kDueEpsilon >= w.due;
                break;
            case wait::Kind::Until:
                if (kFramePoint && laterFrame) {
                    try {
                        s.inPredicate = true;
                        ready = !w.predicate || w.predicate();
                        s.inPredicate = false;
                        if (s.done())
                            return -1;  // stopped by its own condition
                    } catch (const std::exception& e) {
                        s.inPredicate = false;
                        Log::error("Routine wait condition failed: " + std::string(e.what()));
                        // The predicate may have grown the routine list: go by the state.
                        if (auto self = s.self.lock())
                            stopRoutine(self);
                        return -1;
                    }
                }
                break;
            default:
                ready = kFramePoint && laterFrame;
                break;
        }
        if (ready)
            return static_cast<int>(i);
    }
    return -1;
}

// Ends a timed Child wait whose limit has passed: a nested routine is stopped, a routine
// awaited by its handle is left to run on its own.
void Engine::timeOutChildWait(detail::RoutineState& s) {
    std::shared_ptr<detail::RoutineState> child = std::move(s.awaited);
    s.awaited.reset();
    s.timedOut = true;
    s.hot().kind = wait::Kind::None;  // so the child's stop below does not touch this waiter
    if (child) {
        std::erase_if(child->waiters, [&](const std::weak_ptr<detail::RoutineState>& w) {
            return w.lock().get() == &s;
        });
        if (s.awaitedNested)
            stopRoutine(child);
    }
    s.hot().kind = wait::Kind::Child;
}

// kind selects the wait point: FixedStep, Frame (seconds, realtime, frame, until) or EndOfFrame.
void Engine::runRoutines(wait::Kind point) {
    switch (point) {
        case wait::Kind::FixedStep:
            runRoutinesAt<wait::Kind::FixedStep>();
            break;
        case wait::Kind::EndOfFrame:
            runRoutinesAt<wait::Kind::EndOfFrame>();
            break;
        default:
            runRoutinesAt<wait::Kind::Frame>();
            break;
    }
}

// What a walk over the routines at one wait point reads of the engine, taken once.
struct Engine::RoutinePass {
    std::uint64_t phaseSerial = 0;
    std::uint64_t frame = 0;
    double realtime = 0.0;
    std::size_t* armed = nullptr;  // the point's count of armed routines, recounted
};

template <wait::Kind Point>
void Engine::runRoutinesAt() {
    constexpr bool kFramePoint = Point == wait::Kind::Frame;
    RoutinePass pass;
    if constexpr (Point == wait::Kind::FixedStep)
        pass.armed = &world_->armedFixed;
    else if constexpr (Point == wait::Kind::EndOfFrame)
        pass.armed = &world_->armedEndOfFrame;
    if (pass.armed) {
        if (*pass.armed == 0)
            return;
        *pass.armed = 0;  // recounted below from the routines left waiting
    }
    pass.phaseSerial = world_->serial;
    pass.frame = time_.frameCount;
    pass.realtime = kFramePoint ? realtimeSinceStartup() : 0.0;
    const std::uint64_t frame = pass.frame;
    const auto& list = world_->routines;
    // The walk reads the dense list of frames and, for a frame wait, that routine's frame
    // alone; its state only for the other waits. Routines started during the walk are not
    // visited by it, and a list that grows is indexed afresh.
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        const Routine::Handle h = list[i];
        Routine::promise_type& hot = h.promise();
        if (hot.kind == wait::Kind::Frame) [[likely]] {  // the common case, resumed in place
            // A frame wait is armed only on a routine that is not done (a stop clears the
            // kind), never on one that runs (the kind is cleared before every resume), and a
            // routine's frame goes only once it is done: no more to test here.
            if (kFramePoint && hot.requestFrame < frame) {
                hot.kind = wait::Kind::None;
                hot.requestFrame = frame;
                hot.running = true;
                h.resume();
                hot.running = false;
                if (h.done() && !hot.done) [[unlikely]]
                    finishRoutine(*hot.state);
            }
            continue;
        }
        if (hot.kind != wait::Kind::None && !hot.running && !hot.done)
            checkWait<Point>(i, pass);
    }
    if (world_->routinesToReap)
        reapRoutines();
}

// Any wait but a frame wait, at one wait point: resumes the routine when its wait is
// satisfied there, or counts it among the routines armed on the point.
template <wait::Kind Point>
void Engine::checkWait(std::size_t index, const RoutinePass& pass) {
    constexpr bool kFramePoint = Point == wait::Kind::Frame;
    constexpr unsigned kPointBit = Point == wait::Kind::FixedStep    ? kAnyAtFixed
                                   : Point == wait::Kind::EndOfFrame ? kAnyAtEnd
                                                                     : kAnyAtFrame;
    Routine::promise_type& hot = world_->routines[index].promise();
    detail::RoutineState* s = hot.state;
    const bool laterFrame = hot.requestFrame < pass.frame;
    bool ready = false;
    switch (hot.kind) {
        case wait::Kind::FixedStep:
            ready = Point == wait::Kind::FixedStep && s->requestSerial <= pass.phaseSerial;
            break;
        case wait::Kind::EndOfFrame:
            ready = Point == wait::Kind::EndOfFrame && s->requestSerial <= pass.phaseSerial;
            break;
        case wait::Kind::Seconds:
            ready = kFramePoint && laterFrame && time_.time + kDueEpsilon >= s->due;
            break;
        case wait::Kind::Realtime:
            ready = kFramePoint && laterFrame && pass.realtime + kDueEpsilon >= s->due;
            break;
        case wait::Kind::Until:
            if (kFramePoint && laterFrame) {
                try {
                    s->inPredicate = true;
                    ready = !s->predicate || s->predicate();
                    s->inPredicate = false;
                } catch (const std::exception& e) {
                    s->inPredicate = false;
                    Log::error("Routine wait condition failed: " + std::string(e.what()));
                    // The predicate may have grown the list: index it afresh.
                    stopRoutine(world_->routineStates[index]);
                }
            }
            break;
        case wait::Kind::Any: {
            const int which = firstSatisfied<Point>(*s, pass.phaseSerial, pass.realtime);
            if (which >= 0) {
                s->anyResult = which;
                ready = true;
            }
            break;
        }
        case wait::Kind::Child:
            if (kFramePoint && s->hasDeadline && laterFrame &&
                (s->deadlineRealtime ? pass.realtime : time_.time) + kDueEpsilon >= s->due) {
                timeOutChildWait(*s);
                ready = true;
            }
            break;
        default:
            break;
    }
    // States and frames are only removed by reapRoutines, never while routines run, so the
    // pointers stay valid even if the list grows meanwhile.
    if (ready)
        resume(*s);
    else if (pass.armed && !hot.done &&
             (hot.kind == Point ||
              (hot.kind == wait::Kind::Any && (s->anyPoints & kPointBit) != 0)))
        ++*pass.armed;
}

// Frees the frames of finished and stopped routines that are not running.
void Engine::reapRoutines() {
    auto& handles = world_->routines;
    auto& states = world_->routineStates;
    bool pending = false;
    std::vector<std::shared_ptr<detail::RoutineState>> dead;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < states.size(); ++i) {
        detail::RoutineState& s = *states[i];
        if (s.done() && s.hot().running)
            pending = true;
        else if (s.done()) {
            dead.push_back(std::move(states[i]));
            continue;
        }
        if (kept != i) {
            handles[kept] = handles[i];
            states[kept] = std::move(states[i]);
        }
        ++kept;
    }
    handles.resize(kept);
    states.resize(kept);
    world_->routinesToReap = pending;
    for (auto& s : dead) {
        if (s->handle) {
            auto h = s->handle;
            s->handle = {};
            h.destroy();
        }
    }
}

}  // namespace engine
