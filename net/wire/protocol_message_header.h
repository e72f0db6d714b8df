#pragma once
// The header fields after the size field of a received frame, and the decoding of its body.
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

// Decodes a received frame's body as its header's flags say: unscramble with the current seed
// when encrypted, then inflate when compressed. An empty body (a frame of size 8) is returned
// as it is, whatever the flags. The result is positioned at 0. WireError on a broken stream.
MemoryStream DecodeFrameBody(const BaseProtocolMessageHeader& header, MemoryStream body);

}  // namespace KorvelinGameComm
