#pragma once
// The test game server's own frame reader and writer. It is written apart from the client's
// network library on purpose, so a fault in one cannot hide the same fault in the other.
//
// Frame: ten-byte little-endian header (u16 size of the rest, u8 compression flag, u8 scrambling
// flag, u16 sequence, u16 acked sequence, u16 type) followed by the body. A frame is its size
// field plus 2 bytes long. JSON bodies are deflated (zlib stream) and then scrambled with a
// 32-bit XOR chain whose seed is the CRC-32/BZIP2 of the session token.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// Raised for input the codec cannot read (bad zlib stream, short body, token without seed).
class CodecError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class FrameType : std::uint16_t {
    Generic = 0,
    CreateSessionRequest = 1,
    CreateSessionAnswer = 2,
    PingRequest = 4,
    PingAnswer = 5,
    ResumeRequest = 7,
    ResumeAnswer = 8,
};

constexpr std::size_t kHeaderSize = 10;
// Largest value of the size field, so the largest body is this less 8.
constexpr std::size_t kMaxSizeField = 65535;

const char* frameTypeName(std::uint16_t type);

struct FrameHeader {
    std::uint16_t size = 8;  // bytes after the size field
    std::uint8_t compression = 0;
    std::uint8_t scrambling = 0;
    std::uint16_t sequence = 0;
    std::uint16_t ackedSequence = 0;
    std::uint16_t type = 0;

    bool operator==(const FrameHeader&) const = default;
};

void putU16(Bytes& out, std::uint16_t value);
void putI32(Bytes& out, std::int32_t value);
std::uint16_t getU16(std::span<const std::uint8_t> bytes, std::size_t offset);
std::int32_t getI32(std::span<const std::uint8_t> bytes, std::size_t offset);

Bytes encodeHeader(const FrameHeader& header);
// Reads the ten header bytes; CodecError when fewer are given.
FrameHeader decodeHeader(std::span<const std::uint8_t> frame);

// Seed of a session token (UTF-8 text): CRC-32/BZIP2 over its characters taken as code units.
// CodecError for a character above 255, which has no seed. An empty token gives 0.
std::uint32_t tokenSeed(std::string_view token);

// The XOR chain, in place: each output word is the input word XORed with the previous output
// word (the first with the seed); the last length % 4 bytes are XORed with the chain's low byte.
void scramble(std::span<std::uint8_t> bytes, std::uint32_t seed);
// The inverse: each received word is the chain value for the next one.
void unscramble(std::span<std::uint8_t> bytes, std::uint32_t seed);

// One complete zlib stream (level 6 unless told otherwise).
Bytes deflateBytes(std::span<const std::uint8_t> bytes, int level = 6);
// Deflate streams kept for many messages: each call resets one and gives one complete zlib
// stream at the level, without setting up the compressor's state again each time. Above 512
// bytes it is the very stream deflateBytes makes; smaller messages go through a stream with a
// small hash table (quick to reset), whose matches may in rare cases differ. The same bytes as the
// call before give the same stream again without deflating them (a server answering one request
// over and over sends the same body).
// Not thread-safe; the server uses its one under its send lock.
class Deflater {
  public:
    explicit Deflater(int level = 6);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    Bytes deflate(std::span<const std::uint8_t> bytes);

  private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};

// Inflates one complete zlib stream; CodecError when it is not one.
Bytes inflateBytes(std::span<const std::uint8_t> bytes);

// Codes a body the way the header will announce it: deflate first, then scramble.
Bytes encodeBody(std::span<const std::uint8_t> plain, bool compress, bool scramble,
                 std::uint32_t seed);
// The same with the given deflate stream.
Bytes encodeBody(std::span<const std::uint8_t> plain, bool compress, bool scramble,
                 std::uint32_t seed, Deflater& deflater);
// Undoes encodeBody as the flags say (non-zero flag = applied): unscramble first, then inflate.
Bytes decodeBody(std::span<const std::uint8_t> body, bool compressed, bool scrambled,
                 std::uint32_t seed);

// Whole frame: header with size = body length + 8, then the body as given.
Bytes buildFrame(FrameHeader header, std::span<const std::uint8_t> body);

// Session answer bodies.
// Create-session answer: result byte; when 0, i32 session id, u16 token length in characters,
// then the token in UTF-8.
Bytes createSessionAnswerBody(std::uint8_t result, std::int32_t sessionId, std::string_view token);
// Resume answer: the result byte alone.
Bytes resumeAnswerBody(std::uint8_t result);

// Fields the client sends in its session requests.
struct CreateSessionFields {
    std::int32_t api = 0;
    std::int32_t protocol = 0;
    std::uint16_t platform = 0;
    std::uint16_t language = 0;
};
struct ResumeFields {
    std::int32_t sessionId = 0;
    std::string token;
};
// Parse the bodies (after the header); CodecError when too short.
CreateSessionFields parseCreateSessionBody(std::span<const std::uint8_t> body);
ResumeFields parseResumeBody(std::span<const std::uint8_t> body);

// Counts the characters of UTF-8 text as UTF-16 code units (what the token length counts).
std::size_t utf16Length(std::string_view utf8);

// Splits a byte stream into frames. Feed it chunks as they arrive; take whole frames out.
class FrameSplitter {
  public:
    void append(std::span<const std::uint8_t> chunk);
    // The next whole frame (size field included), or nothing while it is incomplete.
    std::optional<Bytes> next();
    std::size_t buffered() const { return buffer_.size() - start_; }

  private:
    Bytes buffer_;
    std::size_t start_ = 0;
};

// First root key of a JSON object text, or empty when the text is no JSON object.
std::string jsonRootKey(std::string_view json);
// Minified form of a JSON text; CodecError when it does not parse.
std::string minifyJson(std::string_view json);

std::string toHex(std::span<const std::uint8_t> bytes);
// Reads hex digits, ignoring spaces; CodecError on anything else or an odd count.
Bytes fromHex(std::string_view hex);

}  // namespace testsupport
