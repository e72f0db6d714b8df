// Buffers the receive path keeps from frame to frame: the inflate buffer reused at its size and
// the JSON read where it was inflated. Stale bytes of an earlier, longer body must never be
// read, the caps must hold whatever the kept size, and the mending of bad text must still work
// on a body that is parsed in place.
#include <gtest/gtest.h>

#include <limits>
#include <span>
#include <string>

#include "engine/log.h"
#include "net/messages/kresponse_message.h"
#include "net/messages/town/login_response.h"
#include "net/wire/compression.h"
#include "net/wire/encryption.h"
#include "net/wire/frame_body_decoder.h"
#include "net/wire/wire_error.h"
#include "tests/net/receive_support.h"
#include "tests/net/wire_test_util.h"

namespace {

using namespace receivetest;
using KorvelinGameComm::Compression;
using KorvelinGameComm::WireError;
using KorvelinGameComm::protocol::messages::generic::login::KLoginResponse;

constexpr std::uint32_t kKeptBuffersSeed = 0x0BADF00Du;

Bytes pattern(std::size_t size, std::uint32_t salt) {
    Bytes out(size);
    std::uint32_t x = 2463534242u ^ salt;
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>('a' + x % 7);
    }
    return out;
}

TEST(InflateInto, AKeptBufferServesLongAndShortBodiesAndNeverShrinks) {
    Bytes kept;
    const Bytes longBody = pattern(300000, 1);
    const Bytes shortBody = pattern(100, 2);

    std::size_t n = Compression::InflateInto(wiretest::zlibDeflate(longBody), kept);
    ASSERT_EQ(n, longBody.size());
    EXPECT_TRUE(std::equal(longBody.begin(), longBody.end(), kept.begin()));
    const std::size_t grown = kept.size();

    n = Compression::InflateInto(wiretest::zlibDeflate(shortBody), kept);
    ASSERT_EQ(n, shortBody.size());
    EXPECT_TRUE(std::equal(shortBody.begin(), shortBody.end(), kept.begin()));
    EXPECT_EQ(kept.size(), grown);

    // A body deflating to almost nothing grows the buffer many times over its first guess.
    const Bytes zeros(1u << 20, 0);
    Bytes fresh;
    ASSERT_EQ(Compression::InflateInto(wiretest::zlibDeflate(zeros), fresh), zeros.size());
    EXPECT_TRUE(std::equal(zeros.begin(), zeros.end(), fresh.begin()));
}

TEST(InflateInto, TheCapHoldsWhateverSizeTheKeptBufferHas) {
    const Bytes plain(100000, 'z');
    const Bytes good = wiretest::zlibDeflate(plain);
    Bytes kept(4 * plain.size(), 0xEE);
    EXPECT_EQ(Compression::InflateInto(good, kept, plain.size()), plain.size());
    EXPECT_THROW(Compression::InflateInto(good, kept, plain.size() - 1), WireError);

    const Bytes truncated(good.begin(), good.end() - 5);
    EXPECT_THROW(Compression::InflateInto(truncated, kept), WireError);
    Bytes corrupt = good;
    corrupt[corrupt.size() - 1] ^= 0xFF;  // Adler-32 trailer
    EXPECT_THROW(Compression::InflateInto(corrupt, kept), WireError);
    // The buffer still serves the next body.
    EXPECT_EQ(Compression::InflateInto(good, kept), plain.size());
}

TEST(FrameBodyDecoder, OneDecoderServesEveryBodyInTurnAcrossTheTrimOfALargeOne) {
    KorvelinGameComm::Encryption::setSeed(kKeptBuffersSeed);
    struct Case {
        std::size_t size;
        std::uint8_t compression;
        std::uint8_t encryption;
    };
    // A body past the kept size is given back after use; the bodies after it must not see its
    // bytes, and an inflated body is always followed by the padding.
    const Case cases[] = {
        {5000, 1, 1}, {KorvelinGameComm::FrameBodyDecoder::kKeptSize + 4096, 1, 1},
        {300, 1, 1},  {KorvelinGameComm::FrameBodyDecoder::kKeptSize + 1, 0, 1},
        {700, 0, 1},  {900, 1, 0},
        {40, 0, 0}};
    KorvelinGameComm::FrameBodyDecoder decoder(64);
    std::uint32_t salt = 10;
    for (const Case& c : cases) {
        const Bytes plain = pattern(c.size, ++salt);
        Bytes body = c.compression ? wiretest::zlibDeflate(plain) : plain;
        if (c.encryption) {
            KorvelinGameComm::Encryption::encrypt(std::span<std::uint8_t>(body), kKeptBuffersSeed);
        }
        KorvelinGameComm::BaseProtocolMessageHeader header;
        header.compression = c.compression;
        header.encryption = c.encryption;
        const auto decoded = decoder.Decode(header, body);
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), plain.begin(), plain.end()))
            << c.size << " " << int(c.compression) << "/" << int(c.encryption);
        EXPECT_EQ(decoder.IsPadded(decoded), c.compression != 0) << c.size;
        decoder.Trim();
    }
}

class KeptBuffers : public ::testing::Test {
  protected:
    void SetUp() override { KorvelinGameComm::Encryption::setSeed(kKeptBuffersSeed); }
    engine::LogCapture log_{engine::LogLevel::Debug};
    ProtocolRig rig_;
};

TEST_F(KeptBuffers, AShortAnswerAfterALongOneReadsOnlyItsOwnBytes) {
    const std::string nickname(20000, 'n');
    rig_.Feed(jsonFrame(R"({"loginResponse":{"result":1,"nickname":")" + nickname + "\"}}",
                        kKeptBuffersSeed));
    rig_.Feed(jsonFrame(R"({"getShopResponse":{"result":2}})", kKeptBuffersSeed));
    rig_.Feed(jsonFrame(R"({"loginResponse":{"result":3}})", kKeptBuffersSeed));
    const auto messages = rig_.collector->Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(resultOf(messages[0]), 1);
    EXPECT_EQ(resultOf(messages[1]), 2);
    EXPECT_EQ(resultOf(messages[2]), 3);
    const auto last = std::dynamic_pointer_cast<const KLoginResponse>(messages[2]);
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->Nickname.has_value()) << "nothing of the long answer's text is read";
}

TEST_F(KeptBuffers, BadTextInAnInflatedBodyIsMendedAsAnywhere) {
    rig_.Feed(jsonFrame(R"({"loginResponse":{"result":1e999,"nickname":"x"}})", kKeptBuffersSeed));
    rig_.Feed(
        jsonFrame("{\"loginResponse\":{\"result\":-99999999999999999999999,"
                  "\"nickname\":\"K\xF6nig\"}}",
                  kKeptBuffersSeed));
    const auto messages = rig_.collector->Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(resultOf(messages[0]), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(resultOf(messages[1]), std::numeric_limits<std::int32_t>::min());
    const auto mended = std::dynamic_pointer_cast<const KLoginResponse>(messages[1]);
    ASSERT_NE(mended, nullptr);
    EXPECT_EQ(mended->Nickname, "K\xEF\xBF\xBDnig");
}

}  // namespace
