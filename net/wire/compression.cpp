#include "net/wire/compression.h"

#include <zlib.h>

#include <algorithm>
#include <string>

#include "net/wire/wire_error.h"

namespace KorvelinGameComm {

namespace {

// zlib keeps a few hundred KiB of state per stream; setting it up for every frame costs more
// than coding a small frame. Each thread keeps one deflater and one inflater and resets them.
class Inflater {
  public:
    Inflater() {
        if (inflateInit(&stream_) != Z_OK) {
            throw WireError("inflate: cannot initialise zlib");
        }
    }
    ~Inflater() { inflateEnd(&stream_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    z_stream* reset() {
        if (inflateReset(&stream_) != Z_OK) {
            throw WireError("inflate: cannot reset zlib");
        }
        return &stream_;
    }

  private:
    z_stream stream_{};
};

class Deflater {
  public:
    Deflater() {
        if (deflateInit(&stream_, Compression::kLevel) != Z_OK) {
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

}  // namespace

void Compression::CompressInto(std::span<const std::uint8_t> bytes, Bytes& out) {
    if (bytes.size() > 0x7FFFFFFFu) {
        throw WireError("deflate: payload too large");
    }
    thread_local Deflater deflater;
    z_stream* zs = deflater.reset();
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
    thread_local Inflater inflater;
    z_stream* zs = inflater.reset();
    zs->next_in = const_cast<Bytef*>(deflated.data());
    zs->avail_in = static_cast<uInt>(deflated.size());

    // The output grows by whole pieces, doubling; the first guess (game JSON deflates to a
    // sixth or less) usually holds the whole body, so zlib fills it in one call on its fast path.
    auto roundUp = [](std::size_t n) {
        return (n + kInflatePiece - 1) / kInflatePiece * kInflatePiece;
    };
    const std::size_t guess =
        std::min(maxSize, roundUp(std::max(kInflatePiece, deflated.size() * 8)));
    if (out.size() < guess) {
        out.resize(guess);
    }
    std::size_t produced = 0;
    for (;;) {
        if (produced == maxSize) {
            // Full to the cap: only a stream that ends right here is acceptable.
            std::uint8_t probe = 0;
            zs->next_out = &probe;
            zs->avail_out = 1;
            const int rc = inflate(zs, Z_FINISH);
            if (rc == Z_STREAM_END && zs->avail_out == 1) {
                break;
            }
            throw WireError("inflate: body inflates beyond " + std::to_string(maxSize) + " bytes");
        }
        if (produced == out.size()) {
            out.resize(std::min(maxSize, roundUp(out.size() * 2)));
        }
        // A buffer kept from a call with a higher cap may be larger than this call's cap.
        const std::size_t room = std::min(out.size(), maxSize) - produced;
        zs->next_out = out.data() + produced;
        zs->avail_out = static_cast<uInt>(std::min<std::size_t>(room, 0x7FFFFFFFu));
        const std::size_t offered = zs->avail_out;
        // Z_FINISH: a body that ends within the room is inflated without copying it into
        // zlib's window; one that needs more room goes on as with Z_NO_FLUSH.
        const int rc = inflate(zs, Z_FINISH);
        produced += offered - zs->avail_out;
        if (rc == Z_STREAM_END) {
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            throw WireError(std::string("inflate: ") + (zs->msg ? zs->msg : "corrupt zlib stream"));
        }
        if (zs->avail_out != 0) {
            // Room left and no end of stream: the input ran out first.
            throw WireError("inflate: truncated zlib stream");
        }
    }
    return produced;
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
