/*
 * Drives the receiving side from raw bytes to delivered messages. Frames are built with a known
 * seed and fed through the rig in chunks; the protocol buffers them until a frame is whole,
 * decodes the body, picks a message by its root key and hands it to the subscribers, of which the
 * collector is one. The tests vary the cuts, sizes, flags and contents, and then check what was
 * delivered, what was logged and what stayed in the buffer. The seed and the acknowledged sequence
 * are static state shared between tests, so they are set before they are relied on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"
#include "net/messages/kresponse_message.h"
#include "net/messages/local_error.h"
#include "net/messages/town/login_response.h"
#include "net/protocol/protocol_error.h"
#include "net/protocol/session_state.h"
#include "net/wire/encryption.h"
#include "tests/net/receive_support.h"

namespace {

using namespace receivetest;
using KorvelinGameComm::BaseProtocol;
using KorvelinGameComm::BufferedProtocolMessage;
using KorvelinGameComm::Encryption;
using KorvelinGameComm::KResponseMessage;
using KorvelinGameComm::LocalError;
using KorvelinGameComm::SessionState;
using State = BufferedProtocolMessage::BufferedMessageStates;

// The frames are built with the same seed that SetUp gives to Encryption; with two different seeds
// the scrambled bodies would not decode.
constexpr std::uint32_t kSeed = 0x5A17C0DEu;
constexpr std::int32_t kLogin = 12;
constexpr std::int32_t kShop = 16;
constexpr std::int32_t kLocalError = 11;

class ReceivePath : public ::testing::Test {
  protected:
    // The seed is static, so it is set again before each test and does not depend on which test
    // ran before.
    void SetUp() override { Encryption::setSeed(kSeed); }
    // Declared before rig_, so the capture exists first and goes last, and lines written while the
    // rig is built or torn down are caught as well.
    engine::LogCapture log_{engine::LogLevel::Debug};
    ProtocolRig rig_;
};

// Three answers back to back: their results are 1, 2 and 3.
Bytes threeFrames() {
    return concat({jsonFrame(R"({"loginResponse":{"result":1,"nickname":"a"}})", kSeed),
                   jsonFrame(R"({"getShopResponse":{"result":2}})", kSeed),
                   jsonFrame(R"({"loginResponse":{"result":3,"email":"x@y"}})", kSeed)});
}

// The cuts come from a function and not from fixed numbers, because the frame lengths are known
// only once the stream is built. Lambdas without captures convert to this pointer type.
struct ChunkingCase {
    const char* name;
    // Cut points of the stream; the stream is cut before each offset.
    std::vector<std::size_t> (*cuts)(const Bytes& stream);
};

// Gives the offsets where one frame ends and the next begins, leaving out the end of the stream,
// so three frames give two offsets. The stream must hold at least one frame and only whole ones,
// as the loop reads two bytes at each position unchecked.
std::vector<std::size_t> frameBoundaries(const Bytes& s) {
    std::vector<std::size_t> cuts;
    std::size_t pos = 0;
    while (pos < s.size()) {
        // The size field is two bytes, low byte first, and does not count itself: the bytes 10 and
        // 0 mean a step of 12.
        pos += (s[pos] | (s[pos + 1] << 8)) + 2;
        cuts.push_back(pos);
    }
    cuts.pop_back();
    return cuts;
}

const ChunkingCase kChunkings[] = {
    {"AllInOneChunk", [](const Bytes&) { return std::vector<std::size_t>{}; }},
    {"OneFramePerChunk", frameBoundaries},
    {"InsideTheFirstSizeField", [](const Bytes&) { return std::vector<std::size_t>{1}; }},
    {"ThreeChunksOfTheFirstFrame",
     [](const Bytes& s) {
         const std::size_t first = frameBoundaries(s)[0];
         // The cuts fall inside the size field, a little after it, and one byte before the end of
         // the frame. The last chunk therefore brings the missing byte together with both later
         // frames.
         return std::vector<std::size_t>{1, 5, first - 1};
     }},
    {"NextSizeFieldSplitAcrossChunks",
     [](const Bytes& s) {
         const auto b = frameBoundaries(s);
         // Each cut lies one byte past a boundary, so a chunk finishes one frame and also brings
         // half of the next size field, which has to be kept until the other half arrives.
         return std::vector<std::size_t>{b[0] + 1, b[1] + 1};
     }},
    {"ByteByByte",
     [](const Bytes& s) {
         // A stream of n bytes has n - 1 places to cut, at 1 up to n - 1; the test adds the end
         // itself.
         std::vector<std::size_t> cuts(s.size() - 1);
         std::iota(cuts.begin(), cuts.end(), 1);
         return cuts;
     }},
    {"LastTwoBytesLate",
     [](const Bytes& s) {
         return std::vector<std::size_t>{s.size() - 2, s.size() - 1};
     }},
};

// ReceivePath is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in the Test base a second time.
class Reassembly : public ReceivePath, public ::testing::WithParamInterface<ChunkingCase> {};

TEST_P(Reassembly, DeliversEveryFrameInOrderWhenItsLastByteArrives) {
    const Bytes stream = threeFrames();
    const auto boundaries = frameBoundaries(stream);
    std::vector<std::size_t> cuts = GetParam().cuts(stream);
    // The end of the stream closes the last chunk, so a case without cuts still feeds everything
    // once.
    cuts.push_back(stream.size());
    std::size_t from = 0;
    for (const std::size_t to : cuts) {
        rig_.Feed(std::span(stream).subspan(from, to - from));
        from = to;
        // A frame is out exactly when all its bytes are in.
        const auto complete = static_cast<std::size_t>(
            std::count_if(boundaries.begin(), boundaries.end(), [&](auto b) { return b <= to; }) +
            (to == stream.size() ? 1 : 0));
        // The count must be right after every chunk, so a frame may come neither early nor late.
        // With a cut one byte past the first boundary, exactly one message is out.
        ASSERT_EQ(rig_.collector->Count(), complete) << "after " << to << " bytes";
        // The buffer may be empty only when the chunk ended on a frame's end; a single byte of the
        // next frame must already show in the state.
        EXPECT_EQ(rig_.protocol->BufferedData().GetState() == State::EMPTY,
                  std::find(cuts.begin(), cuts.end(), to) != cuts.end() &&
                      (to == stream.size() ||
                       std::find(boundaries.begin(), boundaries.end(), to) != boundaries.end()))
            << "after " << to << " bytes";
    }
    const auto messages = rig_.collector->Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(rig_.collector->Types(), (std::vector<std::int32_t>{kLogin, kShop, kLogin}));
    EXPECT_EQ(resultOf(messages[0]), 1);
    EXPECT_EQ(resultOf(messages[1]), 2);
    EXPECT_EQ(resultOf(messages[2]), 3);
    EXPECT_EQ(rig_.protocol->BufferedData().GetState(), State::EMPTY);
}

INSTANTIATE_TEST_SUITE_P(Chunkings, Reassembly, ::testing::ValuesIn(kChunkings),
                         [](const auto& info) { return std::string(info.param.name); });

// A JSON text of about `size` bytes that compresses badly.
std::string bulkyJson(std::size_t size, unsigned salt) {
    std::string filler;
    // The letters come from a fixed calculation and not from a random source, so a salt gives the
    // same text on every run. Unsigned overflow simply wraps and is meant to happen here.
    unsigned x = 2166136261u ^ salt;
    while (filler.size() < size) {
        x = x * 16777619u + 12345u;
        filler.push_back(static_cast<char>('a' + (x >> 24) % 26));
    }
    // The salt is also the result, so a test can tell from a delivered message which text it came
    // from.
    return R"({"loginResponse":{"result":)" + std::to_string(salt) + R"(,"nickname":")" + filler +
           "\"}}";
}

TEST_F(ReceivePath, BurstBeyond64KiBInOneChunk) {
    Bytes burst;
    for (unsigned i = 0; i < 50; ++i) {
        const Bytes f = jsonFrame(bulkyJson(2500, i), kSeed);
        burst.insert(burst.end(), f.begin(), f.end());
    }
    // Guards the premise: the frames are compressed, and if they came out smaller the test would
    // pass without crossing the 64 KiB mark.
    ASSERT_GT(burst.size(), 65536u);
    // As the transport would hand it over: one chunk, or reads of 4096 bytes.
    rig_.Feed(burst);
    // The same burst goes in a second time, cut without regard to frames. This works only if the
    // first pass left nothing in the buffer.
    for (std::size_t pos = 0; pos < burst.size(); pos += 4096) {
        rig_.Feed(std::span(burst).subspan(pos, std::min<std::size_t>(4096, burst.size() - pos)));
    }
    const auto messages = rig_.collector->Messages();
    ASSERT_EQ(messages.size(), 100u);
    for (unsigned i = 0; i < 100; ++i) {
        // Both passes are in one list, so message 50 is the first frame again and has the result
        // 0.
        EXPECT_EQ(resultOf(messages[i]), static_cast<std::int32_t>(i % 50));
    }
    EXPECT_EQ(rig_.protocol->BufferedData().GetState(), State::EMPTY);
}

TEST_F(ReceivePath, FrameAtTheSizeLimitSplitAcrossReadsAndFollowedByAnother) {
    // Uncompressed and plain, the body fills the size field to its 65535 maximum.
    std::string json = bulkyJson(65527 - 60, 7);
    // The spaces go before the two closing braces, after the nickname's closing quote, so they
    // lengthen the text but not the value. The filler is 60 short of the target: 44 characters of
    // JSON surround it and 16 spaces fill the rest. With more than 60 around it, the subtraction
    // would wrap to a huge length.
    json.insert(json.size() - 2, std::string(65527 - json.size(), ' '));
    ASSERT_EQ(json.size(), 65527u);
    FrameSpec plain;
    plain.compress = false;
    plain.scramble = false;
    const Bytes big = jsonFrame(json, kSeed, plain);
    // Two bytes of size field, 8 of header and 65527 of body make 65537; the field counts only the
    // last two parts, which is its maximum of 65535.
    ASSERT_EQ(big.size(), 65537u);
    ASSERT_EQ(big[0] | (big[1] << 8), 65535);
    // A small frame on each side shows that the big one starts away from offset 0 and that its end
    // is found exactly.
    const Bytes stream = concat({jsonFrame(R"({"getShopResponse":{"result":5}})", kSeed), big,
                                 jsonFrame(R"({"getShopResponse":{"result":6}})", kSeed)});
    for (std::size_t pos = 0; pos < stream.size(); pos += 4096) {
        rig_.Feed(std::span(stream).subspan(pos, std::min<std::size_t>(4096, stream.size() - pos)));
    }
    const auto messages = rig_.collector->Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(resultOf(messages[0]), 5);
    EXPECT_EQ(resultOf(messages[1]), 7);
    EXPECT_EQ(resultOf(messages[2]), 6);
    const auto login = std::dynamic_pointer_cast<
        const KorvelinGameComm::protocol::messages::generic::login::KLoginResponse>(messages[1]);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->Nickname->size(), 65527u - 60u);  // the filler; the padding is outside it
}

TEST_F(ReceivePath, EveryFlagCombinationIsDecoded) {
    // The flags are independent, so all four pairs are sent, and each must give the same message.
    for (const bool compress : {false, true}) {
        for (const bool scramble : {false, true}) {
            FrameSpec spec;
            spec.compress = compress;
            spec.scramble = scramble;
            rig_.Feed(
                jsonFrame(R"({"getShopResponse":{"result":9,"errorMessage":"e"}})", kSeed, spec));
        }
    }
    const auto messages = rig_.collector->Messages();
    ASSERT_EQ(messages.size(), 4u);
    for (const auto& m : messages) {
        EXPECT_EQ(m->MESSAGETYPE, kShop);
        EXPECT_EQ(resultOf(m), 9);
        EXPECT_EQ(std::dynamic_pointer_cast<const KResponseMessage>(m)->ErrorMessage, "e");
    }
}

TEST_F(ReceivePath, AckedSequenceFollowsEveryFrameButAResumeAnswer) {
    // The sequence is static, so a value left by another test could otherwise pass for the one
    // expected here.
    SessionState::SetAckedSequence(0);
    FrameSpec spec;
    spec.sequence = 321;
    spec.acked = 17;
    rig_.Feed(jsonFrame(R"({"getShopResponse":{}})", kSeed, spec));
    // The frame's own sequence becomes the one to acknowledge, while its acked field is kept as
    // the remote sequence; different numbers show that the two are not swapped.
    EXPECT_EQ(BaseProtocol::GetACKdSequence(), 321);
    EXPECT_EQ(rig_.protocol->RemoteSequence(), 17);

    const Bytes resume = testsupport::resumeAnswerBody(4);
    rig_.Feed(plainFrame(8, resume, 999));
    // The resume answer carries 999 and must leave 321 in place, although the message itself is
    // still delivered.
    EXPECT_EQ(BaseProtocol::GetACKdSequence(), 321);
    ASSERT_EQ(rig_.collector->Types().back(), 8);

    // The largest 16-bit sequence must come back as 65535 and not as a negative number; an empty
    // body does not stop it from being taken over.
    rig_.Feed(plainFrame(5, {}, 65535));
    EXPECT_EQ(BaseProtocol::GetACKdSequence(), 65535);
}

struct DispatchCase {
    const char* json;
    std::int32_t type;
    std::int32_t result;  // of the response, when type is a response
};

// The order in the text does not decide: log-in, number 12, wins in the second row although it
// comes second. A null value does not count as a message, so the shop answer wins in the third
// row. Names are case-sensitive, and a root that is no object gives the local error.
const DispatchCase kDispatch[] = {
    {R"({"loginResponse":{"result":0}})", kLogin, 0},
    {R"({"getUserMapResponse":{"result":4},"loginResponse":{"result":5}})", kLogin, 5},
    {R"({"loginResponse":null,"getShopResponse":{"result":"7"}})", kShop, 7},
    {R"({"getShopResponse":{"result":3},"unknownThing":{}})", kShop, 3},
    {R"({"localError":{}})", kLocalError, 0},
    {R"({"testMessageResponse":{"result":0}})", kLocalError, 0},
    {R"({"testMessageResponse2":{}})", kLocalError, 0},
    {R"({"noSuchMessage":{"result":0}})", kLocalError, 0},
    {R"({"LoginResponse":{"result":0}})", kLocalError, 0},
    {R"({"loginResponse":null})", kLocalError, 0},
    {R"({})", kLocalError, 0},
    {R"([{"loginResponse":{}}])", kLocalError, 0},
    {R"("loginResponse")", kLocalError, 0},
    {R"(42)", kLocalError, 0},
};

class Dispatch : public ReceivePath, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(Dispatch, RootKeyOfLowestValueWinsAndTheRestIsALocalError) {
    rig_.Feed(jsonFrame(GetParam().json, kSeed));
    // Each text gives exactly one message: a second known key adds none, and an unknown text is
    // answered and not dropped.
    const auto messages = rig_.collector->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->MESSAGETYPE, GetParam().type);
    if (GetParam().type == kLocalError) {
        const auto error = std::dynamic_pointer_cast<const LocalError>(messages[0]);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(static_cast<int>(error->errorCode), 1);
        EXPECT_EQ(error->errorDescription, "Unknown message from the server!");
    } else {
        EXPECT_EQ(resultOf(messages[0]), GetParam().result);
    }
    // The raw text is not kept on the message, whether it is a response or a local error.
    EXPECT_TRUE(messages[0]->MessageJSONString.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, Dispatch, ::testing::ValuesIn(kDispatch));

TEST_F(ReceivePath, InvalidUtf8IsDeliveredWithReplacementCharacters) {
    // \xF6 is no valid UTF-8 here, as no continuation byte follows it. That one byte is replaced
    // and the letters around it stay, so the message is not refused.
    rig_.Feed(jsonFrame("{\"loginResponse\":{\"result\":0,\"nickname\":\"K\xF6nig\"}}", kSeed));
    const auto messages = rig_.collector->Messages();
    ASSERT_EQ(messages.size(), 1u);
    const auto login = std::dynamic_pointer_cast<
        const KorvelinGameComm::protocol::messages::generic::login::KLoginResponse>(messages[0]);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->Nickname, "K\xEF\xBF\xBDnig");
}

struct BadFrameCase {
    const char* name;
    Bytes (*make)();
};

Bytes truncatedZlib() {
    const std::string json = R"({"getShopResponse":{"result":0}})";
    Bytes deflated = testsupport::deflateBytes(toBytes(json));
    // Cutting the last three bytes leaves a stream that starts well but never reaches its end, so
    // the fault shows only during unpacking.
    deflated.resize(deflated.size() - 3);
    testsupport::FrameHeader header;
    header.compression = 1;
    return testsupport::buildFrame(header, deflated);
}
Bytes notZlibButFlagged() {
    testsupport::FrameHeader header;
    header.compression = 1;
    return testsupport::buildFrame(header, toBytes(R"({"getShopResponse":{}})"));
}
Bytes typeN(std::uint16_t type) {
    return plainFrame(type, toBytes("abc"));
}
Bytes sizeBelowHeader() {
    Bytes f = plainFrame(5, {});
    // The field must cover at least the 8 header bytes, so 5 can never be a valid size.
    f[0] = 5;  // size field 5, followed by what would be its header
    return f;
}
Bytes noJson() {
    // The outer brace is missing, so the frame and its decoding are sound and only the JSON parse
    // fails.
    return jsonFrame(R"({"getShopResponse":{"result":0})", kSeed);
}
Bytes emptyGeneric() {
    return plainFrame(0, {});
}
Bytes shortCreateSession() {
    const Bytes full = testsupport::createSessionAnswerBody(0, 77, "tok");
    // Four bytes are too few for the answer, so its body parser has to notice the end and not read
    // on.
    return plainFrame(2, std::span(full).first(4));
}

const BadFrameCase kBadFrames[] = {
    {"TruncatedZlib", truncatedZlib},          {"CompressedFlagOnPlainText", notZlibButFlagged},
    {"Type1", [] { return typeN(1); }},        {"Type3", [] { return typeN(3); }},
    {"Type6", [] { return typeN(6); }},        {"Type7", [] { return typeN(7); }},
    {"Type9", [] { return typeN(9); }},        {"Type65535", [] { return typeN(65535); }},
    {"SizeFieldBelowHeader", sizeBelowHeader}, {"TextThatIsNoJson", noJson},
    {"EmptyJsonFrame", emptyGeneric},          {"ShortCreateSessionAnswer", shortCreateSession},
};

class BadFrame : public ReceivePath, public ::testing::WithParamInterface<BadFrameCase> {};

TEST_P(BadFrame, EndsTheChunkAfterDeliveringWhatCameBefore) {
    // The bad frame sits between two good ones: the first must already be delivered when the
    // exception leaves Feed, and the last is given up with the rest of the chunk.
    const Bytes chunk =
        concat({jsonFrame(R"({"getShopResponse":{"result":1}})", kSeed), GetParam().make(),
                jsonFrame(R"({"getShopResponse":{"result":2}})", kSeed)});
    // The kind of exception depends on the row: an unknown type is an invalid_argument, while a
    // text that is no JSON is a ProtocolError.
    EXPECT_ANY_THROW(rig_.Feed(chunk));
    const auto messages = rig_.collector->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(resultOf(messages[0]), 1);
    // Nothing of the failed chunk may stay behind, or the next chunk would be read from the middle
    // of a frame.
    EXPECT_EQ(rig_.protocol->BufferedData().GetState(), State::EMPTY);
}

INSTANTIATE_TEST_SUITE_P(Table, BadFrame, ::testing::ValuesIn(kBadFrames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceivePath, UnknownFrameTypeIsAnArgumentErrorWithItsWarning) {
    EXPECT_THROW(rig_.Feed(typeN(3)), std::invalid_argument);
    EXPECT_TRUE(log_.contains("Unknown message type 3"));
}

TEST_F(ReceivePath, SizeFieldBelowHeaderIsRefusedAlsoWhenItArrivesByteByByte) {
    const Bytes f = sizeBelowHeader();
    // One byte is only half the size field, so nothing can be judged yet and no exception may
    // come.
    rig_.Feed(std::span(f).first(1));
    // The second byte completes the field, and the refusal comes at once, without waiting for a
    // header.
    EXPECT_THROW(rig_.Feed(std::span(f).subspan(1, 1)), KorvelinGameComm::ProtocolError);
}

TEST_F(ReceivePath, AThrowingHandlerIsContainedAndTheNextMessageStillArrives) {
    int calls = 0;
    // The counter is declared before the connection, so it outlives the subscription that refers
    // to it.
    const engine::Connection second =
        rig_.protocol->SubscribeProtocolMessageReceived([&calls](const auto&) {
            if (++calls == 1) {
                throw std::runtime_error("handler broke");
            }
        });
    EXPECT_NO_THROW(rig_.Feed(threeFrames()));
    // Three calls mean that the handler stayed subscribed after its own exception and that the
    // later frames of the same chunk were still processed.
    EXPECT_EQ(calls, 3);
    // The first subscriber saw all three, the failure was written.
    EXPECT_EQ(rig_.collector->Count(), 3u);
    EXPECT_TRUE(log_.contains("handler broke"));
}

TEST_F(ReceivePath, NoSubscriberDropsMessagesQuietly) {
    // The rig already has a collector subscribed, so a separate protocol is needed to have no
    // subscriber at all.
    auto protocol = KorvelinGameComm::BaseProtocol::Create(std::make_unique<FakeTransport>());
    EXPECT_NO_THROW(protocol->ProcessMessage(threeFrames()));
    protocol->CloseConnection();
}

TEST_F(ReceivePath, ReceivedMessageLineBlanksEveryPasswordFromTheParsedTree) {
    rig_.Feed(jsonFrame(
        R"({"loginResponse":{"result":0,"password":"s3cret","nickname":"n",
            "nested":{"password":"deep2","list":[{"password":"deep3"},{"pass\u0077ord":"esc4"}]},
            "passwords":"kept"}})",
        kSeed));
    ASSERT_EQ(rig_.collector->Count(), 1u);
    std::string line;
    for (const auto& l : log_.lines()) {
        if (l.text.rfind("message to string: ", 0) == 0) {
            line = l.text;
        }
    }
    // Without this check an absent line would let the searches below succeed, since nothing is
    // ever found in an empty string.
    ASSERT_FALSE(line.empty());
    for (const char* secret : {"s3cret", "deep2", "deep3", "esc4"}) {
        EXPECT_EQ(line.find(secret), std::string::npos) << secret;
    }
    EXPECT_NE(line.find(R"("password":"")"), std::string::npos);
    EXPECT_NE(line.find(R"("passwords":"kept")"), std::string::npos);
    EXPECT_NE(line.find(R"("nickname":"n")"), std::string::npos);
}

TEST_F(ReceivePath, UnreadableTextIsLoggedByItsLengthOnly) {
    // The braces are left open, so there is no parsed tree to blank the value in, and the log may
    // therefore give only the length.
    const std::string text = R"({"loginResponse":{"password":"leaked")";
    EXPECT_THROW(rig_.Feed(jsonFrame(text, kSeed)), KorvelinGameComm::ProtocolError);
    EXPECT_FALSE(log_.contains("leaked"));
    EXPECT_TRUE(log_.contains(std::to_string(text.size())));
}

TEST(BufferedProtocolMessage, RemoverangeRefusesWhatTheExtractionNeverAsks) {
    BufferedProtocolMessage buffer;
    // The first two bytes are a size field of 4, the next four are the frame, and the 9 already
    // belongs to a following one.
    const Bytes bytes{4, 0, 1, 2, 3, 4, 9};
    buffer.AppendData(bytes);
    EXPECT_EQ(buffer.GetState(), State::FULL);
    EXPECT_EQ(buffer.GetLastReadSize(), 4u);
    EXPECT_THROW(buffer.Removerange(-1, 4), std::out_of_range);
    // The size field is not part of the count, so five bytes are held and an end of 6 lies
    // outside. The arguments are a start and an end, which is why 3 and 2 are refused below as the
    // wrong way round.
    EXPECT_THROW(buffer.Removerange(0, 6), std::out_of_range);
    EXPECT_THROW(buffer.Removerange(3, 2), std::invalid_argument);
    buffer.Removerange(0, 4);
    EXPECT_EQ(buffer.GetByteCount(), 1u);
    // The one byte left is half a size field: not a frame yet, but not nothing either.
    EXPECT_EQ(buffer.GetState(), State::PARTIAL);
    buffer.ClearMessageData();
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(buffer.GetState(), State::EMPTY);
}

}  // namespace
