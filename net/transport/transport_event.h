#pragma once
// An event of the transport: handlers subscribe and unsubscribe from any thread; raising calls
// a snapshot of the handlers in the order they were added, outside any lock, so a handler may
// subscribe, unsubscribe or raise again without deadlock.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace KorvelinGameComm {

using SubscriptionId = std::uint64_t;

template <typename... Args>
class TransportEvent {
  public:
    using Handler = std::function<void(Args...)>;

    SubscriptionId Subscribe(Handler handler) {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<List>(*handlers_);
        const SubscriptionId id = ++lastId_;
        next->emplace_back(id, std::move(handler));
        handlers_ = std::move(next);
        return id;
    }

    void Unsubscribe(SubscriptionId id) {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<List>(*handlers_);
        std::erase_if(*next, [id](const auto& entry) { return entry.first == id; });
        handlers_ = std::move(next);
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        handlers_ = std::make_shared<List>();
    }

    bool HasSubscribers() const { return !snapshot()->empty(); }

    // Calls every handler; returns false when there was none.
    template <typename... Call>
    bool Raise(Call&&... args) const {
        const auto handlers = snapshot();
        for (const auto& entry : *handlers) {
            entry.second(args...);
        }
        return !handlers->empty();
    }

  private:
    using List = std::vector<std::pair<SubscriptionId, Handler>>;

    std::shared_ptr<const List> snapshot() const {
        std::lock_guard lock(mutex_);
        return handlers_;
    }

    mutable std::mutex mutex_;
    std::shared_ptr<const List> handlers_ = std::make_shared<List>();
    SubscriptionId lastId_ = 0;
};

}  // namespace KorvelinGameComm
