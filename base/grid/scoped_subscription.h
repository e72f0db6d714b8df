#pragma once
// ScopedSubscription: one subscription to a kevent::Event, undone when the holder goes away
// or is reset. A component keeps one per event it listens to instead of pairing subscribe and
// unsubscribe calls over its code. Unsubscribing removes the last handler with the
// subscription's key, so a holder subscribing again with the same key resets first.
#include <utility>

#include "client/events/kevent.h"

template <class Event>
class ScopedSubscription {
  public:
    ScopedSubscription() = default;
    ScopedSubscription(Event& event, typename Event::Handler handler)
        : event_(&event), key_(handler.key) {
        event.subscribe(std::move(handler));
    }
    ~ScopedSubscription() { reset(); }
    ScopedSubscription(const ScopedSubscription&) = delete;
    ScopedSubscription& operator=(const ScopedSubscription&) = delete;
    ScopedSubscription(ScopedSubscription&& other) noexcept
        : event_(std::exchange(other.event_, nullptr)), key_(other.key_) {}
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept {
        if (this != &other) {
            reset();
            event_ = std::exchange(other.event_, nullptr);
            key_ = other.key_;
        }
        return *this;
    }

    void reset() {
        if (event_)
            event_->unsubscribe(key_);
        event_ = nullptr;
    }
    bool active() const { return event_ != nullptr; }

  private:
    Event* event_ = nullptr;
    kevent::HandlerKey key_;
};
