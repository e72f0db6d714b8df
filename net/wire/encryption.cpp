/*
 * Scrambles and unscrambles bytes in place with a chained XOR, and derives the seed of that chain
 * from a token by a table-driven CRC-32. Each scrambled word is the plain word XORed with the
 * scrambled word before it, with the seed taking that place for the first. The packet and stream
 * overloads load the shared atomic seed once per call and pass it to the span versions, so the
 * seed must match the one the data was scrambled with.
 */
#include "net/wire/encryption.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "net/wire/utf8.h"
#include "net/wire/wire_error.h"

namespace KorvelinGameComm {

std::atomic<std::int32_t> Encryption::crcSeed{0};

namespace {

// Four upper-case hexadecimal digits, as code points are written after "U+".
std::string codePointText(char16_t unit) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(4, '0');
    auto value = static_cast<unsigned>(unit);
    for (int i = 3; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 0xFu];
    return text;
}

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        // The byte starts in the top bits and leaves from there. For i = 1, seven shifts reach
        // 0x80000000 and the eighth drops that bit and XORs in the polynomial, giving 0x04C11DB7.
        std::uint32_t crc = i << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
        table[i] = crc;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();
static_assert(kCrcTable[0] == 0 && kCrcTable[1] == 0x04C11DB7u);

inline std::uint32_t loadLE(const std::uint8_t* p) {
    std::uint32_t word;
    // Copied rather than read through a cast pointer, since p need not be aligned to four bytes.
    std::memcpy(&word, p, 4);
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap32(word);
    }
    return word;
}

inline void storeLE(std::uint8_t* p, std::uint32_t word) {
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap32(word);
    }
    std::memcpy(p, &word, 4);
}

}  // namespace

void Encryption::encrypt(std::span<std::uint8_t> bytes, std::uint32_t seed) {
    // With seed 5 and words 1, 2 the output is 5^1 = 4, then 4^2 = 6.
    std::uint32_t chain = seed;
    const std::size_t words = bytes.size() / 4;
    std::uint8_t* p = bytes.data();
    std::size_t i = 0;
    // Two words per step: the chain is serial, but the loads and stores need not be.
    for (; i + 2 <= words; i += 2, p += 8) {
        const std::uint32_t first = chain ^ loadLE(p);
        chain = first ^ loadLE(p + 4);
        storeLE(p, first);
        storeLE(p + 4, chain);
    }
    for (; i < words; ++i, p += 4) {
        chain ^= loadLE(p);
        storeLE(p, chain);
    }
    // The one to three bytes after the last whole word share the low byte of the final chain
    // value, which is still the seed when there was no whole word.
    const auto low = static_cast<std::uint8_t>(chain & 0xFF);
    for (std::size_t k = words * 4; k < bytes.size(); ++k) {
        bytes[k] ^= low;
    }
}

void Encryption::decrypt(std::span<std::uint8_t> bytes, std::uint32_t seed) {
    const std::size_t words = bytes.size() / 4;
    // Besides matching encrypt on short input, this early return keeps words - 1 below from
    // wrapping around.
    if (words == 0) {
        const auto low = static_cast<std::uint8_t>(seed & 0xFF);
        for (auto& byte : bytes) {
            byte ^= low;
        }
        return;
    }
    std::uint8_t* p = bytes.data();
    // Each output word is the received word XOR the received word before it, so no output
    // depends on another: work from the last word back, where every word still read is as
    // received, which lets the compiler use wide registers.
    const std::uint32_t last = loadLE(p + 4 * (words - 1));
    // The tail's key comes from the last word as received, so it must be loaded before the loop
    // overwrites that word.
    const auto low = static_cast<std::uint8_t>(last & 0xFF);
    for (std::size_t k = words * 4; k < bytes.size(); ++k) {
        bytes[k] ^= low;
    }
    // Undoing 4, 6 with seed 5: 6^4 = 2 first, then 4^5 = 1 after the loop. Going forwards would
    // XOR with words already unscrambled.
    for (std::size_t i = words - 1; i > 0; --i) {
        storeLE(p + 4 * i, loadLE(p + 4 * i) ^ loadLE(p + 4 * (i - 1)));
    }
    storeLE(p, loadLE(p) ^ seed);
}

void Encryption::encrypt(BasePacket& pack) {
    encrypt(pack.bytes(), seed());
}

void Encryption::decrypt(BasePacket& pack) {
    decrypt(pack.bytes(), seed());
}

MemoryStream Encryption::decrypt(const MemoryStream& stream) {
    Bytes copy = stream.ToArray();
    decrypt(std::span<std::uint8_t>(copy), seed());
    return MemoryStream(std::move(copy));
}

std::uint32_t Encryption::hashCode(std::u16string_view str) {
    if (str.empty()) {
        return 0;
    }
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char16_t unit : str) {
        const std::uint32_t index = (crc >> 24) ^ static_cast<std::uint32_t>(unit);
        // The shifted CRC is at most 0xFF, so only a unit above 255 can push the index past the
        // table: U+0141 as first unit gives 0xFF ^ 0x141 = 0x1BE.
        if (index > 0xFF) {
            throw WireError("session token holds a character above 255 (U+" + codePointText(unit) +
                            "): no seed");
        }
        crc = kCrcTable[index] ^ (crc << 8);
    }
    return ~crc;
}

std::uint32_t Encryption::hashCode(std::string_view utf8) {
    return hashCode(Utf8ToUtf16(utf8));
}

void Encryption::setSeed(std::uint32_t seed) {
    // Relaxed order keeps the value whole but orders no other memory, so a reader must not infer
    // from a new seed that other data is visible.
    crcSeed.store(static_cast<std::int32_t>(seed), std::memory_order_relaxed);
}

std::uint32_t Encryption::seed() {
    return static_cast<std::uint32_t>(crcSeed.load(std::memory_order_relaxed));
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Sequence sequence = Utf8SequenceAt(utf8, i);
        // Length 0 marks malformed input; going on would leave i where it is and loop forever.
        if (sequence.length == 0) {
            throw WireError(std::string("malformed UTF-8 at byte ") + std::to_string(i) + ": " +
                            (sequence.truncated ? "truncated sequence" : "ill-formed sequence"));
        }
        AppendUtf16(out, sequence.codePoint);
        i += sequence.length;
    }
    return out;
}

}  // namespace KorvelinGameComm
