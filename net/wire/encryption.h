#pragma once
// Payload scrambling: a 32-bit XOR chain over little-endian words, seeded from the session token.
// The process-wide seed is written by the receive thread when a session is created and read by
// every sender; it is one atomic 32-bit value.
#include <atomic>
#include <cstdint>
#include <span>
#include <string_view>

#include "net/wire/base_packet.h"
#include "net/wire/memory_stream.h"

namespace KorvelinGameComm {

class Encryption {
  public:
    // The current scrambling seed, 0 until the first successful create-session answer.
    static std::atomic<std::int32_t> crcSeed;

    // Scramble or unscramble in place with the current seed.
    static void encrypt(BasePacket& pack);
    static void decrypt(BasePacket& pack);
    // Unscrambles a copy of the whole stream; the result is positioned at 0.
    static MemoryStream decrypt(const MemoryStream& stream);

    // The same with an explicit seed, word at a time, no allocation.
    static void encrypt(std::span<std::uint8_t> bytes, std::uint32_t seed);
    static void decrypt(std::span<std::uint8_t> bytes, std::uint32_t seed);

    // Seed of a token: CRC-32 (polynomial 0x04C11DB7, most significant bit first, initial
    // 0xFFFFFFFF, result inverted) over its UTF-16 code units. An empty token gives 0; a code
    // unit above 255 has no seed and raises WireError.
    static std::uint32_t hashCode(std::u16string_view str);
    // The same for a token held as UTF-8 text (converted to UTF-16 code units first); invalid
    // UTF-8 raises WireError.
    static std::uint32_t hashCode(std::string_view utf8);

    // Sets crcSeed from a seed bit for bit.
    static void setSeed(std::uint32_t seed);
    static std::uint32_t seed();
};

// UTF-8 text as UTF-16 code units; WireError for malformed input.
std::u16string Utf8ToUtf16(std::string_view utf8);

}  // namespace KorvelinGameComm
