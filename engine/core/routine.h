#pragma once
// Routines: C++20 coroutines owned by a component.
//
//   engine::Routine Blink(int times) {
//       for (int i = 0; i < times; ++i) {
//           co_await engine::wait::seconds(0.5);     // game time (scaled)
//           ...
//       }
//       co_await Other();                           // runs Other on the same owner, waits for it
//   }
//   RoutineHandle h = StartCoroutine(Blink(3));     // runs at once up to the first wait
//   co_await h;                                     // (inside a routine) waits until h ends
//
// Waits and where in the frame they resume (see engine.h for the frame order):
//   wait::fixedStep()     after the component fixed-step callbacks of the next fixed step
//   wait::seconds(t)      after the per-frame callbacks, once t seconds of scaled time passed
//   wait::realtime(t)     after the per-frame callbacks, once t seconds of real time passed
//   wait::frame()         after the per-frame callbacks of the next frame
//   wait::until(pred)     after the per-frame callbacks of the first later frame where pred()
//   wait::endOfFrame()    at the end of the frame, after the late callbacks
// Every wait suspends for at least until the next matching point: a routine started during the
// per-frame callbacks that awaits wait::frame() resumes in the following frame.
//
// Several waits at once:
//   int which = co_await wait::any(wait::until(arrived), wait::seconds(5));
// resumes at the first wait point where one of them is satisfied, each at its own point as
// above, and gives the index of that wait (0 for the first). When several are satisfied at
// the same point the first listed wins.
//
// Giving up after a time:
//   if (co_await wait::timeout(wait::until(arrived), 5.0) == wait::Result::TimedOut) ...
//   wait::Result r = co_await wait::timeout(Child(), 2.0);         // nested routine
//   wait::Result r = co_await wait::timeoutRealtime(handle, 2.0);  // started routine
// timeout counts scaled time, timeoutRealtime real time; the limit is checked at the
// per-frame wait point, with wait::seconds / wait::realtime. Result::Done: the wait was
// satisfied or the routine ended (finished or stopped) first; when both happen at the same
// point it counts as Done. On a time-out a nested routine (`Child()`) is stopped, a routine
// awaited by its handle goes on running on its own.
//
// A routine stops when its owner is destroyed or the owner's object is deactivated; disabling
// the component alone does not stop it. StopCoroutine / StopAllCoroutines stop by handle or all
// of a component's routines; a routine may stop itself (it then ends at its next wait) and
// start a successor. Coroutine frames are destroyed only at safe points, never while running.
// A routine nested with `co_await Child()` is stopped with its parent; a routine awaited via
// its handle runs on its own. When an awaited routine is stopped, the waiting routine resumes
// at the next per-frame wait point. An exception escaping a routine is logged and ends it; so
// does one escaping a wait::until predicate (the routine is then stopped).
//
// Compiler note: GCC 12 destroys a temporary of a co_await expression a second time when the
// routine is stopped while waiting there. A condition whose lambda owns something (a string, a
// vector, a shared pointer captured by value) is therefore named before the wait:
//   auto arrived = [name = std::string(id)] { return Ready(name); };
//   co_await wait::until(arrived);                  // not wait::until([name = ...] {...})
//
// A handle's status() is RoutineStatus::Running until the routine ran to its end (Finished,
// also after an error) or was stopped (Stopped); it stays readable after the routine is gone.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/block_pool.h"

namespace engine {

class Component;
class Engine;
class Routine;
class RoutineHandle;

// Where a started routine stands. NotStarted is only the status of an empty handle.
enum class RoutineStatus { Running, Finished, Stopped, NotStarted };

namespace wait {
enum class Kind { None, FixedStep, Seconds, Realtime, Frame, Until, EndOfFrame, Child, Any };
struct Request {
    Kind kind = Kind::Frame;
    double amount = 0.0;
    std::function<bool()> predicate;
};
inline Request seconds(double t) {
    return {Kind::Seconds, t, {}};
}
inline Request realtime(double t) {
    return {Kind::Realtime, t, {}};
}
// What wait::frame() gives: a frame wait carries nothing, so making and awaiting one costs
// next to nothing. It turns into a Request wherever one is taken (wait::any, wait::timeout, a
// Request variable).
struct FrameWait {
    operator Request() const { return {Kind::Frame, 0.0, {}}; }
};
inline FrameWait frame() {
    return {};
}
inline Request fixedStep() {
    return {Kind::FixedStep, 0.0, {}};
}
inline Request endOfFrame() {
    return {Kind::EndOfFrame, 0.0, {}};
}
inline Request until(std::function<bool()> predicate) {
    return {Kind::Until, 0.0, std::move(predicate)};
}
// Waits while pred() holds (the mirror of until).
inline Request whilst(std::function<bool()> predicate) {
    return {Kind::Until, 0.0, [p = std::move(predicate)] { return !p(); }};
}

// The first of several waits; `co_await` gives the index of the one that was satisfied.
struct AnyOf {
    std::vector<Request> waits;
};
template <class... Waits>
requires(std::is_convertible_v<Waits, Request>&&...) AnyOf any(Waits&&... waits) {
    static_assert(sizeof...(Waits) > 0, "wait::any needs at least one wait");
    AnyOf all;
    all.waits.reserve(sizeof...(Waits));
    (all.waits.push_back(Request(std::forward<Waits>(waits))), ...);
    return all;
}

// What a wait with a time limit ended with.
enum class Result { Done, TimedOut };

// A wait with a time limit (scaled or real seconds); `co_await` gives a Result.
struct TimedWait {
    Request wait;
    double limit = 0.0;
    bool realtime = false;
};
inline TimedWait timeout(Request w, double seconds) {
    return {std::move(w), seconds, false};
}
inline TimedWait timeoutRealtime(Request w, double seconds) {
    return {std::move(w), seconds, true};
}
// The same around a routine: timeout(Child(), t) or timeout(handle, t), defined below.
struct TimedRoutine;
struct TimedHandle;
}  // namespace wait

namespace detail {
struct RoutineState;
}

// A routine body. Created by calling a coroutine function; nothing runs until it is started
// with Component::StartCoroutine (or awaited from another routine). Dropping a Routine that was
// never started frees it without running it.
class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        wait::Request& request;  // the temporary lives until the co_await expression ends
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle routine) noexcept;  // inline, below
        void await_resume() const noexcept {}
        // Every wait but a plain frame wait.
        void armOther(promise_type& promise) noexcept;
    };
    // wait::frame(): armed in place, without leaving the routine; it holds nothing.
    struct FrameAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle routine) noexcept;  // inline, below
        void await_resume() const noexcept {}
    };
    struct ChildAwaiter {
        detail::RoutineState* state;
        std::shared_ptr<detail::RoutineState> child;
        bool nested = false;
        // A time limit (timeout / timeoutRealtime); limit in seconds.
        bool timed = false;
        bool realtime = false;
        double limit = 0.0;
        bool suspended = false;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<>) noexcept;
        void await_resume() const noexcept {}
    };
    struct TimedChildAwaiter : ChildAwaiter {
        wait::Result await_resume() const noexcept;
    };
    struct AnyAwaiter {
        detail::RoutineState* state;
        wait::AnyOf all;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) noexcept;
        int await_resume() const noexcept;
    };
    struct TimedAwaiter : AnyAwaiter {
        wait::Result await_resume() const noexcept {
            return AnyAwaiter::await_resume() == 1 ? wait::Result::TimedOut : wait::Result::Done;
        }
    };

    struct promise_type {
        // The scheduler's hot fields live here, in the frame's first line beside its resume
        // pointer: waiting on a frame, and being resumed from one, touches the routine's own
        // frame and nothing else. The state keeps everything else.
        detail::RoutineState* state = nullptr;
        // The frame the current wait was asked for in. A wait is armed only while its routine
        // runs, so the scheduler stamps the frame count whenever it resumes the routine.
        std::uint64_t requestFrame = 0;
        wait::Kind kind = wait::Kind::None;  // the wait the routine is suspended in
        bool running = false;
        bool done = false;  // the state's status is no longer Running (a copy, for waits)
        // Frames come from the engine's block pool: a walk over the routines stays in cache.
        static void* operator new(std::size_t size) { return detail::poolAllocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::poolFree(frame, size);
        }
        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
        FrameAwaiter await_transform(wait::FrameWait) noexcept { return {}; }
        WaitAwaiter await_transform(wait::Request&& request) noexcept { return {request}; }
        WaitAwaiter await_transform(wait::Request& request) noexcept { return {request}; }
        ChildAwaiter await_transform(Routine&& nested);
        ChildAwaiter await_transform(const RoutineHandle& other);
        AnyAwaiter await_transform(wait::AnyOf&& all) noexcept { return {state, std::move(all)}; }
        TimedAwaiter await_transform(wait::TimedWait&& timed);
        TimedChildAwaiter await_transform(wait::TimedRoutine&& timed);
        TimedChildAwaiter await_transform(wait::TimedHandle&& timed);
    };

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

  private:
    friend class Engine;
    explicit Routine(Handle h) : handle_(h) {}
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    Handle handle_;
};

// Weak handle to a started routine. Empty for a routine that could not start.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    // NotStarted for an empty handle.
    RoutineStatus status() const { return outcome_ ? *outcome_ : RoutineStatus::NotStarted; }
    // True while the routine has neither finished nor been stopped.
    bool running() const { return status() == RoutineStatus::Running; }
    // Ran to its end (or ended by an error).
    bool finished() const { return status() == RoutineStatus::Finished; }
    // Stopped before its end.
    bool stopped() const { return status() == RoutineStatus::Stopped; }
    bool empty() const { return !outcome_; }
    explicit operator bool() const { return outcome_ != nullptr; }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) {
        return a.state_.lock() == b.state_.lock();
    }

  private:
    friend class Engine;
    friend class Component;
    friend struct Routine::promise_type;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s);
    std::weak_ptr<detail::RoutineState> state_;
    // The outcome stays readable after the routine's state is reclaimed.
    std::shared_ptr<RoutineStatus> outcome_;
};

namespace wait {
struct TimedRoutine {
    Routine routine;
    double limit = 0.0;
    bool realtime = false;
};
struct TimedHandle {
    RoutineHandle handle;
    double limit = 0.0;
    bool realtime = false;
};
inline TimedRoutine timeout(Routine&& nested, double seconds) {
    return {std::move(nested), seconds, false};
}
inline TimedRoutine timeoutRealtime(Routine&& nested, double seconds) {
    return {std::move(nested), seconds, true};
}
inline TimedHandle timeout(const RoutineHandle& other, double seconds) {
    return {other, seconds, false};
}
inline TimedHandle timeoutRealtime(const RoutineHandle& other, double seconds) {
    return {other, seconds, true};
}
}  // namespace wait

namespace detail {
// One wait of a wait::any, as armed.
struct ArmedWait {
    wait::Kind kind = wait::Kind::Frame;
    double due = 0.0;
    std::uint64_t requestSerial = 0;
    std::function<bool()> predicate;
};

struct RoutineState {
    // The frame; empty once it is reclaimed. The scheduler's per-wait fields (kind, the frame
    // a wait was armed in, running) are in its promise: hot().
    Routine::Handle handle;
    Engine* engine = nullptr;
    // The same as *outcome, kept here for the scheduler.
    RoutineStatus status = RoutineStatus::Running;
    bool awaitedNested = false;  // awaited was started by `co_await Routine`
    bool hasDeadline = false;    // a Child wait with a time limit (due, deadlineRealtime)
    bool deadlineRealtime = false;
    bool timedOut = false;     // the last timed Child wait ended by its limit
    bool inPredicate = false;  // a wait condition of this routine is being evaluated
    std::uint64_t requestSerial = 0;
    double due = 0.0;
    Component* owner = nullptr;
    std::weak_ptr<RoutineState> self;
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> awaited;  // routine this one waits for
    std::vector<std::weak_ptr<RoutineState>> waiters;
    // wait::any: the waits armed together, the wait points they need (bits of anyPointBit)
    // and the index of the one that resumed the routine.
    std::vector<ArmedWait> anyOf;
    unsigned anyPoints = 0;
    int anyResult = -1;
    std::shared_ptr<RoutineStatus> outcome =
        std::allocate_shared<RoutineStatus>(PoolAllocator<RoutineStatus>{}, RoutineStatus::Running);
    bool done() const { return status != RoutineStatus::Running; }
    // Only while the frame lives: for a routine that is not done, or not yet reclaimed.
    Routine::promise_type& hot() const { return handle.promise(); }
    void setOutcome(RoutineStatus value) {
        status = value;
        *outcome = value;
        if (handle)
            hot().done = true;
    }
};

}  // namespace detail

// A frame wait, by far the most common one, is armed here without leaving the routine and
// touching only its frame. A routine that is done (stopped while it ran) arms nothing.
inline void Routine::FrameAwaiter::await_suspend(Handle routine) noexcept {
    promise_type& promise = routine.promise();
    if (!promise.done)
        promise.kind = wait::Kind::Frame;
}

// A Request holding a frame wait is armed the same way.
inline void Routine::WaitAwaiter::await_suspend(Handle routine) noexcept {
    promise_type& promise = routine.promise();
    if (request.kind == wait::Kind::Frame) {
        if (!promise.done)
            promise.kind = wait::Kind::Frame;
        return;
    }
    armOther(promise);
}

}  // namespace engine
