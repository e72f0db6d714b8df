// Scenario files of the test game server: what they parse into, the errors that name the
// faulty key, and a scenario played over a loopback socket.
#include <gtest/gtest.h>

#include "tests/support/raw_client.h"
#include "tests/support/scenario.h"
#include "tests/support/server_commands.h"

namespace ts = testsupport;
using namespace std::chrono_literals;

namespace {

// Checks how scenario text becomes a scenario, which errors bad text raises, and how a server with
// that scenario behaves towards a raw client on a real socket. The parsing test and the loopback
// test share this one text, so changing a value here means changing the expectations of both. The
// remaining tests need no scenario: one checks how passwords are blanked in message text, the
// other drives a running server by command lines and watches the client's end. Replies are
// consumed in order, so the sequence of requests in a test decides what it reads.
constexpr const char* kScenario = R"({
  "session": {"sessionId": -5, "token": "tok", "createResult": 0, "resumeResult": 3,
              "answerPings": false, "afterCreate": [{"helloNotification": {"n": 1}}]},
  "requests": {
    "loginRequest": [
      {"loginResponse": {"result": 0}},
      {"answer": {"loginResponse": {"result": 1}}, "notifications": [{"noteNotification": {}}], "coalesce": 1},
      {"fault": "drop"}
    ],
    "mapRequest": {"answers": [{"fault": "truncate", "answer": {"mapResponse": {}},
                                "chunks": [1, 2], "pauseMs": 3, "compress": false, "scramblingFlag": 0,
                                "type": 9, "sizeField": 100, "sequence": 7, "ackedSequence": 8}],
                   "repeatLast": false},
    "rawRequest": [{"rawHex": "0800 0000 0100 0000 0400"}]
  },
  "exit": {"afterRequest": "logoutRequest", "afterConnections": 2, "afterMs": 1500}
})";

TEST(TestServerScenario, ParsesEveryPart) {
    const ts::Scenario s = ts::parseScenario(kScenario);
    EXPECT_EQ(s.session.sessionId, -5);
    EXPECT_EQ(s.session.token, "tok");
    EXPECT_EQ(s.session.resumeResult, 3);
    EXPECT_FALSE(s.session.answerPings);
    // The text has no answerCreate key, so this checks the default.
    EXPECT_TRUE(s.session.answerCreate);
    ASSERT_EQ(s.session.afterCreate.size(), 1u);
    // Messages come out as compact JSON: the spaces in the scenario text are gone, and later
    // comparisons rely on that.
    EXPECT_EQ(s.session.afterCreate[0], R"({"helloNotification":{"n":1}})");

    // The indexes below stand for loginRequest, mapRequest and rawRequest; a request added to the
    // text can shift them.
    ASSERT_EQ(s.requests.size(), 3u);
    const auto& login = s.requests[0];
    EXPECT_EQ(login.rootKey, "loginRequest");
    // A plain array of replies leaves repeatLast at its default of true. The object form with
    // "answers", used by mapRequest, is what allows it to be switched off.
    EXPECT_TRUE(login.repeatLast);
    ASSERT_EQ(login.replies.size(), 3u);
    EXPECT_EQ(login.replies[0].json, R"({"loginResponse":{"result":0}})");
    EXPECT_EQ(login.replies[0].fault, ts::Fault::None);
    EXPECT_EQ(login.replies[1].json, R"({"loginResponse":{"result":1}})");
    // The text gives coalesce as the number 1, not as true, so both spellings of a flag have to be
    // read.
    EXPECT_TRUE(login.replies[1].coalesce);
    EXPECT_EQ(login.replies[1].notifications,
              std::vector<std::string>{R"({"noteNotification":{}})"});
    EXPECT_EQ(login.replies[2].fault, ts::Fault::Drop);

    const auto& map = s.requests[1];
    EXPECT_FALSE(map.repeatLast);
    ASSERT_EQ(map.replies.size(), 1u);
    const auto& o = map.replies[0].options;
    EXPECT_EQ(map.replies[0].fault, ts::Fault::Truncate);
    EXPECT_FALSE(o.compress);
    // Scrambling itself and the flag in the header are separate settings: the text forces the flag
    // to 0 while scramble keeps its default of true.
    EXPECT_TRUE(o.scramble);
    EXPECT_EQ(o.scramblingFlag, std::optional<std::uint8_t>(0));
    EXPECT_FALSE(o.compressionFlag);
    EXPECT_EQ(o.type, std::optional<std::uint16_t>(9));
    EXPECT_EQ(o.sizeField, std::optional<std::uint16_t>(100));
    EXPECT_EQ(o.sequence, std::optional<std::uint16_t>(7));
    EXPECT_EQ(o.ackedSequence, std::optional<std::uint16_t>(8));
    EXPECT_EQ(o.chunking.sizes, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(o.chunking.pause, 3ms);

    // The spaces between the groups of hex digits are skipped, leaving ten bytes.
    ASSERT_TRUE(s.requests[2].replies[0].raw);
    EXPECT_EQ(ts::toHex(*s.requests[2].replies[0].raw), "08000000010000000400");

    EXPECT_EQ(s.exit.afterRequest, std::optional<std::string>("logoutRequest"));
    EXPECT_EQ(s.exit.afterConnections, std::optional<int>(2));
    EXPECT_EQ(s.exit.afterTime, std::optional<std::chrono::milliseconds>(1500ms));
}

TEST(TestServerScenario, ErrorsNameTheFaultyKey) {
    struct Case {
        const char* text;
        const char* names;
    };
    // Values sit just past a limit or break one rule each: 3000000000 exceeds the 32-bit maximum
    // of 2147483647, 256 exceeds a byte, "abc" has an odd number of hex digits, and a chunk size
    // of 0 would never make progress. Misspelt or unknown keys are refused rather than ignored,
    // and a truncate fault without an answer is reported against the whole reply.
    const Case cases[] = {
        {"{", "not JSON"},
        {"[]", "file"},
        {R"({"sesion": {}})", "sesion"},
        {R"({"session": {"sessionId": "x"}})", "session.sessionId"},
        {R"({"session": {"sessionId": 3000000000}})", "session.sessionId"},
        {R"({"session": {"createResult": 256}})", "session.createResult"},
        {R"({"session": {"token": 5}})", "session.token"},
        {R"({"requests": {"aRequest": 5}})", "requests.aRequest"},
        {R"({"requests": {"aRequest": [5]}})", "requests.aRequest[0]"},
        {R"({"requests": {"aRequest": {"answer": []}}})", "requests.aRequest.answer"},
        {R"({"requests": {"aRequest": [{"fault": "explode"}]}})", "explode"},
        {R"({"requests": {"aRequest": [{"fault": "truncate"}]}})", "requests.aRequest[0]"},
        {R"({"requests": {"aRequest": [{"answer": {}, "chunks": [0]}]}})",
         "requests.aRequest[0].chunks"},
        {R"({"requests": {"aRequest": [{"rawHex": "abc"}]}})", "requests.aRequest[0].rawHex"},
        {R"({"requests": {"aRequest": [{"answer": {}, "colour": 1}]}})",
         "requests.aRequest[0].colour"},
        {R"({"exit": {"afterConnections": 0}})", "exit.afterConnections"},
    };
    for (const auto& c : cases) {
        // An accepted text is recorded as a failure without ending the loop, so one run shows
        // every bad case.
        try {
            ts::parseScenario(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ts::ScenarioError& error) {
            EXPECT_NE(std::string(error.what()).find(c.names), std::string::npos) << error.what();
        }
    }
    // A file that can't be read raises the same exception type as faulty text, so a caller needs
    // one handler.
    EXPECT_THROW(ts::loadScenario("/nonexistent/scenario.json"), ts::ScenarioError);
}

TEST(TestServerScenario, PlayedOverLoopback) {
    ts::TestGameServer server;
    ts::applyScenario(ts::parseScenario(kScenario), server);
    server.start();
    {
        // The block ends this client's life before the second one connects.
        ts::RawClient client(server.port());
        const auto seed = client.createSession();
        ASSERT_TRUE(seed);
        // The seed follows from the token alone, which lets the second client below compute it
        // without creating a session.
        EXPECT_EQ(*seed, ts::tokenSeed("tok"));
        // This message comes unasked after the session is created. It has to be read here, or the
        // next read would return it in place of the login answer.
        EXPECT_EQ(client.readJson(*seed), R"({"helloNotification":{"n":1}})");
        ASSERT_TRUE(client.sendJson(R"({"loginRequest":{}})", *seed, 2));
        EXPECT_EQ(client.readJson(*seed), R"({"loginResponse":{"result":0}})");
        ASSERT_TRUE(client.sendJson(R"({"loginRequest":{}})", *seed, 3));
        // The second login gets the second reply, which is two messages: the answer first, then
        // its notification.
        EXPECT_EQ(client.readJson(*seed), R"({"loginResponse":{"result":1}})");
        EXPECT_EQ(client.readJson(*seed), R"({"noteNotification":{}})");
        ASSERT_TRUE(client.sendJson(R"({"rawRequest":{}})", *seed, 4));
        // Read as a bare frame because the reply is raw bytes: size 8, flags 0 0, sequence 1,
        // acked 0, type 4, each number with its low byte first. The size leaves out its own two
        // bytes, hence ten bytes in all.
        auto raw = client.readFrame();
        ASSERT_TRUE(raw);
        EXPECT_EQ(ts::toHex(*raw), "08000000010000000400");
        // Each request key counts its replies separately, so the raw request in between doesn't
        // matter and this third login reaches the drop.
        ASSERT_TRUE(client.sendJson(R"({"loginRequest":{}})", *seed, 5));
        ts::Bytes rest;
        EXPECT_EQ(client.readToEnd(rest), ts::ReadEnd::Closed);
    }
    {
        // The resume answer carries the scripted result on the next connection.
        ts::RawClient client(server.port());
        // The body is the session id -5 as four bytes with the low byte first, then the token
        // length 3 in two bytes, then the token's characters.
        ts::Bytes resume = ts::fromHex("fbffffff 0300");
        resume.insert(resume.end(), {'t', 'o', 'k'});
        ASSERT_TRUE(client.send(ts::buildFrame({0, 0, 0, 0, 5, 7}, resume)));
        auto answer = client.readFrame();
        ASSERT_TRUE(answer);
        // Sixteen hex digits are the eight bytes of size, flags, sequence and acked number, which
        // are skipped here.
        EXPECT_EQ(ts::toHex(*answer).substr(16), "080003");  // type 8, result 3
        // Pings go unanswered in this scenario; the request after it is answered.
        ASSERT_TRUE(client.send(ts::buildFrame({0, 0, 0, 1, 0, 4}, {})));
        // If the ping were answered, that frame would come first and the header check below would
        // fail.
        ASSERT_TRUE(client.sendJson(R"({"mapRequest":{}})", ts::tokenSeed("tok"), 2));
        // Written in pieces of 1, 2, 2, ... bytes, so it takes several reads.
        ts::Bytes got;
        // Ten bytes are enough for the header. The pieces add up to 1, 3, 5, 7, 9, 11, so six are
        // needed, but the socket may merge some; that is why the check on reads asks only for
        // three.
        while (got.size() < 10 && client.readOnce(got) == ts::ReadEnd::Data) {
        }
        EXPECT_GE(client.reads(), 3);
        ASSERT_GE(got.size(), 10u);
        // size 100 (a lie), flags 0 0, sequence 7, acked 8, type 9
        EXPECT_EQ(ts::toHex(got).substr(0, 20), "64000000070008000900");
    }
}

TEST(TestServerScenario, BlankPasswords) {
    struct Case {
        const char* in;
        const char* out;
    };
    // An escaped quote doesn't end the value, nested objects are covered, and spacing is kept. A
    // number stays as it is, and so does a key that merely ends in "password". An unterminated
    // value is cut after its opening quote, with no closing quote added.
    const Case cases[] = {
        {R"({"loginRequest":{"mail":"a","password":"s3cret"}})",
         R"({"loginRequest":{"mail":"a","password":""}})"},
        {R"({"password" : "a\"b", "x": {"password":"c"}})",
         R"({"password" : "", "x": {"password":""}})"},
        {R"({"password":5})", R"({"password":5})"},
        {R"({"nopassword":"keep"})", R"({"nopassword":"keep"})"},
        {R"({"password":"unterminated)", R"({"password":")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ts::blankPasswords(c.in), c.out) << c.in;
}

TEST(TestServerCommands, PushCloseAndRefuse) {
    ts::TestGameServer server;
    server.start();
    struct Refused {
        const char* line;
        const char* message;
    };
    // These run before any client connects, so that the "no client" refusals can be reached.
    // Broken JSON is reported as such even then, so the text is checked before the connection.
    for (const Refused& c :
         {Refused{"send {\"a\":{}}", "no client"}, Refused{"send {broken", "not JSON"},
          Refused{"send [1]", "not a JSON object"}, Refused{"raw 0g", "not a hex digit"},
          Refused{"close", "no client"}, Refused{"   ", "empty command"},
          Refused{"jump", "unknown command"}, Refused{"pingstream", "needs a count"},
          Refused{"pingstream 0", "needs a count"}, Refused{"pingstream 9999", "needs a count"},
          Refused{"pingstream 2x", "needs a count"}, Refused{"pingstream 1", "no client"}}) {
        const auto done = ts::runServerCommand(server, c.line);
        EXPECT_FALSE(done.ok) << c.line;
        EXPECT_NE(done.message.find(c.message), std::string::npos)
            << c.line << ": " << done.message;
    }
    ts::RawClient client(server.port());
    // The client's connect can finish before the server has taken the connection; without this
    // wait the next command could be refused with "no client".
    ASSERT_TRUE(server.waitForConnections(1, 2s));
    // The line ending and the loose spacing are accepted, and the message arrives compacted. No
    // session was created, so it is read with seed 0.
    EXPECT_TRUE(ts::runServerCommand(server, "send { \"pushNotify\" : {\"n\": 2} }\r\n").ok);
    EXPECT_EQ(client.readJson(0), R"({"pushNotify":{"n":2}})");
    EXPECT_TRUE(ts::runServerCommand(server, "plain {\"p\":{}}").ok);
    auto plain = client.readFrame();
    ASSERT_TRUE(plain);
    EXPECT_EQ(ts::decodeHeader(*plain).compression, 0);
    EXPECT_EQ(ts::decodeHeader(*plain).scrambling, 0);
    EXPECT_TRUE(ts::runServerCommand(server, "raw 0800 0000 0900 0000 0400").ok);
    auto raw = client.readFrame();
    ASSERT_TRUE(raw);
    EXPECT_EQ(ts::toHex(*raw), "08000000090000000400");
    EXPECT_TRUE(ts::runServerCommand(server, "ping").ok);
    auto ping = client.readFrame();
    ASSERT_TRUE(ping);
    EXPECT_EQ(ts::decodeHeader(*ping).type, 4);
    // One 64 KB write of pings: whole ping requests, numbered on from the frames before.
    const auto stream = ts::runServerCommand(server, "pingstream 1");
    EXPECT_TRUE(stream.ok) << stream.message;
    // The stream continues the numbering of the ping just read, so nothing else may be sent
    // between the two commands.
    std::uint16_t previous = ts::decodeHeader(*ping).sequence;
    // 65536 bytes hold 6553 whole frames of ten bytes, 65530 in all; the last six bytes are left
    // unused.
    for (int i = 0; i < 6553; ++i) {
        auto frame = client.readFrame();
        ASSERT_TRUE(frame) << i;
        ASSERT_EQ(frame->size(), 10u) << i;
        const auto header = ts::decodeHeader(*frame);
        ASSERT_EQ(header.type, 4) << i;
        // The cast makes the expected number wrap from 65535 to 0, as a 16-bit sequence does.
        ASSERT_EQ(header.sequence, static_cast<std::uint16_t>(previous + 1)) << i;
        previous = header.sequence;
    }
    EXPECT_TRUE(ts::runServerCommand(server, "stopreading").ok);
    EXPECT_TRUE(ts::runServerCommand(server, "read").ok);
    EXPECT_TRUE(ts::runServerCommand(server, "reset").ok);
    ts::Bytes rest;
    // Reset is told apart from the orderly Closed that a scripted drop gives.
    EXPECT_EQ(client.readToEnd(rest), ts::ReadEnd::Reset);
    const auto quit = ts::runServerCommand(server, "quit");
    EXPECT_TRUE(quit.ok && quit.quit);
}

}  // namespace
