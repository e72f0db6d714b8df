#pragma once
// Hook<Args...>: a slot through which the client core calls into a later subsystem (the game
// fills it; the client never includes the game).
//
// install() and clear() may run on any thread; call() copies the installed function under a
// lock and runs it outside the lock, so a hook may be replaced while a call runs (the running
// call finishes with the function it took). An installed function must capture only what
// outlives it (static state, or a weak handle that it checks), since it may be called once
// more while its owner is going away on another thread.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

template <class... Args>
class Hook {
  public:
    using Fn = std::function<void(Args...)>;

    // Installs fn; returns a token for clearIf. An empty fn clears.
    const void* install(Fn fn) {
        auto next = fn ? std::make_shared<const Fn>(std::move(fn)) : nullptr;
        std::shared_ptr<const Fn> previous;
        std::lock_guard lock(mutex_);
        previous = std::exchange(fn_, next);
        return next.get();
    }
    void clear() { install(nullptr); }
    // Clears only when token names the function installed now (an owner going away does not
    // remove a newer owner's hook).
    bool clearIf(const void* token) {
        std::shared_ptr<const Fn> previous;
        std::lock_guard lock(mutex_);
        if (!token || fn_.get() != token)
            return false;
        previous = std::exchange(fn_, nullptr);
        return true;
    }
    bool installed() const {
        std::lock_guard lock(mutex_);
        return fn_ != nullptr;
    }
    // Runs the installed function; false when none is installed.
    template <class... CallArgs>
    bool call(CallArgs&&... args) const {
        std::shared_ptr<const Fn> fn;
        {
            std::lock_guard lock(mutex_);
            fn = fn_;
        }
        if (!fn)
            return false;
        (*fn)(std::forward<CallArgs>(args)...);
        return true;
    }

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Fn> fn_;
};
