#pragma once
// The decoding of received frame bodies, as the receive path does it: into buffers kept from
// frame to frame, so a connection's bodies are neither allocated nor cleared again.
//
//   FrameBodyDecoder decoder(JsonDocument::kPadding);
//   const auto plain = decoder.Decode(header, body);   // valid until the next Decode or Trim
//   parse(plain, decoder.IsPadded(plain));
//   decoder.Trim();
#include <cstddef>
#include <cstdint>
#include <span>

#include "net/wire/memory_stream.h"
#include "net/wire/protocol_message_header.h"

namespace KorvelinGameComm {

class FrameBodyDecoder {
  public:
    // The buffers are kept between frames up to this size.
    static constexpr std::size_t kKeptSize = 1024u * 1024u;

    // An inflated body is followed by at least `padding` readable bytes of the decoder's own.
    explicit FrameBodyDecoder(std::size_t padding = 0) : padding_(padding) {}
    FrameBodyDecoder(const FrameBodyDecoder&) = delete;
    FrameBodyDecoder& operator=(const FrameBodyDecoder&) = delete;

    // Decodes a received body as its header's flags say: unscramble with the current seed when
    // encrypted, then inflate when compressed. An empty body (a frame of size 8) is returned as
    // it is, whatever the flags, and so is a body with neither flag. The result is valid until
    // the next Decode or Trim (or as long as body, when returned as it is). WireError on a
    // broken or oversized zlib stream.
    std::span<const std::uint8_t> Decode(const BaseProtocolMessageHeader& header,
                                         std::span<const std::uint8_t> body);
    // True when decoded is an inflated body followed by the padding.
    bool IsPadded(std::span<const std::uint8_t> decoded) const {
        return !inflated_.empty() && decoded.data() == inflated_.data() &&
               inflated_.size() - decoded.size() >= padding_;
    }
    // Gives back the memory of a rare large body (the game database), so it is not held for
    // good; call once the decoded body is no longer used.
    void Trim();

  private:
    std::size_t padding_;
    Bytes unscrambled_;
    Bytes inflated_;
};

}  // namespace KorvelinGameComm
