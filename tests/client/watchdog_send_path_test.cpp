// What the watchdog relies on in the server client's real send path: every request frame
// acknowledges the last frame the client received (a resume answer excepted), and the
// keep-alive pings every 5000 ms unless told otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "net/protocol/kgame_comm_server.h"
#include "net/protocol/ping_manager.h"
#include "tests/client/comm_support.h"

namespace {

using namespace commtest;

class SendPathTest : public CommEndToEnd {
  protected:
    // The sequence of the last frame the server wrote that is not a resume answer.
    std::optional<std::uint16_t> lastAcknowledgeable() const {
        const auto sent = server.sent();
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->header.type != static_cast<std::uint16_t>(testsupport::FrameType::ResumeAnswer))
                return it->header.sequence;
        return std::nullopt;
    }
    // The acked sequence of the next shop request the client sends.
    std::optional<std::uint16_t> ackedOfNextRequest() {
        const std::size_t from = server.frameCount();
        comm->getShopCategories();
        auto frame = server.waitForRequest("getShopRequest", kWait, from);
        if (!frame)
            return std::nullopt;
        return frame->header.ackedSequence;
    }
};

TEST_F(SendPathTest, ARequestAcknowledgesTheLastFrameReceived) {
    enum class Before { SessionAnswer, Notifications, AnAnswer, AResume };
    struct Case {
        const char* name;
        Before before;
    };
    const Case cases[] = {
        {"right after the session answer", Before::SessionAnswer},
        {"after notifications", Before::Notifications},
        {"after the answer to a request", Before::AnAnswer},
        {"after a resume, whose answer does not count", Before::AResume},
    };
    server.onRequest("getUserMapRequest", R"({"getUserMapResponse":{"result":0}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts on a new session of its own.
        if (comm->hasServer())
            comm->closeConnection();
        connect();
        if (HasFatalFailure())
            return;
        switch (c.before) {
            case Before::SessionAnswer:
                break;
            case Before::Notifications:
                for (int i = 0; i < 3; ++i)
                    ASSERT_TRUE(server.sendJson(R"({"questCompletedNotify":{}})"));
                settle();
                break;
            case Before::AnAnswer: {
                auto users = std::make_shared<Counter>();
                const engine::Connection usersSeen =
                    KComm::KEventUserDataArrived.subscribe([users](const auto&) { users->hit(); });
                comm->getKorvelinUserMap();
                ASSERT_TRUE(waitUntil([&] { return users->count.load() == 1; }));
                break;
            }
            case Before::AResume: {
                settle();
                auto resumed = std::make_shared<Counter>();
                const engine::Connection resumeSeen = KComm::KEventReconnectDone.subscribe(
                    KComm::KReconnectDone::bind<&Counter::hit>(resumed));
                ASSERT_TRUE(comm->initServer(true));
                ASSERT_TRUE(waitUntil([&] { return resumed->count.load() == 1; }));
                ASSERT_EQ(server.sent().back().header.type,
                          static_cast<std::uint16_t>(testsupport::FrameType::ResumeAnswer));
                break;
            }
        }
        const auto expected = lastAcknowledgeable();
        ASSERT_TRUE(expected.has_value());
        ASSERT_NE(*expected, 0) << "a sequence a fault could not give by chance";
        EXPECT_EQ(ackedOfNextRequest(), expected);
    }
}

TEST(PingInterval, TheClientPingsEveryFiveSecondsByDefault) {
    EXPECT_EQ(KCommSettings{}.options.pingInterval, std::chrono::milliseconds(5000));

    // A connection made with the default options runs its keep-alive at that interval.
    testsupport::TestGameServer server;
    server.start();
    KorvelinGameComm::KGameCommServer client("127.0.0.1", server.port(), KCommSettings{}.options);
    ASSERT_TRUE(client.ConnectToServer());
    std::shared_ptr<KorvelinGameComm::PingManager> keepAlive;
    ASSERT_TRUE(waitUntil([&] {
        auto protocol = client.Protocol();
        keepAlive = protocol ? protocol->CurrentPingManager() : nullptr;
        return keepAlive != nullptr;
    }));
    EXPECT_EQ(keepAlive->Interval(), std::chrono::milliseconds(5000));
    EXPECT_TRUE(keepAlive->IntervalArmed());
    keepAlive.reset();
    client.CloseConnection();
    server.stop();
}

}  // namespace
