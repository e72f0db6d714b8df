// Payload codec: scrambling chain, token seed, zlib in and out, body decoding by the flags.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "net/wire/base_packet.h"
#include "net/wire/compression.h"
#include "net/wire/encryption.h"
#include "net/wire/frame_body_decoder.h"
#include "net/wire/protocol_message_header.h"
#include "net/wire/wire_error.h"
#include "tests/net/wire_test_util.h"

using namespace KorvelinGameComm;
using wiretest::bytesOf;

namespace {

// Several tests change the process-wide seed, so the fixture sets it to zero both before and after
// each one. The value set by one test therefore can't decide the result of the next, whatever
// order they run in.
class WireCodec : public ::testing::Test {
  protected:
    void SetUp() override { Encryption::setSeed(0); }
    void TearDown() override { Encryption::setSeed(0); }
};

// A bit-at-a-time CRC-32/BZIP2 over bytes: a second computation for the table-driven seed.
std::uint32_t bitwiseBzip2(const Bytes& data) {
    // The register starts with all bits set and is inverted on return, so empty data gives
    // ~0xFFFFFFFF = 0, the value the empty tokens are expected to hash to.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const auto byte : data) {
        // The byte goes in at the top of the register because this CRC variant works from the most
        // significant bit down. The loop below then tests bit 31 and shifts left.
        crc ^= static_cast<std::uint32_t>(byte) << 24;
        for (int i = 0; i < 8; ++i) {
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    return ~crc;
}

TEST_F(WireCodec, SeedOfTokenIsBzip2Crc) {
    // 0xFC891918 is the well-known check value of CRC-32/BZIP2 for these nine digits. It ties the
    // seed to the standard, independently of the bitwise helper used further down.
    EXPECT_EQ(Encryption::hashCode(std::string_view("123456789")), 0xFC891918u);
    EXPECT_EQ(Encryption::hashCode(std::string_view("")), 0u);
    EXPECT_EQ(Encryption::hashCode(std::u16string_view(u"")), 0u);
    const std::string token = "9f3c1e2a-55b0-4c1d-9a7e-2b8d6f0e1c44";
    EXPECT_EQ(Encryption::hashCode(std::string_view(token)), bitwiseBzip2(bytesOf(token)));
    // Latin-1 characters count as one code unit each: "é" is the byte 0xE9, not its UTF-8 pair.
    EXPECT_EQ(Encryption::hashCode(std::string_view("caf\xC3\xA9")),
              bitwiseBzip2(Bytes{'c', 'a', 'f', 0xE9}));
}

// A token is hashed one byte per code unit, so a unit above 255 has no byte to contribute and must
// raise an error. The cases reach that from UTF-16 directly, from UTF-8 that decodes to U+20AC,
// and from UTF-8 that can't be decoded. U+00FF marks the last accepted value.
TEST_F(WireCodec, TokenWithCodeUnitAbove255HasNoSeed) {
    EXPECT_THROW(Encryption::hashCode(std::u16string_view(u"ab\u0100")), WireError);
    EXPECT_THROW(Encryption::hashCode(std::string_view("x\xE2\x82\xAC")), WireError);  // euro
    EXPECT_THROW(Encryption::hashCode(std::string_view("\xC3")), WireError);  // broken UTF-8
    EXPECT_NO_THROW(Encryption::hashCode(std::u16string_view(u"\u00FF")));
}

TEST_F(WireCodec, TokenErrorNamesTheCharacterInHexadecimal) {
    const struct {
        std::u16string token;
        const char* named;
    } cases[] = {
        {u"ab\u0100", "(U+0100)"},
        {u"x\u20AC", "(U+20AC)"},
        {u"\uFFFD!", "(U+FFFD)"},
    };
    for (const auto& c : cases) {
        try {
            Encryption::hashCode(std::u16string_view(c.token));
            // Reached only when hashCode returns normally. EXPECT_THROW would not give access to
            // the message, hence the explicit try block, and the non-fatal failure lets the
            // remaining cases run.
            ADD_FAILURE() << c.named << ": no error";
        } catch (const WireError& error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
    }
}

TEST_F(WireCodec, ScramblingVectorChainsOutputWords) {
    const std::uint32_t seed = 0x11223344u;
    Bytes data = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    Encryption::encrypt(std::span<std::uint8_t>(data), seed);
    // word0 = 0x04030201 ^ seed, word1 = 0x08070605 ^ word0, tail = 9 ^ low byte of word1.
    const Bytes scrambled = {0x45, 0x31, 0x21, 0x15, 0x40, 0x37, 0x26, 0x1D, 0x49};
    // Worked through: 0x04030201 ^ 0x11223344 = 0x15213145, stored low byte first as 45 31 21 15.
    // Then 0x08070605 ^ 0x15213145 = 0x1D263740, stored as 40 37 26 1D. The ninth byte is 9 ^ 0x40
    // = 0x49.
    EXPECT_EQ(data, scrambled);

    // Unscrambling chains the received words; chaining the output would corrupt word 1.
    Encryption::decrypt(std::span<std::uint8_t>(data), seed);
    EXPECT_EQ(data, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// The chain one word at a time, straight from its definition.
Bytes referenceScramble(Bytes data, std::uint32_t seed) {
    // The chain starts as the seed and afterwards holds the last output word, so every output word
    // depends on the seed and on all the input before it.
    std::uint32_t chain = seed;
    std::size_t i = 0;
    for (; i + 4 <= data.size(); i += 4) {
        // The top byte is widened to unsigned before the shift, because a byte of 0x80 or more
        // promoted to int would be shifted into the sign bit.
        const std::uint32_t word = data[i] | (data[i + 1] << 8) | (data[i + 2] << 16) |
                                   (static_cast<std::uint32_t>(data[i + 3]) << 24);
        chain ^= word;
        for (int k = 0; k < 4; ++k) {
            data[i + k] = static_cast<std::uint8_t>(chain >> (8 * k));
        }
    }
    // The one to three leftover bytes share the low byte of the last chain value, which no longer
    // advances. With fewer than four bytes in all, that value is still the seed.
    for (; i < data.size(); ++i) {
        data[i] ^= static_cast<std::uint8_t>(chain);
    }
    return data;
}

TEST_F(WireCodec, LongPayloadsMatchTheWordByWordChain) {
    std::uint32_t x = 99;
    // The lengths cover whole words only (12, 20, 4096), one leftover byte (13, 1001) and three
    // leftover bytes (23, 4099), at both short and long sizes.
    for (const std::size_t length : {12u, 13u, 20u, 23u, 1001u, 4096u, 4099u}) {
        Bytes data(length);
        for (auto& byte : data) {
            // The multiplication wraps modulo 2^32, which gives the same data on every run. The
            // top byte is used because the low bits of such a generator repeat after short
            // periods.
            x = x * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(x >> 24);
        }
        Bytes scrambled = data;
        Encryption::encrypt(std::span<std::uint8_t>(scrambled), 0x9E3779B9u);
        EXPECT_EQ(scrambled, referenceScramble(data, 0x9E3779B9u)) << length;
        Encryption::decrypt(std::span<std::uint8_t>(scrambled), 0x9E3779B9u);
        EXPECT_EQ(scrambled, data) << length;
    }
}

TEST_F(WireCodec, ShortPayloadsUseLowByteOfSeedAndEightBytesHaveNoTail) {
    const std::uint32_t seed = 0xA1B2C3D4u;
    for (std::size_t length = 1; length <= 3; ++length) {
        Bytes data(length, 0x0F);
        Encryption::encrypt(std::span<std::uint8_t>(data), seed);
        // No whole word exists here, so each byte is simply 0x0F ^ 0xD4 = 0xDB, with 0xD4 being
        // the low byte of the seed.
        EXPECT_EQ(data, Bytes(length, 0x0F ^ 0xD4)) << length;
    }
    Bytes eight = {0, 0, 0, 0, 0, 0, 0, 0};
    Encryption::encrypt(std::span<std::uint8_t>(eight), seed);
    // Word 0 = seed, word 1 = 0 ^ seed.
    EXPECT_EQ(eight, (Bytes{0xD4, 0xC3, 0xB2, 0xA1, 0xD4, 0xC3, 0xB2, 0xA1}));
}

TEST_F(WireCodec, ScrambleRoundTripsForLengthsZeroToNine) {
    for (const std::uint32_t seed : {0u, 1u, 0xFC891918u, 0xFFFFFFFFu}) {
        for (std::size_t length = 0; length <= 9; ++length) {
            Bytes original(length);
            std::iota(original.begin(), original.end(), static_cast<std::uint8_t>(0x41));
            Bytes data = original;
            Encryption::encrypt(std::span<std::uint8_t>(data), seed);
            // With seed 0 the first word passes through unchanged, as do payloads shorter than a
            // word, so a difference can't be demanded there. The other seeds all have a nonzero
            // low byte, which is enough to alter the first byte at any length above zero.
            if (length > 0 && seed != 0) {
                EXPECT_NE(data, original) << "seed " << seed << " length " << length;
            }
            Encryption::decrypt(std::span<std::uint8_t>(data), seed);
            EXPECT_EQ(data, original) << "seed " << seed << " length " << length;
        }
    }
}

TEST_F(WireCodec, PacketAndStreamFormsUseTheProcessSeed) {
    Encryption::setSeed(0x80000001u);
    // The seed is stored as a signed value. One with the top bit set shows that the conversion
    // keeps all 32 bits.
    EXPECT_EQ(Encryption::crcSeed.load(), static_cast<std::int32_t>(0x80000001u));
    const Bytes plain = bytesOf("{\"a\":1}xy");
    BasePacket pack(plain);
    Encryption::encrypt(pack);
    Bytes expected = plain;
    Encryption::encrypt(std::span<std::uint8_t>(expected), 0x80000001u);
    EXPECT_EQ(pack.toArray(), expected);

    MemoryStream stream(pack.toArray());
    // The stream is deliberately left in the middle. Decrypting must still cover the whole buffer,
    // since starting at byte 3 would lose data and put the word chain out of step.
    stream.Seek(3);
    MemoryStream restored = Encryption::decrypt(stream);
    EXPECT_EQ(restored.Position(), 0u);
    EXPECT_EQ(restored.ToArray(), plain);

    Encryption::decrypt(pack);
    EXPECT_EQ(pack.toArray(), plain);
}

TEST_F(WireCodec, PacketWordAccessIsLittleEndianAndBounded) {
    BasePacket pack(Bytes{1, 2, 3, 4, 5});
    EXPECT_EQ(pack.parseInt(0), 0x04030201);
    // Offsets count bytes, not words, and need no alignment: offset 1 reads 02 03 04 05.
    EXPECT_EQ(pack.parseInt(1), 0x05040302);
    // -2 is 0xFFFFFFFE, written as FE FF FF FF over bytes 1 to 4. The write replaces bytes in
    // place, so the length stays five.
    pack.insertInt(1, -2);
    EXPECT_EQ(pack.toArray(), (Bytes{1, 0xFE, 0xFF, 0xFF, 0xFF}));
    pack.insertByte(0, 9);
    EXPECT_EQ(pack.parseByte(0), 9);
    EXPECT_EQ(pack.Lenght(), 5u);
    // Offset 1 is the last that leaves room for four bytes in a packet of five.
    EXPECT_THROW(pack.parseInt(2), WireError);
    EXPECT_THROW(pack.insertInt(4, 0), WireError);
    EXPECT_THROW(pack.parseByte(5), WireError);
    // A bounds check that added 4 to this offset would wrap round to 3 and let the read through,
    // so the check has to hold for the largest offset too.
    EXPECT_THROW(pack.parseInt(static_cast<std::size_t>(-1)), WireError);
}

TEST_F(WireCodec, CompressWritesZlibStreamAtLevelSix) {
    const Bytes plain = bytesOf(std::string(2000, 'k') + "{\"loginRequest\":{}}");
    const Bytes deflated = Compression::Compress(plain);
    ASSERT_GE(deflated.size(), 6u);
    EXPECT_EQ(deflated[0], 0x78);
    // The first two bytes, read as one big-endian number, must be a multiple of 31. For 78 9C that
    // is 30876 = 31 * 996, and the top two bits of 9C give the 2 expected below.
    EXPECT_EQ(((deflated[0] << 8) | deflated[1]) % 31, 0) << "zlib header check bits";
    EXPECT_EQ(deflated[1] >> 6, 2) << "level 6 is zlib's default level class";
    EXPECT_EQ(wiretest::zlibInflate(deflated, plain.size()), plain);
}

TEST_F(WireCodec, SmallAndLargePayloadsGiveTheDefaultStreamsBytes) {
    // Payloads on both sides of the small-payload stream's limit, interleaved on one thread, so
    // each kept stream is reset between uses and one never carries state into the other. Each
    // result is the very stream zlib's one-shot compress2 makes at level 6, so the bytes on the
    // wire are those a fresh default stream would write.
    auto request = [](std::size_t items) {
        std::string json = R"({"getUserMapRequest":{"userId":"u-48213","items":[)";
        for (std::size_t i = 0; i < items; ++i) {
            json += (i == 0 ? "" : ",") + std::string(R"({"id":)") + std::to_string(i * 7 % 31) +
                    R"(,"name":"Building )" + std::to_string(i * 13 % 97) + R"(","lvl":)" +
                    std::to_string(i % 12 + 1) + "}";
        }
        return json + "]}}";
    };
    std::vector<std::string> payloads = {
        "",         R"({"a":1})", R"({"getKorvelinDatabaseRequest":{}})",
        request(3), request(40),  std::string(700, 'k')};
    for (std::size_t size : {Compression::kSmallPayload, Compression::kSmallPayload + 1}) {
        std::string exact = request(12);
        // Cuts the text or pads it with spaces to the exact size, giving one payload at the limit
        // and one a single byte over it. The result need not be valid JSON, since only the bytes
        // matter here.
        exact.resize(size, ' ');
        payloads.push_back(exact);
    }
    // On the second pass even the first payload meets streams that have already been used, so a
    // missing reset would show up as different bytes.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& text : payloads) {
            const Bytes plain = bytesOf(text);
            const Bytes deflated = Compression::Compress(plain);
            EXPECT_EQ(deflated, wiretest::zlibDeflate(plain)) << text.size() << " bytes";
            EXPECT_EQ(Compression::Inflate(deflated), plain) << text.size() << " bytes";
        }
    }
}

TEST_F(WireCodec, InflatesAnswersFarBeyondSixtyFourKilobytes) {
    Bytes plain;
    plain.reserve(1u << 20);
    std::uint32_t x = 12345;
    while (plain.size() < (1u << 20)) {
        x = x * 1103515245u + 12345u;
        const std::string item = "{\"id\":" + std::to_string(x % 10000) +
                                 ",\"lvl\":" + std::to_string((x >> 16) % 30) + "},";
        plain.insert(plain.end(), item.begin(), item.end());
    }
    const MemoryStream restored =
        Compression::Decompress(MemoryStream(wiretest::zlibDeflate(plain)));
    EXPECT_EQ(restored.Position(), 0u);
    EXPECT_EQ(restored.GetBuffer(), plain);
}

TEST_F(WireCodec, BrokenOrOversizedStreamsAreDecodeErrors) {
    const Bytes plain(100000, 'z');
    const Bytes good = wiretest::zlibDeflate(plain);
    EXPECT_EQ(Compression::Inflate(good, plain.size()), plain) << "exactly at the cap passes";
    // Output that exceeds the cap by a single byte is an error, not a shortened result.
    EXPECT_THROW(Compression::Inflate(good, plain.size() - 1), WireError);

    // Dropping five bytes removes the four-byte checksum and the last byte of the deflate data
    // before it.
    const Bytes truncated(good.begin(), good.end() - 5);
    EXPECT_THROW(Compression::Inflate(truncated), WireError);
    EXPECT_THROW(Compression::Inflate(Bytes(good.begin(), good.begin() + 2)), WireError);
    EXPECT_THROW(Compression::Inflate(bytesOf("not a zlib stream")), WireError);
    EXPECT_THROW(Compression::Inflate(Bytes{}), WireError);
    Bytes corrupt = good;
    corrupt[corrupt.size() - 1] ^= 0xFF;  // Adler-32 trailer
    EXPECT_THROW(Compression::Inflate(corrupt), WireError);

    // The process cap: 16 MiB and one byte more is refused.
    const Bytes bomb = wiretest::zlibDeflate(Bytes(Compression::kMaxInflatedSize + 1, 0));
    // Zeros shrink about a thousandfold, so a very small body can ask for more than 16 MiB. The
    // size of the input therefore says nothing about the output, and the limit has to apply while
    // inflating.
    EXPECT_LT(bomb.size(), 65535u);
    EXPECT_THROW(Compression::Decompress(MemoryStream(bomb)), WireError);
}

TEST_F(WireCodec, BodyIsDecodedAsTheFlagsSay) {
    const std::uint32_t seed = 0x5EED5EEDu;
    Encryption::setSeed(seed);
    const Bytes json = bytesOf("{\"pingResponse\":{\"result\":0}}");
    Bytes scrambledOnly = json;
    Encryption::encrypt(std::span<std::uint8_t>(scrambledOnly), seed);
    const Bytes deflatedOnly = wiretest::zlibDeflate(json);
    Bytes both = deflatedOnly;
    // The sender compresses first and scrambles the result, so the decoder must unscramble before
    // it inflates.
    Encryption::encrypt(std::span<std::uint8_t>(both), seed);

    struct Case {
        std::uint8_t compression;
        std::uint8_t encryption;
        Bytes body;
    };
    // The last case uses flag values 2 and 7 to show that a flag counts as set when it is nonzero,
    // not only when it is 1.
    const Case cases[] = {
        {0, 0, json}, {0, 1, scrambledOnly}, {1, 0, deflatedOnly}, {1, 1, both}, {2, 7, both}};
    // One decoder for every case, as a connection keeps one for all its frames.
    FrameBodyDecoder decoder(16);
    for (const auto& c : cases) {
        BaseProtocolMessageHeader header;
        header.compression = c.compression;
        header.encryption = c.encryption;
        const auto decoded = decoder.Decode(header, c.body);
        EXPECT_EQ(Bytes(decoded.begin(), decoded.end()), json)
            << int(c.compression) << "/" << int(c.encryption);
        EXPECT_EQ(decoder.IsPadded(decoded), c.compression != 0)
            << "an inflated body is followed by the padding";
    }
}

TEST_F(WireCodec, EmptyBodyIsNeitherUnscrambledNorInflated) {
    Encryption::setSeed(0x01020304u);
    MemoryStream frame(Bytes{8, 0, 1, 1, 3, 0, 0, 0, 5, 0});
    frame.Seek(2);
    const BaseProtocolMessageHeader header(frame);
    const auto body = frame.ReadRest();
    FrameBodyDecoder decoder;
    // Inflating zero bytes is an error, as the broken stream test shows, so an empty body has to
    // be returned before that step whatever the flags say.
    EXPECT_EQ(decoder.Decode(header, body).size(), 0u);
}

TEST_F(WireCodec, StreamReadsAreLittleEndianAndBounded) {
    MemoryStream stream(Bytes{0xFF, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 'a'});
    EXPECT_EQ(stream.ReadByte(), 0xFF);
    EXPECT_EQ(stream.ReadUInt16(), 0x1234);
    EXPECT_EQ(stream.ReadInt32(), -2);
    // Seven of the eight bytes are consumed by now, so two can't be read. The one that remains
    // must still be readable afterwards, which the ReadBytes call confirms.
    EXPECT_THROW(stream.ReadUInt16(), WireError);
    EXPECT_EQ(stream.Position(), 7u) << "a failed read leaves the position alone";
    EXPECT_EQ(stream.ReadBytes(1), bytesOf("a"));
    EXPECT_THROW(stream.ReadByte(), WireError);
    EXPECT_THROW(stream.Seek(9), WireError);
}

}  // namespace
