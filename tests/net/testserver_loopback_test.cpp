// The test game server over a real loopback socket, driven by a bare socket client that uses
// only the server's own codec: session answers, scripted answers, chunked and coalesced writes,
// closes and resets, and a session that outlives its connection.
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/raw_client.h"
#include "tests/support/test_game_server.h"

namespace ts = testsupport;
using namespace std::chrono_literals;

namespace {

// Exercises the test game server end to end: a raw client connects, opens a session and exchanges
// frames, and the tests compare what it reads with what the server recorded. The fixture fixes
// session id and token before the server starts, so seeds and answer bytes can be worked out
// beforehand. Scripts set with onRequest decide the answer by the root key of the request's JSON.
// Since TCP keeps order, a later answer often serves as proof that an earlier frame was handled or
// left unanswered.
constexpr auto kLoopbackWait = 2000ms;

using ts::RawClient;
using End = ts::ReadEnd;

// The seed of a successful session, failing the test when there was none.
std::uint32_t sessionSeed(RawClient& client) {
    const auto seed = client.createSession();
    // ASSERT_TRUE needs a void function, so this one records the failure and goes on with seed 0;
    // the calling test keeps running.
    EXPECT_TRUE(seed) << "no create-session answer";
    return seed.value_or(0);
}

// Starts a server with a known session for each test. The id 4711 is 0x1267, which appears on the
// wire as 67 12 00 00, and the token has 14 characters, hence the length 0e 00 in the bytes below.
class TestServerLoopback : public ::testing::Test {
  protected:
    void SetUp() override {
        ts::SessionScript session;
        session.sessionId = 4711;
        session.token = "loopback-token";
        server.setSession(session);
        server.start();
        ASSERT_NE(server.port(), 0);
    }

    ts::TestGameServer server;
};

TEST_F(TestServerLoopback, SessionAnswerAndScrambledCompressedExchange) {
    server.onRequest("loginRequest", R"({"loginResponse":{"result":0}})");
    RawClient client(server.port());
    ASSERT_TRUE(client.connected());

    // Built by hand to check the raw exchange. The header fields are size, compression,
    // scrambling, sequence, acked sequence and type; buildFrame fills in the size, so 0 is passed.
    // The body's second four-byte field is the protocol, 2.
    ASSERT_TRUE(client.send(
        ts::buildFrame({0, 0, 0, 1, 0, 1}, ts::fromHex("00000000 02000000 0100 0100"))));
    auto answer = client.readFrame();
    ASSERT_TRUE(answer);
    const auto header = ts::decodeHeader(*answer);
    EXPECT_EQ(header.type, 2);
    EXPECT_EQ(header.compression, 0);
    EXPECT_EQ(header.scrambling, 0);
    EXPECT_EQ(header.ackedSequence, 1);
    // Result byte 0, the session id in four bytes, the token length in two, then the token itself.
    // It goes out unscrambled because the client learns the seed from this very token.
    EXPECT_EQ(ts::toHex(std::span(*answer).subspan(ts::kHeaderSize)),
              "00"
              "67120000"
              "0e00" +
                  ts::toHex(ts::Bytes{'l', 'o', 'o', 'p', 'b', 'a', 'c', 'k', '-', 't', 'o', 'k',
                                      'e', 'n'}));
    const std::uint32_t seed = ts::tokenSeed("loopback-token");
    EXPECT_EQ(server.seed(), seed);

    client.sendJson(R"({"loginRequest":{"mail":"m@x"}})", seed, 2);
    EXPECT_EQ(client.readJson(seed), R"({"loginResponse":{"result":0}})");

    auto login = server.waitForRequest("loginRequest", kLoopbackWait);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->header.compression, 1);
    EXPECT_EQ(login->header.scrambling, 1);
    EXPECT_EQ(login->header.sequence, 2);
    EXPECT_EQ(login->json, R"({"loginRequest":{"mail":"m@x"}})");
    EXPECT_EQ(login->connection, 1);
    const auto all = server.frames();
    // The create-session request is recorded too, at index 0, ahead of the login.
    ASSERT_EQ(all.size(), 2u);
    ASSERT_TRUE(all[0].createSession);
    EXPECT_EQ(all[0].createSession->protocol, 2);
}

TEST_F(TestServerLoopback, RepeatedBodiesAreDecodedAsTheirOwnFlagsSay) {
    // The same body bytes again and again, under the same and under other flags: each frame is
    // read as its own header says, whatever the frame before it held.
    RawClient client(server.port());
    ASSERT_TRUE(client.connected());
    const std::uint32_t seed = sessionSeed(client);
    const std::string json = R"({"loginRequest":{"mail":"m@x"}})";
    // Compressed and then scrambled once, so the same bytes can be sent under flags that do not
    // fit them.
    const ts::Bytes coded = ts::encodeBody(ts::Bytes(json.begin(), json.end()), true, true, seed);
    struct Case {
        std::uint8_t compression, scrambling;
        bool readable;
    };
    // With 0,0 the scrambled bytes are taken for JSON, and with 1,0 they are inflated without
    // unscrambling; both fail. The last case shows that the right flags still work after those
    // failures.
    const Case cases[] = {{1, 1, true}, {1, 1, true}, {0, 0, false}, {1, 0, false}, {1, 1, true}};
    std::uint16_t sequence = 2;
    for (const Case& c : cases) {
        ASSERT_TRUE(
            client.send(ts::buildFrame({0, c.compression, c.scrambling, sequence++, 0, 0}, coded)));
    }
    // Frame indexes start at 0 with the create-session request, so the five cases are frames 1 to
    // 5. No answer is scripted here, so the test waits for the last index; the earlier frames are
    // then recorded as well.
    const std::size_t last = std::size(cases);  // after the create-session request
    ASSERT_TRUE(server.waitForFrame([last](const ts::ReceivedFrame& f) { return f.index == last; },
                                    kLoopbackWait));
    const auto frames = server.frames();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& frame = frames[1 + i];
        if (cases[i].readable) {
            EXPECT_EQ(frame.json, json) << i;
            EXPECT_EQ(frame.rootKey, "loginRequest") << i;
            EXPECT_TRUE(frame.error.empty()) << i;
        } else {
            EXPECT_FALSE(frame.error.empty()) << i;
            EXPECT_TRUE(frame.rootKey.empty()) << i;
        }
    }
}

TEST_F(TestServerLoopback, PingsAreAnsweredUnlessSwitchedOff) {
    server.onRequest("echoRequest", R"({"echoResponse":{}})");
    RawClient client(server.port());
    const std::uint32_t seed = sessionSeed(client);
    // Type 4 is a ping and 5 its answer. A ping has no body, so neither flag is set.
    ASSERT_TRUE(client.send(ts::buildFrame({0, 0, 0, 2, 0, 4}, {})));
    auto pong = client.readFrame();
    ASSERT_TRUE(pong);
    EXPECT_EQ(ts::decodeHeader(*pong).type, 5);
    EXPECT_EQ(ts::decodeHeader(*pong).ackedSequence, 2);

    server.setAnswerPings(false);
    ASSERT_TRUE(client.send(ts::buildFrame({0, 0, 0, 3, 0, 4}, {})));
    // Sent after the ping on the same connection, so an answer to the ping would have to be read
    // first and readJson would not give the echo.
    client.sendJson(R"({"echoRequest":{}})", seed, 4);
    // The next frame is the answer to the request: the ping went unanswered.
    EXPECT_EQ(client.readJson(seed), R"({"echoResponse":{}})");

    ASSERT_TRUE(server.sendPing());
    auto ping = client.readFrame();
    ASSERT_TRUE(ping);
    EXPECT_EQ(ts::decodeHeader(*ping).type, 4);
}

TEST_F(TestServerLoopback, AnswersComeInOrderAndTheLastRepeatsOrNot) {
    std::vector<ts::Reply> replies(2);
    replies[0].json = R"({"aResponse":{"n":1}})";
    replies[1].json = R"({"aResponse":{"n":2}})";
    // The last argument says whether the final reply repeats once the list is used up. With true,
    // a third aRequest gets n=2 again; with false, a second bRequest gets nothing.
    server.onRequest("aRequest", replies, true);
    server.onRequest("bRequest", {ts::Reply::answer(R"({"bResponse":{}})")}, false);
    RawClient client(server.port());
    const std::uint32_t seed = sessionSeed(client);
    std::uint16_t seq = 2;
    for (const char* expected :
         {R"({"aResponse":{"n":1}})", R"({"aResponse":{"n":2}})", R"({"aResponse":{"n":2}})"}) {
        client.sendJson(R"({"aRequest":{}})", seed, seq++);
        EXPECT_EQ(client.readJson(seed), expected);
    }
    client.sendJson(R"({"bRequest":{}})", seed, seq++);
    EXPECT_EQ(client.readJson(seed), R"({"bResponse":{}})");
    client.sendJson(R"({"bRequest":{}})", seed, seq++);
    client.sendJson(R"({"aRequest":{}})", seed, seq++);
    // The second bRequest got nothing, so the next frame answers the aRequest.
    EXPECT_EQ(client.readJson(seed), R"({"aResponse":{"n":2}})");
    // Requests are recorded whether or not a reply was left for them.
    EXPECT_EQ(server.requests("bRequest").size(), 2u);
}

TEST_F(TestServerLoopback, NotificationsFollowTheAnswerSeparatelyOrInOneWrite) {
    for (bool coalesce : {false, true}) {
        ts::Reply reply = ts::Reply::answer(R"({"xResponse":{}})");
        reply.notifications = {R"({"noteOne":{}})", R"({"noteTwo":{}})"};
        reply.coalesce = coalesce;
        // Scripting the same key again in the second pass puts the coalesced reply in place of the
        // first one.
        server.onRequest("xRequest", {reply});
        RawClient client(server.port());
        const std::uint32_t seed = sessionSeed(client);
        client.sendJson(R"({"xRequest":{}})", seed, 2);
        if (coalesce) {
            // All three frames arrive from one write: the first read holds them all.
            ts::Bytes chunk;
            ASSERT_EQ(client.readOnce(chunk), End::Data);
            ts::FrameSplitter splitter;
            splitter.append(chunk);
            int frames = 0;
            while (splitter.next())
                ++frames;
            EXPECT_EQ(frames, 3);
            EXPECT_EQ(splitter.buffered(), 0u);
        } else {
            EXPECT_EQ(client.readJson(seed), R"({"xResponse":{}})");
            EXPECT_EQ(client.readJson(seed), R"({"noteOne":{}})");
            EXPECT_EQ(client.readJson(seed), R"({"noteTwo":{}})");
        }
        // Ends this pass's connection before the next pass opens its own.
        server.closeClient();
    }
}

TEST_F(TestServerLoopback, ChunkedWritesArriveInPiecesAndCoalescedFramesInOne) {
    RawClient client(server.port());
    const std::uint32_t seed = sessionSeed(client);
    ts::SendOptions options;
    options.chunking = {{3, 20}, 20ms};
    // The pieces are written with pauses between them, so sending runs on a thread of its own
    // while the client reads and joins them into one frame.
    std::thread sender([&] {
        EXPECT_TRUE(server.sendJson(R"({"pieceNotification":{"v":"0123456789"}})", options));
    });
    EXPECT_EQ(client.readJson(seed), R"({"pieceNotification":{"v":"0123456789"}})");
    sender.join();
    EXPECT_GE(client.reads(), 3);  // the session answer plus at least two pieces

    // jsonFrame builds a frame and takes its sequence number without sending it. Frames must
    // therefore be sent in the order they were built for the numbers to rise on the wire.
    const ts::Bytes first = server.jsonFrame(R"({"one":{}})");
    const ts::Bytes second = server.jsonFrame(R"({"two":{}})", ts::SendOptions::plain());
    ASSERT_TRUE(server.sendCoalesced({first, second}));
    ts::Bytes chunk;
    ASSERT_EQ(client.readOnce(chunk), End::Data);
    ts::Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    // Comparing the raw bytes of a single read shows both that the frames came together and that
    // nothing was put between them.
    EXPECT_EQ(chunk, both);
    EXPECT_EQ(ts::decodeHeader(second).sequence, ts::decodeHeader(first).sequence + 1);
}

TEST_F(TestServerLoopback, FaultsEndTheConnectionTheWayTheyShould) {
    struct Case {
        const char* name;
        ts::Fault fault;
        End end;
        bool someBytes;  // part of the answer arrives before the end
    };
    const Case cases[] = {
        {"drop", ts::Fault::Drop, End::Closed, false},
        {"reset", ts::Fault::Reset, End::Reset, false},
        {"close mid-frame", ts::Fault::CloseMidFrame, End::Closed, true},
    };
    // The server's connection count runs on across the cases, so they wait for 1, 2 and 3 in turn.
    int connections = 0;
    for (const auto& c : cases) {
        const ts::Reply reply =
            ts::Reply::failing(c.fault, R"({"faultResponse":{"padding":"0123456789abcdef"}})");
        server.onRequest("faultRequest", {reply});
        RawClient client(server.port());
        ASSERT_TRUE(server.waitForConnections(++connections, kLoopbackWait));
        const std::uint32_t seed = sessionSeed(client);
        client.sendJson(R"({"faultRequest":{}})", seed, 2);
        ts::Bytes got;
        // An orderly close and a reset are told apart here: Drop and CloseMidFrame must end as
        // Closed, Reset as Reset.
        EXPECT_EQ(client.readToEnd(got), c.end) << c.name;
        EXPECT_EQ(!got.empty(), c.someBytes) << c.name;
        if (c.someBytes) {
            // The size field leaves out its own two bytes, so a whole frame is size + 2 long.
            // Fewer bytes mean that it was cut off.
            EXPECT_LT(got.size(), std::size_t(ts::getU16(got, 0)) + 2) << c.name;
        }
        EXPECT_TRUE(server.waitForDisconnect(kLoopbackWait)) << c.name;
    }
}

TEST_F(TestServerLoopback, TruncatedAndSilentAnswersKeepTheConnection) {
    server.onRequest("tRequest", {ts::Reply::failing(ts::Fault::Truncate, R"({"tResponse":{}})")});
    server.onRequest("sRequest", {ts::Reply::failing(ts::Fault::Silent)});
    RawClient client(server.port());
    const std::uint32_t seed = sessionSeed(client);
    // The silent request goes first, so the first bytes to arrive belong to the truncated answer.
    client.sendJson(R"({"sRequest":{}})", seed, 2);
    client.sendJson(R"({"tRequest":{}})", seed, 3);
    ts::Bytes got;
    EXPECT_EQ(client.readOnce(got), End::Data);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.size(), std::size_t(ts::getU16(got, 0)) + 1);  // one byte short
    // Timeout rather than Closed: the missing byte never comes, yet the connection stays open.
    EXPECT_EQ(client.readOnce(got, 50ms), End::Timeout);
    EXPECT_TRUE(server.clientConnected());
}

TEST_F(TestServerLoopback, CloseAndResetFromTheTestAndTheSessionCarriesOver) {
    {
        RawClient client(server.port());
        sessionSeed(client);
        ASSERT_TRUE(server.waitForConnections(1, kLoopbackWait));
        // Waiting for the connection first makes sure that there is a client to reset.
        server.resetClient();
        EXPECT_FALSE(server.clientConnected());
        ts::Bytes got;
        EXPECT_EQ(client.readToEnd(got), End::Reset);
    }
    // Starts from the current script, so the session id stays 4711 while the resume result and the
    // token change.
    ts::SessionScript session = server.session();
    session.resumeResult = 0;
    session.token = "a-newer-token";  // only a new create-session answer would use it
    server.setSession(session);
    {
        RawClient client(server.port());
        // The resume body: id 4711 in four bytes, then the token length 14 in two, with the token
        // appended below. It goes out as type 7 and is answered by type 8, whose body is the
        // result byte alone.
        ts::Bytes resume = ts::fromHex("6712 0000 0e00");
        const std::string token = "loopback-token";
        resume.insert(resume.end(), token.begin(), token.end());
        ASSERT_TRUE(client.send(ts::buildFrame({0, 0, 0, 0, 1, 7}, resume)));
        auto answer = client.readFrame();
        ASSERT_TRUE(answer);
        EXPECT_EQ(ts::decodeHeader(*answer).type, 8);
        EXPECT_EQ(ts::toHex(std::span(*answer).subspan(ts::kHeaderSize)), "00");
        // The seed still comes from the token handed out on the first connection, not from the
        // newer one in the script.
        EXPECT_EQ(server.seed(), ts::tokenSeed("loopback-token"));

        auto recorded = server.waitForType(7, kLoopbackWait);
        ASSERT_TRUE(recorded && recorded->resume);
        EXPECT_EQ(recorded->connection, 2);
        EXPECT_EQ(recorded->resume->sessionId, 4711);
        EXPECT_EQ(recorded->resume->token, token);

        server.closeClient();
        ts::Bytes got;
        EXPECT_EQ(client.readToEnd(got), End::Closed);
    }
    // The connection that was reset counts as well.
    EXPECT_EQ(server.connectionCount(), 2);
}

TEST_F(TestServerLoopback, UndecodableFramesAreRecordedAndNotAnswered) {
    server.onRequest("okRequest", R"({"okResponse":{}})");
    RawClient client(server.port());
    const std::uint32_t seed = sessionSeed(client);
    ASSERT_TRUE(client.send(ts::buildFrame(
        {0, 1, 0, 2, 0, 0}, ts::fromHex("deadbeef"))));     // flagged compressed, is not
    // Size 3 makes a frame of five bytes, too short for the ten-byte header. It is still split off
    // whole, so the request after it starts in the right place.
    ASSERT_TRUE(client.send(ts::fromHex("0300 0000 00")));  // size below 8
    client.sendJson(R"({"okRequest":{}})", seed, 3);
    EXPECT_EQ(client.readJson(seed), R"({"okResponse":{}})");
    const auto all = server.frames();
    // Create-session, the false compressed body, the short frame and okRequest, in the order they
    // were sent.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_FALSE(all[1].error.empty());
    EXPECT_EQ(all[1].header.compression, 1);
    EXPECT_FALSE(all[2].error.empty());
    EXPECT_EQ(all[2].raw.size(), 5u);
    EXPECT_TRUE(all[3].error.empty());
}

TEST_F(TestServerLoopback, SilentServerRecordsButAnswersNothing) {
    // Set before the client connects, so the create-session request already goes unanswered.
    server.setSilent(true);
    RawClient client(server.port());
    ASSERT_TRUE(client.send(
        ts::buildFrame({0, 0, 0, 1, 0, 1}, ts::fromHex("00000000 02000000 0100 0100"))));
    ASSERT_TRUE(client.send(ts::buildFrame({0, 0, 0, 2, 0, 4}, {})));
    // The ping was sent last, so once it is recorded the create-session request has been read too,
    // and the quiet checked next is not just a server that has yet to read.
    ASSERT_TRUE(server.waitForType(4, kLoopbackWait));
    ts::Bytes got;
    EXPECT_EQ(client.readOnce(got, 50ms), End::Timeout);
    // No session was opened, although the request for one arrived.
    EXPECT_EQ(server.seed(), 0u);
}

TEST_F(TestServerLoopback, WaitingForAFrameThatNeverComesTimesOut) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(server.waitForRequest("neverRequest", 30ms));
    // Checks that the wait lasted its full time and did not give up early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
    EXPECT_FALSE(server.sendJson(R"({"x":{}})"));  // no client yet
}

}  // namespace

namespace {

TEST_F(TestServerLoopback, PingsOfItsOwnOnceInSessionAndEverySentFrameIsNumbered) {
    ts::SessionScript session = server.session();
    session.pingEvery = 15ms;
    server.setSession(session);
    RawClient client(server.port());
    ASSERT_TRUE(server.waitForConnections(1, kLoopbackWait));
    ts::Bytes nothing;
    // 40 ms is more than two ping intervals of 15 ms, so pings sent before the session would show
    // up here.
    EXPECT_EQ(client.readOnce(nothing, 40ms), End::Timeout);  // no session yet, no pings
    // The request carries sequence 5 instead of 1, which gives the acked sequence below a value
    // that cannot be mistaken for a default.
    ASSERT_TRUE(client.createSession(5));
    for (int i = 0; i < 2; ++i) {
        auto ping = client.readFrame();
        ASSERT_TRUE(ping);
        EXPECT_EQ(ts::decodeHeader(*ping).type, 4);
    }
    server.closeClient();
    const auto sent = server.sent();
    // The session answer and two pings at least; more pings may have gone out before the close.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0].header.type, 2);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        // The session answer has number 1 and the pings follow with 2, 3 and so on: one counter
        // serves both kinds of frame.
        EXPECT_EQ(sent[i].header.sequence, i + 1);
        EXPECT_EQ(sent[i].header.ackedSequence, 5);  // the last sequence the client sent
        EXPECT_EQ(sent[i].connection, 1);
    }
}

}  // namespace

namespace {

TEST_F(TestServerLoopback, AClosedConnectionTakesWhatTheClientStillSends) {
    server.onRequest("byeRequest", {ts::Reply::failing(ts::Fault::Drop)});
    RawClient client(server.port());
    const std::uint32_t seed = sessionSeed(client);
    ASSERT_TRUE(client.sendJson(R"({"byeRequest":{}})", seed, 2));
    ts::Bytes rest;
    EXPECT_EQ(client.readToEnd(rest), End::Closed);
    // A client that has not noticed the close yet may still write (a ping, say). The server
    // half-closed and keeps reading until the client closes, so those writes do not provoke a
    // reset and the client sees an orderly close rather than a failed send.
    const ts::Bytes ping = ts::buildFrame({0, 0, 0, 3, 0, 4}, {});
    EXPECT_TRUE(client.send(ping));
    // Gives a reset time to come back. On TCP the first write after the peer has fully closed can
    // still succeed, and it is a later one that fails, which is why the ping is sent twice.
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(client.send(ping));
    // A new client is served while the old socket drains.
    RawClient next(server.port());
    EXPECT_TRUE(next.createSession());
}

}  // namespace
