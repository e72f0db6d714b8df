#pragma once
// Frame builders. Each builder is used once: construct it (which takes the next value of the
// process-wide send counter as its sequence), turn it into bytes with ToArray, send, drop.
//
//   GenericMessage frame(true, true, request.ToString(), ackedSequence);
//   transport.Send(frame.ToArray(), true);
//
// Header entries are written in the order they were added, after the size field (capacity - 2);
// the body follows.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "net/wire/memory_stream.h"
#include "net/wire/protocol_types.h"

namespace KorvelinGameComm {

class MessageBase {
  public:
    virtual ~MessageBase() = default;
    MessageBase(const MessageBase&) = delete;
    MessageBase& operator=(const MessageBase&) = delete;

    // The frame's bytes as this builder writes them: size field, header entries, body. For a
    // resume request that is the 16-byte head; the token follows (ReconnectRequestMessage).
    Bytes ToArray() const;
    // The frame length (size field + 2).
    std::size_t Capacity() const { return capacity_; }
    std::uint16_t Sequence() const { return sequence_; }
    const std::vector<std::pair<HeaderTypes, Bytes>>& Headers() const { return headers_; }

  protected:
    // Takes the next send-counter value as the frame's sequence.
    explicit MessageBase(std::size_t capacity);

    void AddByte(HeaderTypes key, std::uint8_t value);
    void AddUInt16(HeaderTypes key, std::uint16_t value);
    void AddInt32(HeaderTypes key, std::int32_t value);
    // The five common fields after the size field, in wire order.
    void AddCommonHeader(bool compression, bool encryption, std::uint16_t sequence,
                         std::uint16_t ackedSequence, ProtocolMessageTypes type);
    void SetBody(Bytes body) { body_ = std::move(body); }
    void SetSequence(std::uint16_t sequence) { sequence_ = sequence; }
    // Bytes of the frame the sender appends after this builder's bytes.
    void SetAppendedBySender(std::size_t count) { appendedBySender_ = count; }

  private:
    std::size_t capacity_;
    std::size_t appendedBySender_ = 0;
    std::uint16_t sequence_;
    std::vector<std::pair<HeaderTypes, Bytes>> headers_;
    Bytes body_;
};

// A JSON message: the text as ASCII (non-ASCII characters become '?'), compressed when
// compression is on, then scrambled with the current seed when encryption is on. A payload that
// would not fit the size field raises WireError before any sequence number is used.
class GenericMessage : public MessageBase {
  public:
    GenericMessage(bool compression, bool encryption, std::string_view json,
                   std::uint16_t ackedSequence);

    // One zlib stream of the bytes (level 6).
    static Bytes Compress(std::span<const std::uint8_t> bytes);

  private:
    struct Payload {
        Bytes bytes;
        bool compressed;
        bool encrypted;
    };
    GenericMessage(Payload payload, std::uint16_t ackedSequence);
    static Payload Encode(bool compression, bool encryption, std::string_view json);
};

// The 22-byte create-session request.
class CreateSessionMessage : public MessageBase {
  public:
    CreateSessionMessage();
};

// The resume request, 16 + n bytes: ToArray gives the 16-byte head (size field 14 + n), the
// sender appends the n token bytes; ToArrayWithToken joins both. Building it sets the send
// counter back to 0 and writes sequence 0.
class ReconnectRequestMessage : public MessageBase {
  public:
    ReconnectRequestMessage(std::uint16_t tokenByteCount, std::uint16_t ackedSequence,
                            std::int32_t sessionId);

    // Head and token (UTF-8 bytes) as one frame; WireError when the token is not n bytes long.
    Bytes ToArrayWithToken(std::span<const std::uint8_t> token) const;
    Bytes ToArrayWithToken(std::string_view tokenUtf8) const;

  private:
    std::uint16_t tokenByteCount_;
};

// A ping request (4) or answer (5), 10 bytes, no body.
class PingBaseMessage : public MessageBase {
  public:
    PingBaseMessage(std::uint16_t ackedSequence, ProtocolMessageTypes pingType);
};

// Encodes text as ASCII: every character outside 0 to 127 (one UTF-8 sequence) becomes '?'.
Bytes EncodeAscii(std::string_view text);

}  // namespace KorvelinGameComm
