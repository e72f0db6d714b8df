/*
 * Bounds-checked reads and overwrites of single bytes and four-byte little-endian integers at a
 * given offset, plus appending, which is how the list grows here.
 */
#include "net/wire/base_packet.h"

#include <string>

#include "net/wire/wire_error.h"

namespace KorvelinGameComm {

void BasePacket::require(std::size_t offset, std::size_t count) const {
    // The first test keeps the subtraction from wrapping, and comparing with the remainder avoids
    // an overflowing offset + count. With 6 bytes, four at offset 3 throw, as only 3 remain.
    if (offset > bytes_.size() || count > bytes_.size() - offset) {
        throw WireError("packet access past the end: " + std::to_string(count) + " bytes at " +
                        std::to_string(offset) + " of " + std::to_string(bytes_.size()));
    }
}

std::int32_t BasePacket::parseInt(std::size_t currentOffset) const {
    require(currentOffset, 4);
    std::uint32_t value = 0;
    // Starts at the highest byte, so 78 56 34 12 builds 0x12, 0x1234 and finally 0x12345678.
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | bytes_[currentOffset + static_cast<std::size_t>(i)];
    }
    return static_cast<std::int32_t>(value);
}

void BasePacket::insertInt(std::size_t index, std::int32_t value) {
    require(index, 4);
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes_[index + i] = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF);
    }
}

std::uint8_t BasePacket::parseByte(std::size_t currentOffset) const {
    require(currentOffset, 1);
    return bytes_[currentOffset];
}

void BasePacket::insertByte(std::size_t currentOffset, std::uint8_t value) {
    require(currentOffset, 1);
    bytes_[currentOffset] = value;
}

void BasePacket::append(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

}  // namespace KorvelinGameComm
