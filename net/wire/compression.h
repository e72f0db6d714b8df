#pragma once
// Payload compression: one RFC 1950 stream at level 6 out (zlib, as the server expects), complete
// streams in (libdeflate, which inflates a whole body two to three times faster). Inflating stops
// with an error beyond kMaxInflatedSize bytes so a hostile or broken body cannot exhaust memory;
// real answers (the game database, a full base) stay far below it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "net/wire/memory_stream.h"

namespace KorvelinGameComm {

class Compression {
  public:
    static constexpr int kLevel = 6;
    // Inflated output grows by whole pieces of this size.
    static constexpr std::size_t kInflatePiece = 4096;
    static constexpr std::size_t kMaxInflatedSize = 16u * 1024u * 1024u;
    // Payloads up to this size are deflated by a stream with a small hash table, which is
    // quicker to reset; larger ones by a stream with zlib's default memory level.
    static constexpr std::size_t kSmallPayload = 512;

    // One complete zlib stream of the bytes.
    static Bytes Compress(std::span<const std::uint8_t> bytes);
    // Appends the zlib stream of the bytes to out (reuses out's capacity).
    static void CompressInto(std::span<const std::uint8_t> bytes, Bytes& out);

    // Inflates the whole stream (from its start, whatever its position) into a new stream
    // positioned at 0. WireError when it is not one complete zlib stream or inflates past the cap.
    static MemoryStream Decompress(const MemoryStream& defStr);
    static Bytes Inflate(std::span<const std::uint8_t> deflated,
                         std::size_t maxSize = kMaxInflatedSize);
    // The same inflating into a buffer kept from call to call: out's whole size is room to
    // inflate into and grows (never shrinks) when the body needs more, so a buffer reused for
    // every frame is neither allocated nor cleared again. Returns the inflated length; the
    // bytes of out past it are unspecified. The same errors and cap as Inflate.
    static std::size_t InflateInto(std::span<const std::uint8_t> deflated, Bytes& out,
                                   std::size_t maxSize = kMaxInflatedSize);
};

}  // namespace KorvelinGameComm
