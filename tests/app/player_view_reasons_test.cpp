// Why a connection ended reaches the player-view output: once, as a warning, with the real
// reason and no secret. The network library runs against the test game server; its log lines
// are picked as the executable picks them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/player_view_log.h"
#include "engine/log.h"
#include "net/protocol/kgame_comm_server.h"
#include "net/protocol/session_state.h"
#include "net/wire/encryption.h"
#include "tests/support/test_game_server.h"

namespace {

namespace ts = testsupport;
using namespace std::chrono_literals;
using KorvelinGameComm::KGameCommServer;

// The server's session carries this token, and the shown lines are searched for it, so it must be
// a text that no harmless line could contain.
constexpr const char* kToken = "0123456789abcdef0123456789abcdef-36c";

// The player-view lines of everything logged.
std::vector<std::string> playerView(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& line : log.lines())
        if (auto shown = PlayerViewLine(line.level, line.text))
            out.push_back(*shown);
    return out;
}

// Counts lines, not occurrences: a line that holds the fragment twice adds one.
std::size_t countWith(const std::vector<std::string>& lines, const std::string& fragment) {
    std::size_t n = 0;
    for (const auto& line : lines)
        n += line.find(fragment) != std::string::npos ? 1 : 0;
    return n;
}

// Polls because the log lines come from other threads. The condition is tested before the deadline
// is, and false means that five seconds passed without it.
bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// The reason is looked for in the raw log and again in the player view, so it must be a fragment
// that survives from one to the other.
struct ReasonCase {
    const char* name;
    std::function<void(ts::TestGameServer&)> act;
    const char* reason;  // in the player-view line
};

// A zlib body far beyond the inflate cap that still fits in one frame.
void sendInflateBomb(ts::TestGameServer& server) {
    // 20 MiB of zeros deflate to roughly 20 KB, as deflate shrinks at best about a thousandfold.
    const ts::Bytes zeros(20u * 1024u * 1024u, 0);
    const ts::Bytes body = ts::deflateBytes(zeros, 9);
    ts::SendOptions options = ts::SendOptions::plain();
    // The body was deflated above, so the frame has to be marked as compressed by hand or the
    // client would not inflate it.
    options.compressionFlag = 1;
    server.sendFrame(0, body, options);
}

void sendSizeBelowHeader(ts::TestGameServer& server) {
    // The JSON itself is valid, which leaves the size field as the one thing wrong with the frame.
    ts::SendOptions options;
    options.sizeField = 5;
    server.sendJson(R"({"loginResponse":{"result":0}})", options);
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
const ReasonCase kReasons[] = {
    {"ServerClosed", [](ts::TestGameServer& s) { s.closeClient(); },
     "the server closed the connection"},
    {"ReadReset", [](ts::TestGameServer& s) { s.resetClient(); }, "read failed"},
    {"InflateBeyondTheCap", sendInflateBomb, "inflates beyond"},
    {"SizeBelowTheHeader", sendSizeBelowHeader, "frame size field below its header"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReasonCase. Without it a failing case is printed as raw bytes.
void PrintTo(const ReasonCase& c, std::ostream* out) {
    *out << c.name;
}

class ConnectionEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        // Session and seed are set through static calls and outlive a test, so they are cleared to
        // keep one test's session from reaching the next.
        KorvelinGameComm::SessionState::SetSession(0, "");
        KorvelinGameComm::Encryption::setSeed(0);
        ts::SessionScript session;
        session.token = kToken;
        server_.setSession(session);
        server_.start();
    }

    std::unique_ptr<KGameCommServer> session() {
        KGameCommServer::Options o;
        // Far longer than a test takes, so no ping mixes with the end being tested.
        o.pingInterval = 60s;
        o.transport.connectTimeout = 2000ms;
        o.transport.sendTimeout = 2000ms;
        o.transport.readTimeout = 20ms;
        auto client = std::make_unique<KGameCommServer>("127.0.0.1", server_.port(), o);
        EXPECT_TRUE(client->ConnectToServer());
        // The session must be up before a test ends the connection. EXPECT is used because ASSERT
        // cannot stand in a function that returns a value.
        EXPECT_TRUE(waitUntil([&] { return log_.contains("create session result: 0"); }));
        return client;
    }

    // Declared before the server, so the capture is in place when the server is made and is
    // destroyed after it.
    engine::LogCapture log_{engine::LogLevel::Info};
    ts::TestGameServer server_;
};

class ConnectionEndReasons : public ConnectionEnd,
                             public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(ConnectionEndReasons, TheReasonIsShownOnceAsAWarning) {
    auto client = session();
    GetParam().act(server_);
    ASSERT_TRUE(waitUntil([&] { return log_.contains(GetParam().reason); }))
        << "the reason is logged";
    // Whatever else the end brings has had its time.
    std::this_thread::sleep_for(100ms);
    // The client closes before the lines are counted, so a second report caused by its own close
    // would break the count of one.
    client->CloseConnection();

    const auto lines = playerView(log_);
    EXPECT_EQ(countWith(lines, GetParam().reason), 1u);
    for (const auto& line : lines) {
        if (line.find(GetParam().reason) != std::string::npos) {
            // With position 0, rfind can match just at the start of the line, which makes this a
            // prefix test.
            EXPECT_EQ(line.rfind("warning: ", 0), 0u) << line;
        }
        EXPECT_EQ(line.find(kToken), std::string::npos) << "no secret: " << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Reasons, ConnectionEndReasons, ::testing::ValuesIn(kReasons),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the cases above: an end that the client asked for is no fault, so no warning
// may reach the player.
TEST_F(ConnectionEnd, ClosingTheConnectionOurselvesWarnsOfNothing) {
    auto client = session();
    client->CloseConnection();
    // The client is destroyed before the log is read, so a warning from its destructor would be
    // caught too.
    client.reset();
    std::this_thread::sleep_for(50ms);
    for (const auto& line : playerView(log_))
        EXPECT_EQ(line.rfind("warning: ", 0), std::string::npos) << line;
}

}  // namespace
