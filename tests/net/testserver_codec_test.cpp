// The test game server's own frame reader and writer, checked against fixed byte vectors that
// were worked out apart from this code (CRC-32/BZIP2 check values, a hand-run XOR chain, a
// reference zlib stream).
#include <gtest/gtest.h>

#include <string>

#include "tests/net/wire_test_util.h"
#include "tests/support/frame_codec.h"

namespace ts = testsupport;

namespace {

using wiretest::bytesOf;

TEST(TestServerCodec, TokenSeedIsCrc32Bzip2OfTheToken) {
    struct Case {
        const char* token;
        std::uint32_t seed;
    };
    const Case cases[] = {
        {"123456789", 0xFC891918u},
        {"abc", 0x648CBB73u},
        {"test-session-token", 0x3119B816u},
        {"\xC3\xA9", 0x5697963Du},  // one Latin-1 character (e acute) given as UTF-8
        {"", 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ts::tokenSeed(c.token), c.seed) << c.token;
}

TEST(TestServerCodec, TokenWithCharacterAbove255HasNoSeed) {
    EXPECT_THROW(ts::tokenSeed("ab\xCE\xA9"), ts::CodecError);  // Greek capital omega
    EXPECT_THROW(ts::tokenSeed("\xFF"), ts::CodecError);        // not UTF-8 at all
}

TEST(TestServerCodec, ScrambleChainsWordsAndXorsTheTailWithTheLowByte) {
    ts::Bytes data{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ts::scramble(data, 0x11223344u);
    EXPECT_EQ(ts::toHex(data), "453121154037261d494a");
    ts::unscramble(data, 0x11223344u);
    EXPECT_EQ(data, (ts::Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(TestServerCodec, ShortAndWholeWordPayloads) {
    // Below four bytes every byte is XORed with the seed's low byte.
    ts::Bytes tiny{0x00, 0xFF, 0x10};
    ts::scramble(tiny, 0xAABBCCDDu);
    EXPECT_EQ(tiny, (ts::Bytes{0xDD, 0x22, 0xCD}));
    // Exactly eight bytes: two chained words, no tail.
    ts::Bytes eight(8, 0);
    ts::scramble(eight, 0x01020304u);
    EXPECT_EQ(ts::toHex(eight), "0403020104030201");
    // Unscrambling takes each received word as the next chain value, so a changed first word
    // spoils the second word of the output too.
    ts::Bytes spoiled = eight;
    spoiled[0] ^= 0xFF;
    ts::unscramble(spoiled, 0x01020304u);
    EXPECT_EQ(ts::toHex(spoiled), "ff000000ff000000");
}

TEST(TestServerCodec, HeaderIsTenLittleEndianBytes) {
    const ts::FrameHeader header{0x1234, 1, 0, 0xBEEF, 0x0102, 7};
    const ts::Bytes bytes = ts::encodeHeader(header);
    EXPECT_EQ(ts::toHex(bytes), "34120100efbe02010700");
    EXPECT_EQ(ts::decodeHeader(bytes), header);
    EXPECT_THROW(ts::decodeHeader(ts::Bytes(9, 0)), ts::CodecError);
}

TEST(TestServerCodec, JsonFrameMatchesReferenceBytes) {
    // '{"loginRequest":{}}' deflated at level 6 and scrambled with the seed of "abc",
    // sequence 3, acked sequence 2.
    const std::string reference =
        "230001010300020000000b272732c1ee68fd0de522d021a80ffe701aa550dd1fa5199bdaac";
    const ts::Bytes json = bytesOf(R"({"loginRequest":{}})");
    const ts::Bytes body = ts::encodeBody(json, true, true, ts::tokenSeed("abc"));
    const ts::Bytes frame = ts::buildFrame(ts::FrameHeader{0, 1, 1, 3, 2, 0}, body);
    EXPECT_EQ(ts::toHex(frame), reference);

    const ts::Bytes received = ts::fromHex(reference);
    const ts::FrameHeader header = ts::decodeHeader(received);
    EXPECT_EQ(header.size, received.size() - 2);
    const auto decoded =
        ts::decodeBody(std::span(received).subspan(ts::kHeaderSize), header.compression != 0,
                       header.scrambling != 0, ts::tokenSeed("abc"));
    EXPECT_EQ(decoded, json);
}

TEST(TestServerCodec, FlagsSelectTheSteps) {
    const ts::Bytes json = bytesOf(R"({"a":1})");
    const std::uint32_t seed = 0x5A5A1234u;
    EXPECT_EQ(ts::toHex(ts::encodeBody(json, true, false, seed)), "789cab564a54b232ac0500082a0209");
    struct Case {
        bool compress, scramble;
    };
    for (const Case c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        const ts::Bytes body = ts::encodeBody(json, c.compress, c.scramble, seed);
        EXPECT_EQ(body == json, !c.compress && !c.scramble);
        EXPECT_EQ(ts::decodeBody(body, c.compress, c.scramble, seed), json)
            << c.compress << c.scramble;
    }
    // The wrong seed leaves no zlib stream behind.
    const ts::Bytes body = ts::encodeBody(json, true, true, seed);
    EXPECT_THROW(ts::decodeBody(body, true, true, seed + 1), ts::CodecError);
}

TEST(TestServerCodec, InflateRefusesIncompleteStreams) {
    const ts::Bytes stream = ts::fromHex("789cab564a54b232ac0500082a0209");
    EXPECT_EQ(ts::inflateBytes(stream), bytesOf(R"({"a":1})"));
    for (std::size_t cut : {std::size_t{1}, std::size_t{4}, stream.size() - 1}) {
        EXPECT_THROW(ts::inflateBytes(std::span(stream).first(cut)), ts::CodecError) << cut;
    }
    EXPECT_THROW(ts::inflateBytes(bytesOf("not zlib")), ts::CodecError);
}

TEST(TestServerCodec, OneDeflateStreamGivesOneWholeZlibStreamPerMessage) {
    // Messages of very different sizes through the same stream: each inflates on its own and is
    // the very stream compress2 makes, so what a message before it held never leaks into it.
    std::string big;
    for (int i = 0; i < 2000; ++i)
        big +=
            R"({"id":)" + std::to_string(i) + R"(,"uniqueId":"b-)" + std::to_string(i * 7) + "\"}";
    const std::string messages[] = {R"({"a":1})", "", big, R"({"a":1})", big.substr(0, 3000)};
    ts::Deflater deflater;
    for (const auto& text : messages) {
        const ts::Bytes plain = bytesOf(text);
        const ts::Bytes stream = deflater.deflate(plain);
        EXPECT_EQ(stream, ts::deflateBytes(plain)) << text.size();
        EXPECT_EQ(ts::inflateBytes(stream), plain) << text.size();
        const ts::Bytes body = ts::encodeBody(plain, true, true, 0x1234u, deflater);
        EXPECT_EQ(ts::decodeBody(body, true, true, 0x1234u), plain) << text.size();
    }
}

TEST(TestServerCodec, RepeatedMessagesGiveTheSameStreamAsDeflatingThemAgain) {
    // The stream remembers only the message just before: the same bytes in a row give the same
    // stream, and any other message is deflated afresh, also one that matches an older one or
    // is a prefix of the one before.
    const std::string messages[] = {
        R"({"a":1})", R"({"a":1})", R"({"a":1}  )",        R"({"a":1})",          R"({"a":12})",
        "",           "",           std::string(600, 'x'), std::string(600, 'x'), R"({"a":1})"};
    ts::Deflater deflater;
    for (const auto& text : messages) {
        const ts::Bytes plain = bytesOf(text);
        const ts::Bytes stream = deflater.deflate(plain);
        EXPECT_EQ(stream, ts::deflateBytes(plain)) << text;
        EXPECT_EQ(ts::inflateBytes(stream), plain) << text;
    }
}

TEST(TestServerCodec, SessionAnswerBodies) {
    EXPECT_EQ(ts::toHex(ts::createSessionAnswerBody(0, 0x01020304, "tok")), "00040302010300746f6b");
    // The token length counts characters, not bytes.
    EXPECT_EQ(ts::toHex(ts::createSessionAnswerBody(0, -1, "\xC3\xA9")), "00ffffffff0100c3a9");
    // A refusal carries the result byte alone.
    EXPECT_EQ(ts::toHex(ts::createSessionAnswerBody(5, 0x01020304, "tok")), "05");
    EXPECT_EQ(ts::toHex(ts::resumeAnswerBody(3)), "03");
}

TEST(TestServerCodec, ReadsTheClientsSessionRequests) {
    const ts::Bytes create = ts::fromHex("1400 0000 0100 0000 0100 00000000 02000000 0100 0100");
    ASSERT_EQ(create.size(), 22u);
    const auto fields = ts::parseCreateSessionBody(std::span(create).subspan(ts::kHeaderSize));
    EXPECT_EQ(fields.api, 0);
    EXPECT_EQ(fields.protocol, 2);
    EXPECT_EQ(fields.platform, 1);
    EXPECT_EQ(fields.language, 1);

    const std::string token(36, 'k');
    ts::Bytes resume = ts::fromHex("3200 0000 0000 0900 0700 e9030000 2400");
    resume.insert(resume.end(), token.begin(), token.end());
    ASSERT_EQ(resume.size(), 52u);
    const auto header = ts::decodeHeader(resume);
    EXPECT_EQ(header.size, 50);
    EXPECT_EQ(header.ackedSequence, 9);
    const auto parsed = ts::parseResumeBody(std::span(resume).subspan(ts::kHeaderSize));
    EXPECT_EQ(parsed.sessionId, 1001);
    EXPECT_EQ(parsed.token, token);

    EXPECT_THROW(ts::parseCreateSessionBody(ts::Bytes(11, 0)), ts::CodecError);
    resume.pop_back();
    EXPECT_THROW(ts::parseResumeBody(std::span(resume).subspan(ts::kHeaderSize)), ts::CodecError);
}

TEST(TestServerCodec, SplitterYieldsWholeFramesWhateverTheChunks) {
    const ts::Bytes a = ts::fromHex("0800 0000 0100 0000 0400");          // ping request
    const ts::Bytes b = ts::fromHex("0b00 0000 0200 0100 0000 7b7d 0a");  // 3-byte body
    const ts::Bytes c = ts::fromHex("0600 0000 0300 0000");               // size below 8
    ts::Bytes stream = a;
    stream.insert(stream.end(), b.begin(), b.end());
    stream.insert(stream.end(), c.begin(), c.end());
    for (std::size_t chunk :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{11}, stream.size()}) {
        ts::FrameSplitter splitter;
        std::vector<ts::Bytes> out;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            splitter.append(std::span(stream).subspan(at, std::min(chunk, stream.size() - at)));
            while (auto frame = splitter.next())
                out.push_back(*frame);
        }
        ASSERT_EQ(out.size(), 3u) << "chunk " << chunk;
        EXPECT_EQ(out[0], a);
        EXPECT_EQ(out[1], b);
        EXPECT_EQ(out[2], c);
        EXPECT_EQ(splitter.buffered(), 0u);
    }
    // A frame missing its last byte stays buffered.
    ts::FrameSplitter splitter;
    splitter.append(std::span(b).first(b.size() - 1));
    EXPECT_FALSE(splitter.next());
    EXPECT_EQ(splitter.buffered(), b.size() - 1);
}

TEST(TestServerCodec, JsonHelpers) {
    EXPECT_EQ(ts::jsonRootKey(R"({"loginRequest":{"mail":"a"},"x":1})"), "loginRequest");
    EXPECT_EQ(ts::jsonRootKey("[1,2]"), "");
    EXPECT_EQ(ts::jsonRootKey("{broken"), "");
    EXPECT_EQ(ts::minifyJson("{ \"a\" : [ 1, 2 ] }"), R"({"a":[1,2]})");
    EXPECT_THROW(ts::minifyJson("{"), ts::CodecError);
    EXPECT_THROW(ts::fromHex("abc"), ts::CodecError);
    EXPECT_THROW(ts::fromHex("zz"), ts::CodecError);
}

}  // namespace
