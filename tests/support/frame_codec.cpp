/*
 * Builds and reads the game's wire frames independently of the client library: a ten-byte
 * little-endian header and a body that may be compressed and scrambled. Outgoing data passes
 * through encodeBody, then buildFrame, which sets the size. Incoming bytes go into a
 * FrameSplitter, whose whole frames are read with decodeHeader and whose bodies are undone with
 * decodeBody, using the same seed and the flags from the header. Bad input is reported as
 * CodecError, except in jsonRootKey, which returns an empty string. Inflating and JSON parsing
 * keep one object per thread, while a Deflater keeps its state in the object.
 */
#include "tests/support/frame_codec.h"

#include <simdjson.h>
#include <zlib.h>

#include <algorithm>
#include <array>

namespace testsupport {

namespace {

// CRC-32 table, polynomial 0x04C11DB7, most significant bit first.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        // The index starts in the top byte because this CRC takes its bits from the high end. For
        // index 1, seven shifts bring the bit to the top and the eighth drops it and leaves the
        // polynomial, so table[1] is 0x04C11DB7.
        std::uint32_t value = i << 24;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : (value << 1);
        }
        table[i] = value;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

// Decodes UTF-8 into UTF-16 code units; CodecError for broken sequences.
std::vector<std::uint32_t> utf16Units(std::string_view utf8) {
    std::vector<std::uint32_t> units;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<std::uint8_t>(utf8[i]);
        std::uint32_t cp = 0;
        std::size_t extra = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            extra = 3;
        } else {
            throw CodecError("token is not UTF-8");
        }
        // Checked before the loop reads ahead, so a sequence cut off at the end of the text throws
        // instead of reading past it.
        if (i + extra >= utf8.size() && extra > 0)
            throw CodecError("token is not UTF-8");
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<std::uint8_t>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                throw CodecError("token is not UTF-8");
            // A following byte adds six bits: "é" is C3 A9, so 0x03 shifted left by six plus 0x29
            // gives 0xE9.
            cp = (cp << 6) | (next & 0x3F);
        }
        i += extra + 1;
        // Characters beyond 16 bits take two units: U+1F600 leaves 0xF600 after the subtraction,
        // which splits into D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(0xD800 + (cp >> 10));
            units.push_back(0xDC00 + (cp & 0x3FF));
        } else {
            units.push_back(cp);
        }
    }
    return units;
}

}  // namespace

// Gives labels for people to read. Numbers without a frame kind here, such as 3 and 6, are
// "unassigned" and not an error.
const char* frameTypeName(std::uint16_t type) {
    switch (type) {
        case 0:
            return "json";
        case 1:
            return "create-session";
        case 2:
            return "create-session-answer";
        case 4:
            return "ping";
        case 5:
            return "ping-answer";
        case 7:
            return "resume";
        case 8:
            return "resume-answer";
        default:
            return "unassigned";
    }
}

void putU16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putI32(Bytes& out, std::int32_t value) {
    // Going through the unsigned type makes the shifts work on the bit pattern: -5 is written as
    // FB FF FF FF.
    const auto u = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((u >> shift) & 0xFF));
}

std::uint16_t getU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (offset + 2 > bytes.size())
        throw CodecError("read past the end");
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::int32_t getI32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    if (offset + 4 > bytes.size())
        throw CodecError("read past the end");
    std::uint32_t u = 0;
    // Starts with the last byte, the most significant one, so that the first byte ends up lowest.
    for (int k = 3; k >= 0; --k)
        u = (u << 8) | bytes[offset + static_cast<std::size_t>(k)];
    return static_cast<std::int32_t>(u);
}

// The order of the calls is the wire layout and has to agree with the offsets in decodeHeader. The
// size is written as given; buildFrame is what computes it.
Bytes encodeHeader(const FrameHeader& header) {
    Bytes out;
    out.reserve(kHeaderSize);
    putU16(out, header.size);
    out.push_back(header.compression);
    out.push_back(header.scrambling);
    putU16(out, header.sequence);
    putU16(out, header.ackedSequence);
    putU16(out, header.type);
    return out;
}

// Expects the frame from its size field on. The size is read but not compared with the real
// length; cutting at the right place is FrameSplitter's work.
FrameHeader decodeHeader(std::span<const std::uint8_t> frame) {
    if (frame.size() < kHeaderSize)
        throw CodecError("frame shorter than its header");
    FrameHeader h;
    h.size = getU16(frame, 0);
    h.compression = frame[2];
    h.scrambling = frame[3];
    h.sequence = getU16(frame, 4);
    h.ackedSequence = getU16(frame, 6);
    h.type = getU16(frame, 8);
    return h;
}

// The seed is a CRC-32 over the token's characters, not its UTF-8 bytes: "é" enters as the single
// value 0xE9. A character must fit one byte, as the table index takes just eight bits of it.
std::uint32_t tokenSeed(std::string_view token) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint32_t unit : utf16Units(token)) {
        if (unit > 255)
            throw CodecError("token character above 255 has no seed");
        crc = kCrcTable[((crc >> 24) ^ unit) & 0xFF] ^ (crc << 8);
    }
    return token.empty() ? 0 : ~crc;
}

// Chains the words: a word is XORed with the scrambled word before it, the first one with the
// seed. With seed 5 the words 1 and 2 become 5^1 = 4 and 4^2 = 6. Works in place and keeps the
// length.
void scramble(std::span<std::uint8_t> bytes, std::uint32_t seed) {
    std::uint32_t chain = seed;
    const std::size_t words = bytes.size() / 4;
    for (std::size_t w = 0; w < words; ++w) {
        std::uint8_t* p = bytes.data() + w * 4;
        // The top byte is widened first, because shifting it by 24 as an int could run into the
        // sign bit.
        const std::uint32_t word =
            p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        chain ^= word;
        for (int k = 0; k < 4; ++k)
            p[k] = static_cast<std::uint8_t>((chain >> (8 * k)) & 0xFF);
    }
    // One to three bytes left over don't make a word, so they are XORed with the low byte of the
    // last chain value: after the chain value 6, a 7 becomes 1.
    for (std::size_t i = words * 4; i < bytes.size(); ++i)
        bytes[i] ^= static_cast<std::uint8_t>(chain & 0xFF);
}

void unscramble(std::span<std::uint8_t> bytes, std::uint32_t seed) {
    std::uint32_t chain = seed;
    const std::size_t words = bytes.size() / 4;
    for (std::size_t w = 0; w < words; ++w) {
        std::uint8_t* p = bytes.data() + w * 4;
        const std::uint32_t received =
            p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        // Undoes the example above: 4^5 = 1, then 6^4 = 2.
        const std::uint32_t plain = received ^ chain;
        for (int k = 0; k < 4; ++k)
            p[k] = static_cast<std::uint8_t>((plain >> (8 * k)) & 0xFF);
        // The chain goes on with the word as received, not with the plain one, since that is the
        // value scramble had in its chain at this point. p has been overwritten by now, hence the
        // copy.
        chain = received;
    }
    for (std::size_t i = words * 4; i < bytes.size(); ++i)
        bytes[i] ^= static_cast<std::uint8_t>(chain & 0xFF);
}

Bytes deflateBytes(std::span<const std::uint8_t> bytes, int level) {
    // compressBound gives the largest size the result can have, so the buffer is sufficient.
    // compress2 then replaces capacity with the real length.
    uLongf capacity = compressBound(static_cast<uLong>(bytes.size()));
    Bytes out(capacity);
    const int rc =
        compress2(out.data(), &capacity, bytes.data(), static_cast<uLong>(bytes.size()), level);
    if (rc != Z_OK)
        throw CodecError("deflate failed");
    out.resize(capacity);
    return out;
}

// Two streams: resetting one clears its hash table, 64 KiB at zlib's default memory level, more
// than deflating a message of a few hundred bytes costs. Messages up to 512 bytes go through a
// stream with a 4 KiB table (memory level 4), whose symbol buffer takes them in one block.
struct Deflater::Stream {
    static constexpr std::size_t kSmall = 512;
    z_stream small{};
    z_stream large{};
    // Tells whether lastPlain and lastStream belong together. It is needed besides the vectors: in
    // a new object an empty input would equal the empty lastPlain and get back zero bytes, which
    // is no zlib stream.
    bool remembered = false;
    Bytes lastPlain;
    Bytes lastStream;
};

Deflater::Deflater(int level) : stream_(std::make_unique<Stream>()) {
    if (deflateInit2(&stream_->small, level, Z_DEFLATED, MAX_WBITS, 4, Z_DEFAULT_STRATEGY) != Z_OK)
        throw CodecError("deflate init failed");
    if (deflateInit2(&stream_->large, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        // The destructor doesn't run when a constructor throws, so the stream already set up is
        // released here.
        deflateEnd(&stream_->small);
        throw CodecError("deflate init failed");
    }
}

Deflater::~Deflater() {
    deflateEnd(&stream_->small);
    deflateEnd(&stream_->large);
}

// Compresses the whole input in one go and remembers the last pair, so the same bytes sent again
// cost a comparison only. Streams and memory are shared without a lock, so one Deflater must not
// be used by two threads at once.
Bytes Deflater::deflate(std::span<const std::uint8_t> bytes) {
    if (stream_->remembered && std::equal(bytes.begin(), bytes.end(), stream_->lastPlain.begin(),
                                          stream_->lastPlain.end()))
        return stream_->lastStream;
    // Cleared before the work starts, so that after an exception no stale pair is returned.
    stream_->remembered = false;
    z_stream& zs = bytes.size() <= Stream::kSmall ? stream_->small : stream_->large;
    if (deflateReset(&zs) != Z_OK)
        throw CodecError("deflate reset failed");
    // The bound is asked of the stream itself, whose settings affect it. With that much room a
    // single call with Z_FINISH reaches the end of the stream.
    Bytes out(deflateBound(&zs, static_cast<uLong>(bytes.size())));
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    // The leading colons pick zlib's function; a bare name would find this method.
    if (::deflate(&zs, Z_FINISH) != Z_STREAM_END)
        throw CodecError("deflate failed");
    out.resize(out.size() - zs.avail_out);
    stream_->lastPlain.assign(bytes.begin(), bytes.end());
    stream_->lastStream = out;
    stream_->remembered = true;
    return out;
}

namespace {

// One inflate stream per thread, reset for each body: setting zlib's state up again for every
// frame costs more than inflating a small one.
class KeptInflater {
  public:
    KeptInflater() {
        if (inflateInit(&zs_) != Z_OK)
            throw CodecError("inflate init failed");
    }
    ~KeptInflater() { inflateEnd(&zs_); }
    // Not copyable: zlib's inner state points back to its z_stream, and two copies would both
    // release it in the destructor.
    KeptInflater(const KeptInflater&) = delete;
    KeptInflater& operator=(const KeptInflater&) = delete;
    // Must come before every body, as the last one may have stopped halfway with an error.
    z_stream& reset() {
        if (inflateReset(&zs_) != Z_OK)
            throw CodecError("inflate reset failed");
        return zs_;
    }

  private:
    z_stream zs_{};
};

// One parser per thread, kept: a parser allocates its buffers on first use.
simdjson::dom::parser& keptParser() {
    // An element is valid only until the next parse on the same thread, so callers copy what they
    // need into a string before returning.
    thread_local simdjson::dom::parser parser;
    return parser;
}

}  // namespace

Bytes inflateBytes(std::span<const std::uint8_t> bytes) {
    thread_local KeptInflater inflater;
    z_stream& zs = inflater.reset();
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = static_cast<uInt>(bytes.size());
    Bytes out;
    std::array<std::uint8_t, 4096> piece{};
    int rc = Z_OK;
    // The inflated size isn't known beforehand, so the output is collected in pieces: 10000 bytes
    // arrive as 4096, 4096 and 1808. The loop ends at the end of the stream or on an error, and
    // the check below tells the two apart.
    while (rc == Z_OK) {
        zs.next_out = piece.data();
        zs.avail_out = static_cast<uInt>(piece.size());
        rc = inflate(&zs, Z_NO_FLUSH);
        out.insert(out.end(), piece.data(), piece.data() + (piece.size() - zs.avail_out));
        if (rc == Z_BUF_ERROR && zs.avail_in == 0)
            break;  // input ended before the stream did
    }
    if (rc != Z_STREAM_END)
        throw CodecError("body is not a complete zlib stream");
    return out;
}

Bytes encodeBody(std::span<const std::uint8_t> plain, bool compress, bool scrambleIt,
                 std::uint32_t seed) {
    // Compression has to come first: scrambling hides the repetitions it relies on, and decodeBody
    // undoes the steps in the opposite order.
    Bytes body = compress ? deflateBytes(plain) : Bytes(plain.begin(), plain.end());
    if (scrambleIt)
        scramble(body, seed);
    return body;
}

Bytes encodeBody(std::span<const std::uint8_t> plain, bool compress, bool scrambleIt,
                 std::uint32_t seed, Deflater& deflater) {
    // deflate returns a copy, so scrambling it in place leaves the remembered stream intact for
    // the next equal message.
    Bytes body = compress ? deflater.deflate(plain) : Bytes(plain.begin(), plain.end());
    if (scrambleIt)
        scramble(body, seed);
    return body;
}

Bytes decodeBody(std::span<const std::uint8_t> body, bool compressed, bool scrambled,
                 std::uint32_t seed) {
    Bytes out(body.begin(), body.end());
    // An empty body is returned whatever the flags say, because inflating zero bytes would throw.
    if (out.empty())
        return out;
    if (scrambled)
        unscramble(out, seed);
    if (compressed)
        out = inflateBytes(out);
    return out;
}

// Takes the header by value and replaces its size, so callers needn't set it. The flags are passed
// on as given and have to match how the body was encoded.
Bytes buildFrame(FrameHeader header, std::span<const std::uint8_t> body) {
    if (body.size() + 8 > kMaxSizeField)
        throw CodecError("body too long for one frame");
    // The 8 is the ten-byte header less the size field itself: a body of 5 gives size 13 in a
    // frame of 15 bytes.
    header.size = static_cast<std::uint16_t>(body.size() + 8);
    Bytes frame = encodeHeader(header);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

std::size_t utf16Length(std::string_view utf8) {
    return utf16Units(utf8).size();
}

Bytes createSessionAnswerBody(std::uint8_t result, std::int32_t sessionId, std::string_view token) {
    Bytes body{result};
    // A refusal consists of the result byte alone, without session id or token.
    if (result != 0)
        return body;
    putI32(body, sessionId);
    // The length counts UTF-16 units, while the token follows as UTF-8; the two agree for ASCII
    // tokens.
    putU16(body, static_cast<std::uint16_t>(utf16Length(token)));
    body.insert(body.end(), token.begin(), token.end());
    return body;
}

Bytes resumeAnswerBody(std::uint8_t result) {
    return Bytes{result};
}

CreateSessionFields parseCreateSessionBody(std::span<const std::uint8_t> body) {
    // The 12 body bytes and the ten of the header make up the 22 in the message.
    if (body.size() < 12)
        throw CodecError("create-session request shorter than 22 bytes");
    return CreateSessionFields{getI32(body, 0), getI32(body, 4), getU16(body, 8), getU16(body, 10)};
}

ResumeFields parseResumeBody(std::span<const std::uint8_t> body) {
    if (body.size() < 6)
        throw CodecError("resume request shorter than its head");
    ResumeFields fields;
    fields.sessionId = getI32(body, 0);
    // The token length is a byte count at offset 4, behind the session id. It comes from the
    // sender, so it is compared with the bytes present before the token is copied.
    const std::size_t n = getU16(body, 4);
    if (body.size() < 6 + n)
        throw CodecError("resume request shorter than its token");
    fields.token.assign(reinterpret_cast<const char*>(body.data() + 6), n);
    return fields;
}

void FrameSplitter::append(std::span<const std::uint8_t> chunk) {
    // start_ marks the first unread byte. Once everything has been handed out, the buffer can be
    // emptied without moving any bytes.
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), chunk.begin(), chunk.end());
}

// A chunk may hold part of a frame or several, so call this after append until it returns nothing;
// an incomplete frame stays buffered for the next chunk.
std::optional<Bytes> FrameSplitter::next() {
    const std::size_t available = buffer_.size() - start_;
    if (available < 2)
        return std::nullopt;
    // The size field leaves out its own two bytes: a 20 there means 22 bytes to wait for.
    const std::size_t length = static_cast<std::size_t>(getU16(buffer_, start_)) + 2;
    if (available < length)
        return std::nullopt;
    Bytes frame(buffer_.begin() + static_cast<std::ptrdiff_t>(start_),
                buffer_.begin() + static_cast<std::ptrdiff_t>(start_ + length));
    start_ += length;
    // Consumed bytes are dropped only once more than 64 KiB have gathered, because erasing at the
    // front moves the rest of the buffer each time.
    if (start_ > 65536) {  // keep the buffer from growing without bound
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    return frame;
}

std::string jsonRootKey(std::string_view json) {
    simdjson::dom::parser& parser = keptParser();
    simdjson::dom::element root;
    if (parser.parse(json.data(), json.size(), true).get(root) != simdjson::SUCCESS)
        return {};
    simdjson::dom::object object;
    if (root.get_object().get(object) != simdjson::SUCCESS)
        return {};
    // Returns in the first round, so this is the first key in the text. An empty object, like text
    // that is no JSON object, gives an empty string.
    for (auto field : object)
        return std::string(field.key);
    return {};
}

std::string minifyJson(std::string_view json) {
    simdjson::dom::parser& parser = keptParser();
    simdjson::dom::element root;
    if (parser.parse(json.data(), json.size(), true).get(root) != simdjson::SUCCESS) {
        throw CodecError("not JSON text");
    }
    return simdjson::minify(root);
}

std::string toHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0xF]);
    }
    return out;
}

Bytes fromHex(std::string_view hex) {
    Bytes out;
    // Holds the first digit of a pair until the second one comes; -1 means none is waiting. Blanks
    // are skipped even inside a pair, so "4 1" gives 0x41.
    int high = -1;
    for (char c : hex) {
        if (c == ' ' || c == '\n' || c == '\t')
            continue;
        int v = -1;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        if (v < 0)
            throw CodecError("not a hex digit");
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>((high << 4) | v));
            high = -1;
        }
    }
    // A digit still waiting here has no partner, which is an error and not a half byte.
    if (high >= 0)
        throw CodecError("odd number of hex digits");
    return out;
}

}  // namespace testsupport
