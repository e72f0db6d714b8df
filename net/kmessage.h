#pragma once
// The base of every message in both directions: requests the game sends and the messages the
// library delivers (responses, notifications, local errors, session answers).
#include <cstdint>
#include <memory>
#include <string>

namespace KorvelinGameComm {

class KMessage {
public:
    // A received message or one built from its type alone: empty shape.
    explicit KMessage(std::int32_t type) : MESSAGETYPE(type) {}
    // A request: the shape of its JSON text for the given root key, {"<rootKey>":{}}.
    KMessage(std::int32_t type, const std::string& rootKey)
        : MESSAGETYPE(type), MessageJSONString("{\"" + rootKey + "\":{}}") {}
    KMessage(const KMessage&) = default;
    KMessage& operator=(const KMessage&) = delete;
    virtual ~KMessage() = default;

    // Requests render their JSON text here; other messages give their shape (often empty).
    virtual std::string ToString() const { return MessageJSONString; }

    const std::int32_t MESSAGETYPE;
    const std::string MessageJSONString;
};

// Received messages are shared: the game keeps the ones it caches, immutable once read.
using KMessagePtr = std::shared_ptr<const KMessage>;

}  // namespace KorvelinGameComm
