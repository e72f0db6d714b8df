#pragma once
// The event through which the library hands every received message on: one handler signature,
// DialogueMessageHandler, and a multicast event of it. Subscribing and unsubscribing swap the
// handler list as a whole, so they may happen on any thread while another raises; a raise
// runs the handlers of the list it found, in the order they were added.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "net/kmessage.h"

namespace KorvelinGameComm {

using DialogueMessageHandler = std::function<void(const KMessagePtr& message)>;

class DialogueMessageEvent {
  public:
    using Token = std::size_t;

    // Adds a handler; the token removes it again.
    Token Subscribe(DialogueMessageHandler handler) {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<List>(handlers_ ? *handlers_ : List());
        const Token token = ++lastToken_;
        next->emplace_back(token, std::move(handler));
        handlers_ = std::move(next);
        return token;
    }
    void Unsubscribe(Token token) {
        std::lock_guard lock(mutex_);
        if (!handlers_) {
            return;
        }
        auto next = std::make_shared<List>();
        for (const auto& entry : *handlers_) {
            if (entry.first != token) {
                next->push_back(entry);
            }
        }
        handlers_ = next->empty() ? nullptr : std::move(next);
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        handlers_.reset();
    }
    bool HasSubscribers() const {
        std::lock_guard lock(mutex_);
        return handlers_ != nullptr;
    }
    // Runs every handler with the message; false when there was none. A handler's exception
    // reaches the caller and skips the handlers after it.
    bool Raise(const KMessagePtr& message) const {
        std::shared_ptr<const List> handlers;
        {
            std::lock_guard lock(mutex_);
            handlers = handlers_;
        }
        if (!handlers) {
            return false;
        }
        for (const auto& entry : *handlers) {
            entry.second(message);
        }
        return true;
    }

  private:
    using List = std::vector<std::pair<Token, DialogueMessageHandler>>;
    mutable std::mutex mutex_;
    std::shared_ptr<const List> handlers_;
    Token lastToken_ = 0;
};

}  // namespace KorvelinGameComm
