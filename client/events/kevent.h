#pragma once
// Typed multicast events for the client's static event bus.
//
// Rules every event keeps:
// - Handlers run in the order they were added; a handler added twice runs twice.
// - Unsubscribe removes the last occurrence of a handler with the same key (target object and
//   method); it never waits for a raise in progress.
// - Subscribe and unsubscribe may happen on any thread: they replace the handler list as a
//   whole. A raise reads the list once, so changes made during a raise take effect at the
//   next raise.
// - Raise calls handlers only when there is at least one; it tells the caller whether there was.
//
// Lifetime: a handler made with bind() holds its target weakly and locks it for the call, so a
// target destroyed on another thread while a raise runs is either kept alive for that call or
// skipped. Components subscribe with a small shared hand-off object (written on the receive
// thread, read on the main thread) rather than with themselves, since the engine owns them.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace kevent {

// Identifies a handler for unsubscribing: the target object and the method (or any tag).
struct HandlerKey {
    const void* target = nullptr;
    const void* method = nullptr;
    friend bool operator==(const HandlerKey&, const HandlerKey&) = default;
};

// One distinct address per member function: a method's identity in a HandlerKey.
template <auto Method>
inline constexpr char methodTag = 0;

template <class... Args>
class Event {
  public:
    using Fn = std::function<void(Args...)>;

    struct Handler {
        HandlerKey key;
        Fn fn;
    };

    // A handler calling obj->Method(args...) while obj lives; keyed by (obj, Method).
    template <auto Method, class T>
    static Handler bind(const std::shared_ptr<T>& obj) {
        std::weak_ptr<T> weak = obj;
        return Handler{HandlerKey{obj.get(), &methodTag<Method>}, [weak](Args... args) {
                           if (auto strong = weak.lock())
                               ((*strong).*Method)(args...);
                       }};
    }

    // A handler from any callable, keyed by the caller's choice.
    static Handler make(HandlerKey key, Fn fn) { return Handler{key, std::move(fn)}; }

    void subscribe(Handler handler) {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<std::vector<Handler>>(*list_);
        next->push_back(std::move(handler));
        list_ = std::move(next);
    }

    // Removes the last handler with this key; returns whether one was found.
    bool unsubscribe(const HandlerKey& key) {
        std::lock_guard lock(mutex_);
        for (auto i = list_->size(); i-- > 0;) {
            if ((*list_)[i].key == key) {
                auto next = std::make_shared<std::vector<Handler>>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = std::move(next);
                return true;
            }
        }
        return false;
    }
    bool unsubscribe(const Handler& handler) { return unsubscribe(handler.key); }

    void clear() {
        std::lock_guard lock(mutex_);
        list_ = std::make_shared<const std::vector<Handler>>();
    }

    bool hasSubscribers() const { return !snapshot()->empty(); }
    std::size_t subscriberCount() const { return snapshot()->size(); }

    // Calls every handler of the list as it is now; false (and nothing called) when empty.
    template <class... CallArgs>
    bool raise(CallArgs&&... args) const {
        auto list = snapshot();
        if (list->empty())
            return false;
        for (const Handler& h : *list)
            h.fn(args...);
        return true;
    }

  private:
    std::shared_ptr<const std::vector<Handler>> snapshot() const {
        std::lock_guard lock(mutex_);
        return list_;
    }

    mutable std::mutex mutex_;
    std::shared_ptr<const std::vector<Handler>> list_ =
        std::make_shared<const std::vector<Handler>>();
};

}  // namespace kevent
