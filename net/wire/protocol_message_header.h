#pragma once
// The header fields after the size field of a received frame (FrameBodyDecoder decodes its
// body).
#include <cstdint>

#include "net/wire/memory_stream.h"
#include "net/wire/protocol_types.h"

namespace KorvelinGameComm {

class BaseProtocolMessageHeader {
  public:
    // Reads compression, encryption, sequence, acked sequence and type, in that order, from a
    // reader positioned just after the size field. WireError when fewer than 8 bytes remain.
    explicit BaseProtocolMessageHeader(MemoryStream& reader);
    BaseProtocolMessageHeader() = default;

    bool IsCompressed() const { return compression != 0; }
    bool IsEncrypted() const { return encryption != 0; }
    static constexpr int GetHeaderSize() { return static_cast<int>(kFrameHeaderSize); }

    std::uint8_t compression = 0;
    std::uint8_t encryption = 0;
    std::uint16_t sequence = 0;
    std::uint16_t ackedSequence = 0;
    std::uint16_t messageType = 0;
};

}  // namespace KorvelinGameComm
