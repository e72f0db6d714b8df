// The wait for a resumed session, end to end in the town against the test game server:
// whatever arrives or is sent meanwhile, the wait overlay ends within 10 s of unscaled time,
// online again or in the relogin panel. And a battle's requests from AddAllEvents reach the new
// connection.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "client/watchdog/battle_resume_hook.h"
#include "tests/client/watchdog_fixture.h"

namespace {

using namespace startup_test;
using namespace watchdog_test;

enum class During { Nothing, SendAndAnswer, LateAnswerDuringThePing };

struct ResumeCase {
    const char* name;
    bool answerResume;
    int resumeResult;
    During during;
    bool online;  // else the relogin panel
};

const ResumeCase kResumeCases[] = {
    {"ResumeAnswered", true, 0, During::Nothing, true},
    {"LateAnswerDuringThePingThenResumed", true, 0, During::LateAnswerDuringThePing, true},
    {"LateAnswerDuringThePingNoResumeAnswer", false, 0, During::LateAnswerDuringThePing, false},
    {"SendAndAnswerDuringTheWaitNoResumeAnswer", false, 0, During::SendAndAnswer, false},
    {"ResumeRefused", true, 1, During::Nothing, false},
    {"NoAnswerAtAll", false, 0, During::Nothing, false},
};

void PrintTo(const ResumeCase& c, std::ostream* out) {
    *out << c.name;
}

class ResumeWaitTest : public WatchdogTest, public ::testing::WithParamInterface<ResumeCase> {
  protected:
    // The town's user-map request stays unanswered; after 10 s the indicator shows and the
    // server is pinged (the ping is outstanding when this returns).
    void untilThePing() {
        server.onRequest("getUserMapRequest",
                         {testsupport::Reply::failing(testsupport::Fault::Silent),
                          testsupport::Reply::answer(kUserMap)});
        server.onRequest("getShopRequest", kShopAnswer);
        enterTown();
        ASSERT_TRUE(stepUntil([&] { return panel().overlayShown(); }, 0.2));
        waitForIndicator();
        ASSERT_NE(panel().ping, nullptr);
    }

    // Steps until the ping has completed and the reconnect started; the resume's 10 s count
    // from the frame noted in resumeAt.
    void untilTheResume() {
        // An answered resume may be taken in the very frame that started it.
        ASSERT_TRUE(waitRealSlowClock([&] { return panel().waitReconnect || resumed(); }));
        resumeAt = now();
        ASSERT_TRUE(waitReal([&] { return resumed(); }, std::chrono::milliseconds(8000)));
    }
    double resumeAt = 0.0;

    bool overlayEnded() {
        return (!panel().overlayShown() && panel().connectionState() == State::eCS_ONLINE) ||
               (panel().reloginShown() && panel().connectionState() == State::eCS_RELOGIN);
    }
};

TEST_P(ResumeWaitTest, TheOverlayEndsOnlineOrInTheReloginPanelWithinTenSeconds) {
    const ResumeCase& c = GetParam();
    testsupport::SessionScript session;
    session.answerResume = c.answerResume;
    session.resumeResult = static_cast<std::uint8_t>(c.resumeResult);
    server.setSession(session);
    untilThePing();
    if (HasFatalFailure())
        return;

    if (c.during == During::LateAnswerDuringThePing) {
        // The answer of the first connection comes while the ping is still out.
        auto users = std::make_shared<Hits>();
        const engine::Connection usersSeen =
            KComm::KEventUserDataArrived.subscribe(Counting<KComm::KUserMapDataArrived>(users));
        ASSERT_TRUE(server.sendJson(kUserMap));
        ASSERT_TRUE(waitWithoutFrames([&] { return users->count.load() == 1; }));
        ASSERT_NE(panel().ping, nullptr) << "no frame ran meanwhile";
    }
    untilTheResume();
    if (HasFatalFailure())
        return;
    // A resume that is neither answered nor refused at once leaves the scene waiting.
    if (!c.answerResume) {
        EXPECT_TRUE(panel().overlayShown());
    }

    if (c.during == During::SendAndAnswer) {
        auto shop = std::make_shared<Hits>();
        const engine::Connection shopSeen = KComm::KEventShopCategoriesArrived.subscribe(
            Counting<KComm::KShopCategoriesArrived>(shop));
        auto manager = KCommManager::instance.load();
        ASSERT_NE(manager, nullptr);
        manager->getShopCategoies();
        manager.reset();
        ASSERT_TRUE(waitWithoutFrames([&] { return shop->count.load() == 1; }));
        engine->step(0.001);
        EXPECT_TRUE(panel().overlayShown()) << "the resume is still awaited";
    }

    if (c.answerResume) {
        ASSERT_TRUE(waitRealSlowClock([&] { return overlayEnded(); }));
    } else {
        runFor(resumeAt + KServerPanel::kAnswerTimeout - 0.3 - now());
        EXPECT_TRUE(panel().overlayShown());
        EXPECT_FALSE(panel().reloginShown()) << "not before 10 s";
        ASSERT_TRUE(stepUntil([&] { return panel().reloginShown(); }, 0.5))
            << "state " << panel().connectionState() << ", waiting " << panel().waitReconnect;
    }
    EXPECT_LE(now() - resumeAt, KServerPanel::kAnswerTimeout + 0.1);
    EXPECT_TRUE(overlayEnded()) << "state " << panel().connectionState();
    EXPECT_EQ(panel().reloginShown(), !c.online);
    EXPECT_FALSE(panel().waitReconnect);
    // And it stays so.
    runFor(KServerPanel::kAnswerTimeout + 1.0);
    EXPECT_TRUE(overlayEnded()) << "state " << panel().connectionState();
    EXPECT_EQ(panel().reloginShown(), !c.online);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResumeWaitTest, ::testing::ValuesIn(kResumeCases),
                         [](const ::testing::TestParamInfo<ResumeCase>& info) {
                             return std::string(info.param.name);
                         });

// --- a message that is not the answer, then a dropped connection ---

struct NotAnAnswerCase {
    const char* name;
    const char* json;
};

// Each arrives while the town's user-map request waits, just before the connection drops; none
// of them answers the request.
const NotAnAnswerCase kNotAnAnswerCases[] = {
    {"Notification", R"({"questCompletedNotify":{}})"},
    {"UnknownKind", R"({"someFutureKindOfMessage":{"a":1}})"},
    {"RootIsNoObject", R"([1,2,3])"},
};

void PrintTo(const NotAnAnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class NotAnAnswerThenDropTest : public WatchdogTest,
                                public ::testing::WithParamInterface<NotAnAnswerCase> {};

TEST_P(NotAnAnswerThenDropTest, TheUnansweredRequestIsSentAgainAfterTheResume) {
    server.onRequest("getUserMapRequest", {testsupport::Reply::failing(testsupport::Fault::Silent),
                                           testsupport::Reply::answer(kUserMap)});
    server.onRequest("getShopRequest", kShopAnswer);
    enterTown();
    if (HasFatalFailure())
        return;

    // The receive thread takes frames in order: once the ping after the message is answered,
    // the message has been dispatched.
    const std::size_t framesBefore = server.frameCount();
    ASSERT_TRUE(server.sendJson(GetParam().json));
    ASSERT_TRUE(server.sendPing());
    ASSERT_TRUE(server
                    .waitForType(static_cast<std::uint16_t>(testsupport::FrameType::PingAnswer),
                                 std::chrono::milliseconds(5000), framesBefore)
                    .has_value());
    {
        auto manager = KCommManager::instance.load();
        ASSERT_NE(manager, nullptr);
        EXPECT_NE(manager->getLastMessage(), nullptr) << "the request still waits for its answer";
    }
    server.closeClient();

    // The watchdog notices the missing answer, resumes and sends the request again.
    waitForIndicator();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitRealSlowClock([&] { return requestCount("getUserMapRequest") >= 2; }))
        << "state " << panel().connectionState();
    const auto requests = server.requests("getUserMapRequest");
    EXPECT_GT(requests.back().connection, requests.front().connection) << "on the new connection";
    ASSERT_TRUE(waitRealSlowClock([&] { return town().userDataCount() == 1; }))
        << "the town got its base";
    // The answer to the request sent again may come before the frame that takes it: the
    // watchdog settles in that next frame.
    ASSERT_TRUE(waitRealSlowClock([&] {
        return !panel().overlayShown() && panel().connectionState() == State::eCS_ONLINE;
    })) << "state "
        << panel().connectionState();
}

INSTANTIATE_TEST_SUITE_P(Cases, NotAnAnswerThenDropTest, ::testing::ValuesIn(kNotAnAnswerCases),
                         [](const ::testing::TestParamInfo<NotAnAnswerCase>& info) {
                             return std::string(info.param.name);
                         });

// --- the battle's AddAllEvents after a reconnect ---

class ReconnectInBattleTest : public WatchdogTest {};

TEST_F(ReconnectInBattleTest, ARequestMadeInAddAllEventsGoesOutOnTheNewConnection) {
    server.onRequest("getOpponentMapRequest", R"({"getOpponentMapResponse":{"result":0}})");
    startServer();
    startEngine(nullptr);
    RegisterStandInScene(SceneType::Battle);
    connectManager();
    engine::SceneManager::LoadScene("StandIn");
    engine->step();
    ASSERT_TRUE(KServerPanel::instance);

    // The battle asks for the opponent's base again when it has not arrived.
    std::atomic<bool> hadConnection{false};
    StandInScene::onAddAllEvents = [&] {
        auto manager = KCommManager::instance.load();
        hadConnection = manager && manager->isServer();
        if (manager)
            manager->getOpponentMap(77, false);
    };
    int continued = 0;
    const void* token = BattleResumeHook::continueBattle.install([&](bool&) { ++continued; });

    const int connectionsBefore = server.connectionCount();
    panel().SetConnectionState(State::eCS_RECONNECT);
    EXPECT_EQ(StandInScene::addAllEventsCalls.load(), 1);
    EXPECT_TRUE(hadConnection) << "the new connection existed when the scene subscribed";

    auto request = server.waitForRequest("getOpponentMapRequest", std::chrono::seconds(5));
    ASSERT_TRUE(request.has_value()) << "the request reached the server";
    EXPECT_EQ(request->connection, connectionsBefore + 1);
    EXPECT_NE(request->json.find(R"("opponentId":77)"), std::string::npos) << request->json;
    // It follows the resume frame on that connection.
    std::optional<std::size_t> resumeIndex;
    for (const auto& frame : server.frames())
        if (frame.resume && frame.connection == request->connection)
            resumeIndex = frame.index;
    ASSERT_TRUE(resumeIndex.has_value());
    EXPECT_LT(*resumeIndex, request->index);

    // A repeated read's answer may hide the overlay a frame before the watchdog takes it.
    ASSERT_TRUE(waitRealSlowClock(
        [&] { return !panel().overlayShown() && panel().connectionState() == State::eCS_ONLINE; }));
    EXPECT_EQ(continued, 1);
    BattleResumeHook::continueBattle.clearIf(token);
}

}  // namespace
