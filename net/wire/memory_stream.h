#pragma once
// An in-memory byte stream: the bytes of one chunk, frame or body with a read position.
// Reads are little-endian and advance the position; reading past the end raises WireError.
// Writes append at the end and leave the position alone.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace KorvelinGameComm {

using Bytes = std::vector<std::uint8_t>;

class MemoryStream {
  public:
    MemoryStream() = default;
    explicit MemoryStream(Bytes bytes) : bytes_(std::move(bytes)) {}
    explicit MemoryStream(std::span<const std::uint8_t> bytes)
        : bytes_(bytes.begin(), bytes.end()) {}

    std::size_t Length() const { return bytes_.size(); }
    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return bytes_.size() - position_; }
    // Moves the read position; past the end raises WireError.
    void Seek(std::size_t position);

    std::uint8_t ReadByte();
    std::uint16_t ReadUInt16();
    std::int32_t ReadInt32();
    // The next count bytes as a view into the stream (valid until the stream changes).
    std::span<const std::uint8_t> ReadSpan(std::size_t count);
    Bytes ReadBytes(std::size_t count);
    // Everything from the position to the end, position moved to the end.
    std::span<const std::uint8_t> ReadRest();

    void Write(std::span<const std::uint8_t> bytes);
    void WriteByte(std::uint8_t value) { bytes_.push_back(value); }
    void WriteUInt16(std::uint16_t value);
    void WriteInt32(std::int32_t value);
    void Reserve(std::size_t capacity) { bytes_.reserve(capacity); }

    // All bytes, whatever the position.
    std::span<const std::uint8_t> View() const { return bytes_; }
    std::span<std::uint8_t> MutableView() { return bytes_; }
    const Bytes& GetBuffer() const { return bytes_; }
    Bytes ToArray() const { return bytes_; }
    // Takes the bytes out; the stream is left empty.
    Bytes Release();

  private:
    void require(std::size_t count) const;

    Bytes bytes_;
    std::size_t position_ = 0;
};

// Little-endian helpers over plain byte buffers.
void AppendUInt16(Bytes& out, std::uint16_t value);
void AppendInt32(Bytes& out, std::int32_t value);

}  // namespace KorvelinGameComm
