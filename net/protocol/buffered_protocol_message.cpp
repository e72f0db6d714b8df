/*
 * Collects the bytes of a length-prefixed frame until it is complete. AppendData adds bytes and
 * decodes the two-byte size field, Removerange cuts a frame out and decodes again from what moved
 * to the front, and both end in SetBufferState, which derives the state from the byte count and
 * the decoded size. The size does not count its own two bytes, hence the + 2 in the length sums.
 */
#include "net/protocol/buffered_protocol_message.h"

#include <stdexcept>
#include <string>

namespace KorvelinGameComm {

BufferedProtocolMessage::BufferedProtocolMessage() {
    data_.reserve(MAX_SIZE + 2);
}

void BufferedProtocolMessage::AppendData(std::span<const std::uint8_t> stream) {
    data_.insert(data_.end(), stream.begin(), stream.end());
    // sizeKnown_ keeps later appends from decoding again and tells a size of 0 from a size not yet
    // read. The low byte comes first: 0x2C 0x01 gives 44 + 256 = 300, so the frame is FULL at 302
    // bytes.
    if (!sizeKnown_ && data_.size() >= 2) {
        lastReadSize_ =
            static_cast<std::uint32_t>(data_[0]) | (static_cast<std::uint32_t>(data_[1]) << 8);
        sizeKnown_ = true;
    }
    SetBufferState();
}

void BufferedProtocolMessage::SetBufferState() {
    if (data_.empty()) {
        state_ = BufferedMessageStates::EMPTY;
    } else if (sizeKnown_ && data_.size() >= lastReadSize_ + 2u) {
        state_ = BufferedMessageStates::FULL;
    } else {
        state_ = BufferedMessageStates::PARTIAL;
    }
}

void BufferedProtocolMessage::Removerange(std::int64_t fromIndex, std::int64_t toIndex) {
    if (fromIndex < 0) {
        throw std::out_of_range(std::to_string(fromIndex));
    }
    if (toIndex + 2 > static_cast<std::int64_t>(data_.size())) {
        throw std::out_of_range(std::to_string(toIndex));
    }
    if (fromIndex > toIndex) {
        throw std::invalid_argument("Removerange : fromIndex > toIndex");
    }
    // toIndex is a frame size, not an end offset: Removerange(0, 5) erases 7 bytes. The checks
    // above come first, so a throw leaves the buffer unchanged.
    data_.erase(data_.begin() + fromIndex, data_.begin() + toIndex + 2);
    lastReadSize_ = 0;
    sizeKnown_ = false;
    if (data_.size() >= 2) {
        lastReadSize_ =
            static_cast<std::uint32_t>(data_[0]) | (static_cast<std::uint32_t>(data_[1]) << 8);
        sizeKnown_ = true;
    }
    SetBufferState();
}

void BufferedProtocolMessage::ClearMessageData() {
    data_.clear();  // keeps the capacity reserved up front
    lastReadSize_ = 0;
    sizeKnown_ = false;
    state_ = BufferedMessageStates::EMPTY;
}

std::size_t BufferedProtocolMessage::FrontFrameLength() const {
    return sizeKnown_ ? lastReadSize_ + 2u : 0u;
}

std::size_t BufferedProtocolMessage::MissingBytes() const {
    if (!sizeKnown_) {
        // An unknown size means that 0 or 1 bytes are held, so this gives 2 or 1 and cannot wrap.
        return 2 - data_.size();
    }
    const std::size_t length = lastReadSize_ + 2u;
    return data_.size() >= length ? 0 : length - data_.size();
}

}  // namespace KorvelinGameComm
