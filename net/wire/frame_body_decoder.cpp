/*
 * Runs a body through the steps its header flags ask for, re-pointing body at each step's buffer
 * so that inflating reads the unscrambled bytes.
 */
#include "net/wire/frame_body_decoder.h"

#include "net/wire/compression.h"
#include "net/wire/encryption.h"

namespace KorvelinGameComm {

std::span<const std::uint8_t> FrameBodyDecoder::Decode(const BaseProtocolMessageHeader& header,
                                                       std::span<const std::uint8_t> body) {
    if (body.empty()) {
        return body;
    }
    if (header.IsEncrypted()) {
        // Decrypting works in place, while the received bytes are a read-only view.
        unscrambled_.assign(body.begin(), body.end());
        Encryption::decrypt(std::span<std::uint8_t>(unscrambled_), Encryption::seed());
        body = unscrambled_;
    }
    if (header.IsCompressed()) {
        const std::size_t length = Compression::InflateInto(body, inflated_);
        // Growing for the padding may move the buffer, so the result view is made only afterwards.
        if (inflated_.size() < length + padding_) {
            inflated_.resize(length + padding_);
        }
        body = std::span<const std::uint8_t>(inflated_.data(), length);
    }
    return body;
}

void FrameBodyDecoder::Trim() {
    if (inflated_.size() > kKeptSize) {
        // Swapping with an empty temporary frees the storage; clear() would keep the capacity.
        Bytes().swap(inflated_);
    }
    if (unscrambled_.size() > kKeptSize) {
        Bytes().swap(unscrambled_);
    }
}

}  // namespace KorvelinGameComm
