/*
 * Implements the stream as one byte vector and a read position. The multi-byte and span reads
 * check the whole length first and advance only afterwards, so a failed read leaves the position
 * where it was. Appending may reallocate the vector, which ends the views handed out by ReadSpan
 * and ReadRest.
 */
#include "net/wire/memory_stream.h"

#include "net/wire/wire_error.h"

namespace KorvelinGameComm {

void MemoryStream::require(std::size_t count) const {
    // Relies on the position never exceeding the size, or the subtraction would wrap. At position
    // 8 of 10, a four-byte read throws because 4 > 2.
    if (count > bytes_.size() - position_) {
        throw WireError("read past the end of the stream: " + std::to_string(count) +
                        " bytes wanted at " + std::to_string(position_) + " of " +
                        std::to_string(bytes_.size()));
    }
}

void MemoryStream::Seek(std::size_t position) {
    // A position equal to the size is allowed and leaves nothing to read.
    if (position > bytes_.size()) {
        throw WireError("seek past the end of the stream: " + std::to_string(position) + " of " +
                        std::to_string(bytes_.size()));
    }
    position_ = position;
}

std::uint8_t MemoryStream::ReadByte() {
    require(1);
    return bytes_[position_++];
}

std::uint16_t MemoryStream::ReadUInt16() {
    require(2);
    const auto value = static_cast<std::uint16_t>(bytes_[position_] | (bytes_[position_ + 1] << 8));
    position_ += 2;
    return value;
}

std::int32_t MemoryStream::ReadInt32() {
    require(4);
    // Each byte is widened to unsigned before shifting, as a plain int would have a high byte of
    // 0x80 or more shifted into its sign bit.
    const std::uint32_t value = static_cast<std::uint32_t>(bytes_[position_]) |
                                (static_cast<std::uint32_t>(bytes_[position_ + 1]) << 8) |
                                (static_cast<std::uint32_t>(bytes_[position_ + 2]) << 16) |
                                (static_cast<std::uint32_t>(bytes_[position_ + 3]) << 24);
    position_ += 4;
    return static_cast<std::int32_t>(value);
}

std::span<const std::uint8_t> MemoryStream::ReadSpan(std::size_t count) {
    require(count);
    std::span<const std::uint8_t> view(bytes_.data() + position_, count);
    position_ += count;
    return view;
}

Bytes MemoryStream::ReadBytes(std::size_t count) {
    // Copies the view, so the result outlives later changes to the stream.
    const auto view = ReadSpan(count);
    return Bytes(view.begin(), view.end());
}

std::span<const std::uint8_t> MemoryStream::ReadRest() {
    return ReadSpan(Remaining());
}

void MemoryStream::Write(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void MemoryStream::WriteUInt16(std::uint16_t value) {
    AppendUInt16(bytes_, value);
}

void MemoryStream::WriteInt32(std::int32_t value) {
    AppendInt32(bytes_, value);
}

Bytes MemoryStream::Release() {
    Bytes out = std::move(bytes_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly; the position
    // goes back to 0 to stay within it.
    bytes_.clear();
    position_ = 0;
    return out;
}

void AppendUInt16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void AppendInt32(Bytes& out, std::int32_t value) {
    // Negative values go out as their two's complement bits: -2 becomes FE FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((bits >> shift) & 0xFF));
    }
}

}  // namespace KorvelinGameComm
