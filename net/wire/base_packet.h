#pragma once
// A growable byte list that the scrambler works on, with little-endian word access by offset.
// Reading or overwriting past the end raises WireError.
#include <cstddef>
#include <cstdint>
#include <span>

#include "net/wire/memory_stream.h"

namespace KorvelinGameComm {

class BasePacket {
  public:
    BasePacket() = default;
    explicit BasePacket(Bytes bytes) : bytes_(std::move(bytes)) {}
    explicit BasePacket(std::span<const std::uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}

    std::int32_t parseInt(std::size_t currentOffset) const;
    void insertInt(std::size_t index, std::int32_t value);
    std::uint8_t parseByte(std::size_t currentOffset) const;
    void insertByte(std::size_t currentOffset, std::uint8_t value);
    void append(std::span<const std::uint8_t> bytes);

    std::size_t Lenght() const { return bytes_.size(); }
    Bytes toArray() const { return bytes_; }
    std::span<std::uint8_t> bytes() { return bytes_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    Bytes release() { return std::move(bytes_); }

  private:
    void require(std::size_t offset, std::size_t count) const;

    Bytes bytes_;
};

}  // namespace KorvelinGameComm
