// Routine scheduling: start, waits, nesting, stop and safe reclamation of coroutine frames.
#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/engine_world.h"
#include "engine/log.h"

namespace engine {

namespace {
constexpr double kEpsilon = 1e-9;
}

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

void Routine::WaitAwaiter::armOther() noexcept {
    state->engine->arm(*state, request);
}

bool Routine::ChildAwaiter::await_ready() const noexcept {
    return !child || child->done();
}

void Routine::ChildAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    if (state->done())
        return;
    state->kind = wait::Kind::Child;
    state->awaited = child;
    state->awaitedNested = nested;
    child->waiters.push_back(state->self);
}

RoutineHandle::RoutineHandle(std::shared_ptr<detail::RoutineState> s)
    : state_(s), outcome_(s->outcome) {}

bool RoutineHandle::running() const {
    return outcome_ && *outcome_ == 0;
}
bool RoutineHandle::finished() const {
    return outcome_ && *outcome_ == 1;
}
bool RoutineHandle::stopped() const {
    return outcome_ && *outcome_ == 2;
}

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
    auto s =
        std::allocate_shared<detail::RoutineState>(detail::PoolAllocator<detail::RoutineState>{});
    s->self = s;
    s->handle = routine.release();
    s->owner = &owner;
    s->engine = this;
    s->frameCount = &time_.frameCount;
    s->handle.promise().state = s.get();
    world_->routines.push_back(s);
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
    if (s->done() || !s->handle || s->running > 0)
        return;
    // Only an until/whilst wait holds a predicate (arm sets it, stop clears it).
    if (s->kind == wait::Kind::Until)
        s->predicate = nullptr;
    s->kind = wait::Kind::None;
    ++s->running;
    s->handle.resume();
    --s->running;
    if (s->handle.done() && !s->done()) [[unlikely]]
        finishRoutine(*s);
}

void Engine::finishRoutine(detail::RoutineState& state) {
    detail::RoutineState* s = &state;
    s->setOutcome(1);
    world_->routinesToReap = true;
    auto waiters = std::move(s->waiters);
    s->waiters.clear();
    for (auto& w : waiters) {
        auto waiter = w.lock();
        if (waiter && !waiter->done() && waiter->kind == wait::Kind::Child &&
            waiter->awaited.get() == s) {
            waiter->awaited.reset();
            resume(*waiter);
        }
    }
}

void Engine::stopRoutine(const std::shared_ptr<detail::RoutineState>& s) {
    if (s->done())
        return;
    s->setOutcome(2);
    world_->routinesToReap = true;
    s->kind = wait::Kind::None;
    s->predicate = nullptr;
    if (s->awaited && s->awaitedNested)
        stopRoutine(s->awaited);
    s->awaited.reset();
    auto waiters = std::move(s->waiters);
    s->waiters.clear();
    for (auto& w : waiters) {
        auto waiter = w.lock();
        if (waiter && !waiter->done() && waiter->kind == wait::Kind::Child &&
            waiter->awaited == s) {
            waiter->awaited.reset();
            waiter->kind = wait::Kind::Frame;
            waiter->requestFrame = time_.frameCount > 0 ? time_.frameCount - 1 : 0;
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
    s.kind = request.kind;
    s.requestFrame = time_.frameCount;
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

template <wait::Kind Point>
void Engine::runRoutinesAt() {
    constexpr bool kFramePoint = Point == wait::Kind::Frame;
    auto& list = world_->routines;
    std::size_t* armed = nullptr;
    if constexpr (Point == wait::Kind::FixedStep)
        armed = &world_->armedFixed;
    else if constexpr (Point == wait::Kind::EndOfFrame)
        armed = &world_->armedEndOfFrame;
    if (armed) {
        if (*armed == 0)
            return;
        *armed = 0;  // recounted below from the routines left waiting
    }
    const std::uint64_t phaseSerial = world_->serial;
    const std::uint64_t frame = time_.frameCount;
    const double realtime = kFramePoint ? realtimeSinceStartup() : 0.0;
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        detail::RoutineState* s = list[i].get();
        if (i + 8 < n)
            __builtin_prefetch(list[i + 8].get());
        if (s->kind == wait::Kind::Frame) {  // the common case first, resumed in place
            if (kFramePoint && s->requestFrame < frame && s->running == 0 && !s->done() &&
                s->handle) {
                s->kind = wait::Kind::None;
                s->running = 1;
                s->handle.resume();
                s->running = 0;
                if (s->handle.done() && !s->done()) [[unlikely]]
                    finishRoutine(*s);
            }
            continue;
        }
        if (s->running > 0 || s->done())
            continue;
        bool ready = false;
        switch (s->kind) {
            case wait::Kind::FixedStep:
                ready = Point == wait::Kind::FixedStep && s->requestSerial <= phaseSerial;
                break;
            case wait::Kind::EndOfFrame:
                ready = Point == wait::Kind::EndOfFrame && s->requestSerial <= phaseSerial;
                break;
            case wait::Kind::Seconds:
                ready = kFramePoint && s->requestFrame < frame && time_.time + kEpsilon >= s->due;
                break;
            case wait::Kind::Realtime:
                ready = kFramePoint && s->requestFrame < frame && realtime + kEpsilon >= s->due;
                break;
            case wait::Kind::Until:
                if (kFramePoint && s->requestFrame < frame) {
                    try {
                        ready = !s->predicate || s->predicate();
                    } catch (const std::exception& e) {
                        Log::error("Routine wait condition failed: " + std::string(e.what()));
                        stopRoutine(list[i]);
                    }
                }
                break;
            default:
                break;
        }
        // States are only removed by reapRoutines, never while routines run, so the pointer
        // stays valid even if the list grows meanwhile.
        if (ready)
            resume(*s);
        else if (armed && s->kind == Point && !s->done())
            ++*armed;
    }
    if (world_->routinesToReap)
        reapRoutines();
}

// Frees the frames of finished and stopped routines that are not running.
void Engine::reapRoutines() {
    auto& list = world_->routines;
    bool pending = false;
    std::vector<std::shared_ptr<detail::RoutineState>> dead;
    std::erase_if(list, [&](const std::shared_ptr<detail::RoutineState>& s) {
        if (!s->done())
            return false;
        if (s->running > 0) {
            pending = true;
            return false;
        }
        dead.push_back(s);
        return true;
    });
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
