// Frame builders: exact bytes of every frame kind the client writes, sequence numbering and the
// header reader.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <thread>

#include "net/wire/encryption.h"
#include "net/wire/message_base.h"
#include "net/wire/protocol_message_header.h"
#include "net/wire/send_counter.h"
#include "net/wire/wire_error.h"
#include "tests/net/wire_test_util.h"

using namespace KorvelinGameComm;
using wiretest::bytesOf;
using wiretest::u16At;

namespace {

// SendCounter and Encryption hold their state in statics that outlive a test, so it is reset on
// both sides of a test body. The exact sequence numbers expected below depend on this, and so does
// running the tests in a different order.
class WireFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        SendCounter::Reset();
        Encryption::setSeed(0);
    }
    void TearDown() override {
        SendCounter::Reset();
        Encryption::setSeed(0);
    }
};

TEST_F(WireFrames, CreateSessionIsTwentyTwoBytesWithProtocolIdentification) {
    const CreateSessionMessage frame;
    // The size field doesn't count its own two bytes, so 22 bytes on the wire announce 20. Flags,
    // sequence 1, acked sequence 0 and type 1 fill the ten-byte header, and the body holds two
    // 32-bit values (0 and 2) and two 16-bit ones (1 and 1), low byte first.
    const Bytes expected = {20, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0};
    EXPECT_EQ(frame.ToArray(), expected);
}

TEST_F(WireFrames, PingFramesCarryTypeAndAckedSequence) {
    struct Case {
        ProtocolMessageTypes type;
        std::uint16_t acked;
        Bytes expected;
    };
    // The order of the cases matters: both frames draw from the same counter, so the second one
    // expects sequence 2. A size of 8 means a frame with a header and no body.
    const Case cases[] = {
        {ProtocolMessageTypes::PING_REQ, 0x1234, {8, 0, 0, 0, 1, 0, 0x34, 0x12, 4, 0}},
        {ProtocolMessageTypes::PING_RESP, 7, {8, 0, 0, 0, 2, 0, 7, 0, 5, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PingBaseMessage(c.acked, c.type).ToArray(), c.expected);
    }
    EXPECT_THROW(PingBaseMessage(0, ProtocolMessageTypes::GENERIC), WireError);
}

TEST_F(WireFrames, ResumeRequestForThirtySixCharacterTokenIsFiftyTwoBytes) {
    // Two pings move the counter to 2 first. Without them, the restart checked at the end would
    // look the same as a counter that had never moved.
    PingBaseMessage before(0, ProtocolMessageTypes::PING_REQ);
    PingBaseMessage before2(0, ProtocolMessageTypes::PING_REQ);
    ASSERT_EQ(before2.Sequence(), 2);

    const std::string token = "0123456789abcdef0123456789abcdef0123";
    // The negative session id shows the two's complement layout: -5 is written as FB FF FF FF.
    const ReconnectRequestMessage head(static_cast<std::uint16_t>(token.size()), 0x0203, -5);
    EXPECT_EQ(head.Sequence(), 0);
    const Bytes frame = head.ToArrayWithToken(token);
    ASSERT_EQ(frame.size(), 52u);
    // The size field already counts the token: 14 head bytes after the field plus 36 token bytes
    // give 50. ToArray() without the token therefore yields the same 16 bytes, still announcing
    // 50.
    const Bytes expectedHead = {50, 0, 0, 0, 0, 0, 3, 2, 7, 0, 0xFB, 0xFF, 0xFF, 0xFF, 36, 0};
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 16), expectedHead);
    EXPECT_EQ(Bytes(frame.begin() + 16, frame.end()), bytesOf(token));
    EXPECT_EQ(head.ToArray(), expectedHead);

    // The resume restarts numbering: the next frame is 1.
    EXPECT_EQ(PingBaseMessage(0, ProtocolMessageTypes::PING_REQ).Sequence(), 1);
    // The head was built for 36 characters, so a token of five would contradict the length already
    // written and is refused.
    EXPECT_THROW(head.ToArrayWithToken(std::string_view("short")), WireError);
}

TEST_F(WireFrames, SequenceStartsAtOneAndWrapsAtSixteenBits) {
    EXPECT_EQ(PingBaseMessage(0, ProtocolMessageTypes::PING_REQ).Sequence(), 1);
    EXPECT_EQ(CreateSessionMessage().ToArray()[4], 2);

    struct Case {
        std::int32_t counter;
        std::uint16_t expected;
    };
    // The counter holds the last number used, in 32 bits, and a frame carries the low 16 bits of
    // the next one. 65535 becomes 65536, whose low half is 0; INT32_MAX steps over to the smallest
    // negative value, whose low half is also 0; -2 becomes -1, read as 65535.
    const Case cases[] = {{65533, 65534}, {65534, 65535}, {65535, 0}, {65536, 1},
                          {INT32_MAX, 0}, {-1, 0},        {-2, 65535}};
    for (const auto& c : cases) {
        SendCounter::Set(c.counter);
        const Bytes frame = PingBaseMessage(0, ProtocolMessageTypes::PING_REQ).ToArray();
        EXPECT_EQ(u16At(frame, 4), c.expected) << "counter " << c.counter;
    }
}

TEST_F(WireFrames, ConcurrentBuildersNeverShareASequence) {
    // 4 * 500 = 2000 numbers stay far below 65536, so a repeated number can't come from wrapping,
    // only from two threads drawing the same one.
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    // The outer vector gets its full size before a thread starts, and a thread appends to its own
    // inner list alone, so the lists need no lock.
    std::vector<std::vector<std::uint16_t>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&seen, t] {
            for (int i = 0; i < kEach; ++i) {
                seen[t].push_back(PingBaseMessage(0, ProtocolMessageTypes::PING_REQ).Sequence());
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    std::set<std::uint16_t> all;
    for (const auto& list : seen) {
        all.insert(list.begin(), list.end());
    }
    // 2000 distinct values with lowest 1 and highest 2000 leave no room for a gap, so the three
    // checks together prove the exact range.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), kThreads * kEach);
}

TEST_F(WireFrames, PlainGenericFrameIsHeaderThenAsciiText) {
    const std::string json = "{\"setNicknameRequest\":{\"nickname\":\"Jos\xC3\xA9\"}}";
    const GenericMessage frame(false, false, json, 9);
    const std::string sent = "{\"setNicknameRequest\":{\"nickname\":\"Jos?\"}}";
    // The text sent is 42 bytes, because the two-byte "é" becomes one "?". The size is 42 + 8 =
    // 50, which fits the low byte and lets the high byte be a plain 0.
    Bytes expected = {static_cast<std::uint8_t>(sent.size() + 8), 0, 0, 0, 1, 0, 9, 0, 0, 0};
    const Bytes text = bytesOf(sent);
    expected.insert(expected.end(), text.begin(), text.end());
    EXPECT_EQ(frame.ToArray(), expected);
}

TEST_F(WireFrames, AsciiEncodingReplacesEachNonAsciiCharacterOnce) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"\xC3\xA9t\xC3\xA9", "?t?"},   // two-byte sequences
        {"\xE2\x82\xAC", "?"},          // euro sign, three bytes
        {"a\xF0\x9F\x98\x80z", "a?z"},  // four bytes
        {"\x80\x80x", "??x"},           // stray continuation bytes count alone
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeAscii(c.in), bytesOf(c.out)) << c.in;
    }
}

TEST_F(WireFrames, CompressedScrambledGenericFrameInflatesToTheJson) {
    Encryption::setSeed(0xFC891918u);
    std::string json = "{\"getUserMapRequest\":{\"userId\":\"";
    json += std::string(300, 'x') + "\"}}";
    const GenericMessage frame(true, true, json, 0x0102);
    const Bytes bytes = frame.ToArray();
    ASSERT_GT(bytes.size(), 10u);
    // The compressed length depends on zlib, so the size field is checked against the real frame
    // length instead of a fixed number.
    EXPECT_EQ(u16At(bytes, 0), bytes.size() - 2);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[3], 1);
    EXPECT_EQ(u16At(bytes, 4), 1);
    EXPECT_EQ(u16At(bytes, 6), 0x0102);
    EXPECT_EQ(u16At(bytes, 8), 0);

    // decrypt works in place, so the body is copied out behind the ten header bytes first.
    Bytes body(bytes.begin() + 10, bytes.end());
    Encryption::decrypt(std::span<std::uint8_t>(body), 0xFC891918u);
    EXPECT_EQ(body[0], 0x78) << "a zlib stream header after unscrambling";
    EXPECT_EQ(wiretest::zlibInflate(body, 4096), bytesOf(json));
}

TEST_F(WireFrames, GenericFrameOnlyCompressedIsNotScrambled) {
    // With a non-zero seed set, a body scrambled in spite of its 0 flag would no longer inflate.
    Encryption::setSeed(0xDEADBEEFu);
    const std::string json = "{\"pingRequest\":{}}";
    const Bytes bytes = GenericMessage(true, false, json, 0).ToArray();
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(wiretest::zlibInflate(Bytes(bytes.begin() + 10, bytes.end()), 256), bytesOf(json));
}

TEST_F(WireFrames, PayloadTooLongForSizeFieldIsRefusedWithoutUsingASequence) {
    // The largest body is 65527 bytes: with the eight header bytes after the size field it reaches
    // 65535, the most 16 bits can hold, and the whole frame is two bytes longer.
    const std::string fits(kMaxFrameBody, 'a');
    const Bytes frame = GenericMessage(false, false, fits, 0).ToArray();
    EXPECT_EQ(frame.size(), 65537u);
    EXPECT_EQ(u16At(frame, 0), 65535);
    ASSERT_EQ(SendCounter::Value(), 1);

    const std::string tooLong(kMaxFrameBody + 1, 'a');
    try {
        GenericMessage refused(false, false, tooLong, 0);
        FAIL() << "an oversized payload was accepted";
    } catch (const WireError& e) {
        EXPECT_NE(std::string(e.what()).find("too long"), std::string::npos) << e.what();
    }
    // The length has to be checked before a number is drawn; otherwise the refused frame would
    // leave a gap in the numbering.
    EXPECT_EQ(SendCounter::Value(), 1);
}

TEST_F(WireFrames, HeaderReaderReadsFiveFieldsAfterTheSizeField) {
    MemoryStream reader(Bytes{12, 0, 2, 0, 0x34, 0x12, 0xFF, 0xFF, 8, 0, 0, 0});
    // The reader has to stand behind the size field, because the header constructor starts at the
    // compression flag. It reads 1 + 1 + 2 + 2 + 2 = 8 bytes and stops at 10, leaving the last two
    // untouched.
    reader.Seek(2);
    const BaseProtocolMessageHeader header(reader);
    EXPECT_TRUE(header.IsCompressed());  // any non-zero flag byte
    EXPECT_FALSE(header.IsEncrypted());
    EXPECT_EQ(header.sequence, 0x1234);
    EXPECT_EQ(header.ackedSequence, 0xFFFF);
    EXPECT_EQ(header.messageType, 8);
    EXPECT_EQ(reader.Position(), 10u);
    EXPECT_EQ(BaseProtocolMessageHeader::GetHeaderSize(), 10);

    // Five bytes cover the flags and the sequence but end inside the acked sequence.
    MemoryStream shortReader(Bytes{1, 1, 0, 0, 0});
    EXPECT_THROW(BaseProtocolMessageHeader{shortReader}, WireError);
}

}  // namespace
