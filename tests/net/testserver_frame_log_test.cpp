// The test game server's frame log and its kept decoders: the lines it writes for a reader, no
// lines without one while frames are still recorded and answered, and bodies decoded one after
// another by the same inflate stream and parser, a broken one among them.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "tests/support/raw_client.h"
#include "tests/support/test_game_server.h"

namespace ts = testsupport;
using namespace std::chrono_literals;

namespace {

// Runs a test game server on a real socket and checks what it logs, records and answers when a raw
// client talks to it. The fixture installs a line collector, scripts one login answer and starts
// the server; the client then opens a session, whose seed codes the JSON frames that follow. Log
// lines arrive on the server's thread, so they go through a mutex, while sent() and frames() give
// the server's own records. Two tests take the collector off before connecting.
constexpr auto kFrameLogWait = 2000ms;

// Collects the server's frame lines (they come on the server's thread).
struct LineLog {
    std::mutex mutex;
    std::vector<std::string> lines;
    // Returns a copy made under the lock, so a test can walk it while the server's thread appends
    // more. Nothing is removed: a second call gives the same lines again.
    std::vector<std::string> taken() {
        std::lock_guard lock(mutex);
        return lines;
    }
};

class TestServerFrameLog : public ::testing::Test {
  protected:
    void SetUp() override {
        server.setFrameLog([this](std::string_view line) {
            std::lock_guard lock(log.mutex);
            // The line comes as a view, so its text is copied into a string the log owns.
            log.lines.emplace_back(line);
        });
        server.onRequest("loginRequest", R"({"loginResponse":{"result":0}})");
        server.start();
        ASSERT_NE(server.port(), 0);
    }

    // Declared before the server, so it is destroyed after it: the callback that writes here
    // belongs to the server.
    LineLog log;
    ts::TestGameServer server;
};

// Start and end are tested separately and what lies between is ignored, such as the body size
// before "B". The length check keeps the subtraction from wrapping on a line shorter than the end.
bool hasLine(const std::vector<std::string>& lines, const std::string& start,
             const std::string& end) {
    for (const auto& line : lines) {
        if (line.rfind(start, 0) == 0 && line.size() >= end.size() &&
            line.compare(line.size() - end.size(), end.size(), end) == 0) {
            return true;
        }
    }
    return false;
}

TEST_F(TestServerFrameLog, LinesNameEachFrameReceivedAndSent) {
    ts::RawClient client(server.port());
    const auto seed = client.createSession();
    ASSERT_TRUE(seed);
    ASSERT_TRUE(client.sendJson(R"({"loginRequest":{"mail":"m@x"}})", *seed, 2));
    EXPECT_EQ(client.readJson(*seed), R"({"loginResponse":{"result":0}})");
    const auto lines = log.taken();
    EXPECT_TRUE(hasLine(lines, "recv create-session(1) seq=1 ack=0 c=0 s=0 ", "B"));
    EXPECT_TRUE(hasLine(lines, "send create-session-answer(2) seq=", "B result=0"));
    EXPECT_TRUE(hasLine(lines, "recv json(0) seq=2 ack=0 c=1 s=1 ", "B loginRequest"));
    EXPECT_TRUE(hasLine(lines, "send json(0) seq=", "B loginResponse"));
}

TEST_F(TestServerFrameLog, WithoutAReaderNoLinesButFramesAreStillRecordedAndAnswered) {
    server.setFrameLog(nullptr);
    ts::RawClient client(server.port());
    const auto seed = client.createSession();
    ASSERT_TRUE(seed);
    ASSERT_TRUE(client.sendJson(R"({"loginRequest":{"mail":"m@x"}})", *seed, 2));
    EXPECT_EQ(client.readJson(*seed), R"({"loginResponse":{"result":0}})");
    ASSERT_TRUE(server.waitForRequest("loginRequest", kFrameLogWait));
    EXPECT_TRUE(log.taken().empty());
    const auto sent = server.sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].rootKey, "loginResponse");
    EXPECT_EQ(server.frames().size(), 2u);
}

TEST_F(TestServerFrameLog, BodiesDecodeOneAfterAnotherABrokenOneAmongThem) {
    server.setFrameLog(nullptr);
    ts::RawClient client(server.port());
    const auto seed = client.createSession();
    ASSERT_TRUE(seed);
    // Growing bodies, then a compressed body that is no zlib stream, then more.
    std::string padding;
    // Sequence 1 went to the create-session request.
    std::uint16_t sequence = 2;
    for (int i = 0; i < 4; ++i, ++sequence) {
        // Adds 200, 400, 600 and 800 characters, so the texts are 200, 600, 1200 and 2000 long.
        padding += std::string(200 * (i + 1), static_cast<char>('a' + i));
        ASSERT_TRUE(
            client.sendJson(R"({"noteRequest":{"text":")" + padding + R"("}})", *seed, sequence));
    }
    ASSERT_TRUE(client.send(ts::buildFrame({0, 1, 0, sequence++, 0, 0}, ts::fromHex("789c0102"))));
    ASSERT_TRUE(client.sendJson(R"({"loginRequest":{"mail":"after"}})", *seed, sequence));
    // Nothing is scripted for noteRequest, so the first JSON answer is the login's. It also shows
    // that the frames before it were handled.
    EXPECT_EQ(client.readJson(*seed), R"({"loginResponse":{"result":0}})");

    const auto frames = server.frames();
    // One create-session, four notes at 1 to 4, the broken body at 5 and the login at 6.
    ASSERT_EQ(frames.size(), 7u);
    std::string expected;
    for (int i = 0; i < 4; ++i) {
        expected += std::string(200 * (i + 1), static_cast<char>('a' + i));
        EXPECT_EQ(frames[1 + i].json, R"({"noteRequest":{"text":")" + expected + R"("}})");
        EXPECT_EQ(frames[1 + i].rootKey, "noteRequest");
    }
    EXPECT_FALSE(frames[5].error.empty());
    EXPECT_TRUE(frames[5].rootKey.empty());
    EXPECT_EQ(frames[6].json, R"({"loginRequest":{"mail":"after"}})");
    EXPECT_EQ(frames[6].rootKey, "loginRequest");
}

}  // namespace
