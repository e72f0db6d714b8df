#include "net/wire/compression.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <string>

#include "net/wire/wire_error.h"

namespace KorvelinGameComm {

namespace {

// zlib keeps a few hundred KiB of state per stream; setting it up for every frame costs more
// than coding a small frame. Each thread keeps its deflaters and resets them. The server expects
// zlib's streams, so zlib stays the compressor; any complete zlib stream inflates the same.
// libdeflate inflates a whole body at once, two to three times faster than zlib's streaming
// inflate; its decompressor is a small allocation kept per thread.
class Decompressor {
  public:
    Decompressor() : decompressor_(libdeflate_alloc_decompressor()) {
        if (decompressor_ == nullptr) {
            throw WireError("inflate: cannot allocate a decompressor");
        }
    }
    ~Decompressor() { libdeflate_free_decompressor(decompressor_); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    libdeflate_decompressor* get() const { return decompressor_; }

  private:
    libdeflate_decompressor* decompressor_;
};

// Resetting a stream clears its hash table, whose size memLevel sets: 64 KiB at zlib's default
// of 8, more than deflating a request of a few hundred bytes costs. Small payloads go through a
// stream with a 4 KiB table instead. Its symbol buffer holds a whole small payload, so such a
// payload becomes one block as on the default stream, and on payloads this short the smaller
// table rarely changes the matches found: the bytes are in practice those of the default
// stream, and in any case one complete zlib stream at level 6.
class Deflater {
  public:
    explicit Deflater(int memLevel) {
        if (deflateInit2(&stream_, Compression::kLevel, Z_DEFLATED, MAX_WBITS, memLevel,
                         Z_DEFAULT_STRATEGY) != Z_OK) {
            throw WireError("deflate: cannot initialise zlib");
        }
    }
    ~Deflater() { deflateEnd(&stream_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    z_stream* reset() {
        if (deflateReset(&stream_) != Z_OK) {
            throw WireError("deflate: cannot reset zlib");
        }
        return &stream_;
    }

  private:
    z_stream stream_{};
};

// memLevel 4: a 4 KiB hash table and room for 1,023 symbols in one block.
constexpr int kSmallMemLevel = 4;
constexpr int kDefaultMemLevel = 8;

z_stream* keptDeflater(std::size_t payloadSize) {
    if (payloadSize <= Compression::kSmallPayload) {
        thread_local Deflater small(kSmallMemLevel);
        return small.reset();
    }
    thread_local Deflater large(kDefaultMemLevel);
    return large.reset();
}

}  // namespace

void Compression::CompressInto(std::span<const std::uint8_t> bytes, Bytes& out) {
    if (bytes.size() > 0x7FFFFFFFu) {
        throw WireError("deflate: payload too large");
    }
    z_stream* zs = keptDeflater(bytes.size());
    const std::size_t start = out.size();
    const std::size_t bound = deflateBound(zs, static_cast<uLong>(bytes.size()));
    out.resize(start + bound);
    zs->next_in = const_cast<Bytef*>(bytes.data());
    zs->avail_in = static_cast<uInt>(bytes.size());
    zs->next_out = out.data() + start;
    zs->avail_out = static_cast<uInt>(bound);
    const int rc = deflate(zs, Z_FINISH);
    if (rc != Z_STREAM_END) {
        out.resize(start);
        throw WireError("deflate failed: " + std::to_string(rc));
    }
    out.resize(start + zs->total_out);
}

Bytes Compression::Compress(std::span<const std::uint8_t> bytes) {
    Bytes out;
    CompressInto(bytes, out);
    return out;
}

std::size_t Compression::InflateInto(std::span<const std::uint8_t> deflated, Bytes& out,
                                     std::size_t maxSize) {
    if (deflated.size() > 0x7FFFFFFFu) {
        throw WireError("inflate: input too large");
    }
    thread_local Decompressor decompressor;
    // The whole body is inflated in one call into the room given; when it needs more, the
    // room doubles (by whole pieces, up to the cap) and the body is inflated again. A buffer
    // kept from frame to frame soon has the room, so the body is inflated once.
    auto roundUp = [](std::size_t n) {
        return (n + kInflatePiece - 1) / kInflatePiece * kInflatePiece;
    };
    // Game JSON deflates to a sixth or less: a first guess of four times the deflated size (at
    // least one piece) needs one doubling at most. A kept buffer is already large enough.
    const std::size_t guess =
        std::min(maxSize, roundUp(std::max(kInflatePiece, deflated.size() * 4)));
    if (out.size() < guess) {
        out.resize(guess);
    }
    for (;;) {
        // A buffer kept from a call with a higher cap may be larger than this call's cap.
        const std::size_t room = std::min(out.size(), maxSize);
        std::size_t produced = 0;
        const libdeflate_result rc = libdeflate_zlib_decompress(
            decompressor.get(), deflated.data(), deflated.size(), out.data(), room, &produced);
        if (rc == LIBDEFLATE_SUCCESS) {
            return produced;
        }
        if (rc != LIBDEFLATE_INSUFFICIENT_SPACE) {
            throw WireError("inflate: corrupt or truncated zlib stream");
        }
        if (room >= maxSize) {
            throw WireError("inflate: body inflates beyond " + std::to_string(maxSize) + " bytes");
        }
        out.resize(std::min(maxSize, roundUp(room * 2)));
    }
}

Bytes Compression::Inflate(std::span<const std::uint8_t> deflated, std::size_t maxSize) {
    // Straight into the result: a copy out of a kept buffer costs more than clearing the
    // first guess, as every result is a fresh allocation anyway.
    Bytes out;
    out.resize(InflateInto(deflated, out, maxSize));
    return out;
}

MemoryStream Compression::Decompress(const MemoryStream& defStr) {
    return MemoryStream(Inflate(defStr.View()));
}

}  // namespace KorvelinGameComm
