// The connection watchdog in the town, end to end against the test game server, and its
// thread hand-off and pulse on their own.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "client/hooks/client_hooks.h"
#include "client/watchdog/comm_manager_template.h"
#include "client/watchdog/kfade_image.h"
#include "client/watchdog/reconnect_scene.h"
#include "client/watchdog/request_replay.h"
#include "net/requests/request_message_types.h"
#include "tests/client/kcomm_test_door.h"
#include "tests/client/startup_fixture.h"
#include "tests/client/watchdog_fixture.h"

namespace {

using namespace startup_test;
using namespace watchdog_test;

// The first read of the user map stays unanswered and the second gets kUserMap, so userDataCount()
// can reach 1 only through a read that was sent again after the resume.
TEST_F(WatchdogTest, TenSecondsWithoutAnswerAtTimeScaleZeroResumeAndRepeatTheRead) {
    server.onRequest("getUserMapRequest", {testsupport::Reply::failing(testsupport::Fault::Silent),
                                           testsupport::Reply::answer(kUserMap)});
    enterTown();
    ASSERT_TRUE(stepUntil([&] { return panel().overlayShown(); }, 0.2));
    EXPECT_EQ(panel().connectionState(), State::eCS_DATASEND);
    // Scaled time stands still from here on. The answer timeout, the ping and the reconnect have
    // to run on real time, or the waits below would run out.
    engine::Time::setTimeScale(0.0F);
    // A Ref turns false once its object is destroyed, so the check after the resume can tell that
    // the manager's object is gone without touching freed memory.
    engine::Ref<engine::GameObject> oldManager = KCommManager::instance.load()->gameObject();

    waitForIndicator();
    // The ping completes, the watchdog reconnects on a new manager and resumes the session.
    // The town can take the repeated read's answer a frame before the watchdog does, so the
    // wait ends once both have.
    ASSERT_TRUE(waitReal([&] {
        return town().userDataCount() == 1 && !panel().overlayShown() &&
               panel().connectionState() == State::eCS_ONLINE;
    }));
    EXPECT_FALSE(oldManager) << "the manager was replaced";
    EXPECT_TRUE(resumed());
    EXPECT_EQ(requestCount("getUserMapRequest"), 2u) << "the unanswered read was sent again";
    EXPECT_EQ(panel().connectionState(), State::eCS_ONLINE);
    EXPECT_FALSE(panel().indicatorShown());
    // Closing the old connection clears the events, so the town has to subscribe again. A count of
    // 0 would leave it deaf to the repeated read, and 2 would make it take each answer twice.
    EXPECT_EQ(KComm::KEventUserDataArrived.subscriberCount(), 1u)
        << "the town subscribed again, once";
    EXPECT_EQ(KComm::KEventReconnectDone.subscriberCount(), 1u);
    EXPECT_EQ(scene(), "Town") << "the scene stays loaded";
}

// A resume result other than 0 is a refusal. The watchdog then stops trying and offers the relogin
// button, which drops the connection at once but changes the scene about a second later.
TEST_F(WatchdogTest, RefusedResumeShowsReloginWhichLoadsIntroEvenAtTimeScaleZero) {
    server.onRequest("loginRequest", LoginAnswer(0));
    server.onRequest("getUserMapRequest",
                     {testsupport::Reply::failing(testsupport::Fault::Silent)});
    testsupport::SessionScript session;
    session.resumeResult = 1;
    server.setSession(session);
    enterTown();
    // The relogin's delay before the scene change is covered too: at time scale zero a delay in
    // scaled time would never end and the Intro scene would not load.
    engine::Time::setTimeScale(0.0F);
    waitForIndicator();
    ASSERT_TRUE(waitReal([&] { return panel().reloginShown(); }));
    EXPECT_EQ(panel().connectionState(), State::eCS_RELOGIN);
    EXPECT_FALSE(panel().indicatorShown());

    ASSERT_TRUE(engine::UITestDriver::PressButton(kReloginButton));
    EXPECT_TRUE(KPlayerData::isReconnect);
    EXPECT_EQ(KCommManager::instance.load(), nullptr) << "the relogin closes the connection";
    // Together with the next wait this brackets the delay: the town is still loaded 0.9 s after
    // the press, and the intro must be there within a further 0.3 s, so by about 1.2 s.
    runFor(0.9);
    EXPECT_EQ(scene(), "Town");
    ASSERT_TRUE(stepUntil([] { return scene() == "Intro"; }, 0.3));
    ASSERT_TRUE(stepUntil([] { return status() == "Reconnecting..."; }, 1.5));
    // Start-up runs again on a new session and reaches the town.
    ASSERT_TRUE(stepUntil([] { return scene() == "Town"; }, 15.0));
    EXPECT_EQ(requestCount("loginRequest"), 1u);
    EXPECT_EQ(KComm::KEventConnected.subscriberCount(), 0u);
}

// Same path as the refused resume above, with another non-zero result, but the player data marks a
// test user with mail and password. That sends the relogin to the Connect scene instead of Intro.
TEST_F(WatchdogTest, ATestAccountsReloginLandsInTheConnectSceneWhichWaits) {
    server.onRequest("getUserMapRequest",
                     {testsupport::Reply::failing(testsupport::Fault::Silent)});
    testsupport::SessionScript session;
    session.resumeResult = 2;
    server.setSession(session);
    KPlayerData::isTestUser = true;
    KPlayerData::setMail("tester@qa.korvelin.test");
    KPlayerData::setPassword("Pw7#kq2Z");
    enterTown();
    waitForIndicator();
    ASSERT_TRUE(waitReal([&] { return panel().reloginShown(); }));
    // Taken before the press, so a connection opened by the scene change itself would also raise
    // the count and fail the last check.
    const int connections = server.connectionCount();
    ASSERT_TRUE(engine::UITestDriver::PressButton(kReloginButton));
    ASSERT_TRUE(stepUntil([] { return scene() == "Connect"; }, 1.2));
    // The two seconds give the connect scene time to open a connection by itself, so an unchanged
    // count means that it really waits.
    runFor(2.0);
    EXPECT_EQ(server.connectionCount(), connections)
        << "with a password set the connect scene does not connect by itself";
}

// The server accepts the reconnect but stays silent on the resume. The watchdog must then run a
// second full answer timeout, counted from the resume, before it shows the relogin panel.
TEST_F(WatchdogTest, UnansweredResumeEndsInTheReloginPanel) {
    server.onRequest("getUserMapRequest",
                     {testsupport::Reply::failing(testsupport::Fault::Silent)});
    // The reconnect tells the screens that the answers they waited for are gone.
    auto modalResets = std::make_shared<std::atomic<int>>(0);
    // The hook outlives the test, so it is taken out in a destructor, which also runs when an
    // ASSERT leaves the test early. The token limits the removal to the hook installed here.
    struct ModalResetProbe {
        const void* token;
        ~ModalResetProbe() { ModalHook::clearModalShow.clearIf(token); }
    } probe{ModalHook::clearModalShow.install([modalResets] { ++*modalResets; })};
    enterTown();
    EXPECT_EQ(modalResets->load(), 0);
    // The script is changed only after the town was entered, so the first session opens normally.
    // Starting from the server's current script leaves its other settings as they were.
    testsupport::SessionScript session = server.session();
    session.answerResume = false;
    server.setSession(session);
    waitForIndicator();
    ASSERT_TRUE(waitReal([&] { return panel().connectionState() == State::eCS_RECONNECT; }));
    EXPECT_EQ(modalResets->load(), 1);
    ASSERT_TRUE(waitReal([&] { return resumed(); }));
    // The panel must appear within half a second either side of kAnswerTimeout, measured from the
    // moment the server saw the resume and not from the unanswered read.
    runFor(KServerPanel::kAnswerTimeout - 0.5);
    EXPECT_FALSE(panel().reloginShown());
    ASSERT_TRUE(stepUntil([&] { return panel().reloginShown(); }, 1.0));
    EXPECT_EQ(panel().connectionState(), State::eCS_RELOGIN);
}

// A write that fails needs no timeout: the watchdog goes straight to the relogin panel, without
// trying to resume first.
TEST_F(WatchdogTest, FailedSendShowsTheReloginPanel) {
    server.onRequest("getUserMapRequest", kUserMap);
    enterTown();
    ASSERT_TRUE(stepUntil([&] { return town().userDataCount() == 1; }, 1.0));
    server.resetClient();
    // The first write after the reset may still leave; a later one fails.
    for (int i = 0; i < 200 && !panel().reloginShown(); ++i) {
        // The manager is looked up anew in each round and may be null, since the watchdog can
        // replace or close it between frames.
        if (auto manager = KCommManager::instance.load())
            manager->getShopCategoies();
        engine->step();
        engine->step();
        // Frames advance the engine but give the network little real time. The short sleep lets
        // the reset reach the client's socket; 200 rounds bound the wait to little more than a
        // second of sleeping.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(panel().reloginShown());
    EXPECT_EQ(panel().connectionState(), State::eCS_RELOGIN);
}

// Losing focus while the network is reachable closes the connection on purpose. Regaining it goes
// through the ping and the resume, like a timeout does, but without waiting for the answer
// timeout.
TEST_F(WatchdogTest, FocusLostAndRegainedWithNetworkResumes) {
    server.onRequest("getUserMapRequest", kUserMap);
    enterTown();
    ASSERT_TRUE(stepUntil([&] { return town().userDataCount() == 1; }, 1.0));
    // The state, the overlay and the closed manager are checked with no frame in between, so the
    // focus handler must do all of this inside the call. An app in the background may get no
    // further frame.
    engine->setFocus(false);
    EXPECT_EQ(panel().connectionState(), State::eCS_OFFFOCUS);
    EXPECT_TRUE(panel().overlayShown());
    EXPECT_EQ(KCommManager::instance.load(), nullptr) << "the connection is closed at once";
    runFor(1.0);

    engine->setFocus(true);
    EXPECT_EQ(panel().connectionState(), State::eCS_FOCUS);
    // The ping starts on the eleventh frame after the focus returns: ten steps must leave it null
    // and one more must create it. A change to that delay has to be made here and in the test
    // without network below.
    for (int i = 0; i < 10; ++i)
        engine->step();
    EXPECT_EQ(panel().ping, nullptr) << "ten frames pass first";
    engine->step();
    EXPECT_NE(panel().ping, nullptr) << "the eleventh frame pings";
    // A repeated read's answer may hide the overlay a frame before the watchdog takes it.
    ASSERT_TRUE(waitReal(
        [&] { return !panel().overlayShown() && panel().connectionState() == State::eCS_ONLINE; }));
    EXPECT_TRUE(resumed());
    EXPECT_EQ(KComm::KEventUserDataArrived.subscriberCount(), 1u);
}

// The counterpart of the focus test above: with no network there is nothing to resume on, so the
// connection is kept and the watchdog settles in eCS_NO_CONNECTION.
TEST_F(WatchdogTest, FocusRegainedWithoutNetworkShowsTheIndicatorAndStays) {
    server.onRequest("getUserMapRequest", kUserMap);
    enterTown();
    ASSERT_TRUE(stepUntil([&] { return town().userDataCount() == 1; }, 1.0));
    // Reachability is switched off before the focus is lost, because the focus handler already
    // depends on it when it decides whether to close the connection.
    setReachable(false);
    engine->setFocus(false);
    EXPECT_NE(KCommManager::instance.load(), nullptr) << "without network nothing is closed";
    engine->setFocus(true);
    // The same eleven frames after which the other focus test sees a ping; here they end in the
    // no-connection state instead.
    for (int i = 0; i < 11; ++i)
        engine->step();
    EXPECT_EQ(panel().connectionState(), State::eCS_NO_CONNECTION);
    EXPECT_TRUE(panel().indicatorShown());
    runFor(3.0);
    EXPECT_EQ(panel().connectionState(), State::eCS_NO_CONNECTION);
    EXPECT_EQ(panel().ping, nullptr);
    EXPECT_FALSE(resumed());
}

// The counterpart of the repeated read: the session is resumed in the same way, but an unanswered
// request that spends something must not be sent again, as the server may have carried it out
// already.
TEST_F(WatchdogTest, ARequestThatChangesStateIsNotRepeatedAfterTheResume) {
    server.onRequest("getUserMapRequest", kUserMap);
    server.onRequest("startConstructionRequest",
                     {testsupport::Reply::failing(testsupport::Fault::Silent)});
    enterTown();
    ASSERT_TRUE(stepUntil([&] { return town().userDataCount() == 1; }, 1.0));
    KCommManager::instance.load()->startConstruction(3, "", false, {4, 5}, 0, "");
    // The unanswered request is this one and not the town's first read, so the time of sending is
    // set anew before the wait for the indicator.
    sentAt = now();
    ASSERT_TRUE(stepUntil([&] { return panel().overlayShown(); }, 0.2));
    waitForIndicator();
    // No answer to the construction ever comes, so the overlay has to go down on the resume alone.
    ASSERT_TRUE(waitReal([&] { return resumed() && !panel().overlayShown(); }));
    // A repeat could still leave shortly after the resume, so a second passes before the requests
    // are counted.
    runFor(1.0);
    EXPECT_EQ(requestCount("startConstructionRequest"), 1u) << "nothing is paid twice";
    EXPECT_EQ(panel().connectionState(), State::eCS_ONLINE);
}

// --- the hand-off between threads, without a server ---

class WatchdogHandoffTest : public ClientFixture {
  protected:
    // The server is started only to get a port and is stopped before the engine starts. Answers
    // therefore come only from KCommTestDoor::raise(), which lets each test choose their order and
    // thread.
    void SetUp() override {
        ClientFixture::SetUp();
        startServer();
        server.stop();  // pings and resumes go to a port where nothing listens
        startEngine("Town");
        engine->step();  // the town's start
        ASSERT_TRUE(KServerPanel::instance);
    }
    // Looked up on each call because a scene load replaces the watchdog; a reference kept across a
    // load would dangle. SetUp() has checked that an instance exists.
    KServerPanel& panel() { return *KServerPanel::instance; }
};

// A send and an answer may both arrive between two frames. The watchdog has to apply them in the
// order they came: send then answer cancels out, while an answer that came first must not cancel
// the later send.
TEST_F(WatchdogHandoffTest, AnAnswerRightAfterTheSendNeverLeavesTheOverlayUp) {
    struct Case {
        const char* name;
        bool answerFirst;
        bool otherThread;
        State expected;
        bool overlay;
    };
    const Case cases[] = {
        {"send then answer", false, false, State::eCS_ONLINE, false},
        {"send then answer, network thread", false, true, State::eCS_ONLINE, false},
        {"answer before the send", true, false, State::eCS_DATASEND, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one watchdog, and the last one leaves it in eCS_DATASEND. The frame lets
        // it take up the reset before the next case starts.
        panel().SetConnectionState(State::eCS_ONLINE);
        engine->step();
        // Both calls are made without a frame in between, so the step below is the first chance
        // for the watchdog to act on either of them.
        auto act = [&] {
            if (c.answerFirst)
                KCommTestDoor::raise(KComm::KEventRemoveServerLoading, false);
            KServerPanel::DataSent();
            if (!c.answerFirst)
                KCommTestDoor::raise(KComm::KEventRemoveServerLoading, false);
        };
        if (c.otherThread)
            std::thread(act).join();
        else
            act();
        engine->step();
        EXPECT_EQ(panel().connectionState(), c.expected);
        EXPECT_EQ(panel().overlayShown(), c.overlay);
    }
}

// An answer that comes with no request open must be dropped even when a whole frame passes before
// the next send. If it were kept, it would cancel that send and hide the overlay.
TEST_F(WatchdogHandoffTest, AnAnswerWhileOnlineDoesNothing) {
    KCommTestDoor::raise(KComm::KEventRemoveServerLoading, false);
    engine->step();
    KServerPanel::DataSent();
    engine->step();
    EXPECT_EQ(panel().connectionState(), State::eCS_DATASEND) << "no stale answer was kept";
    EXPECT_TRUE(panel().overlayShown());
}

// The indicator is due 10 s after the first send. The second send comes at 5.0 s, at 9.8 s nothing
// may show yet, and by about 10.2 s it must. A restarted timer would not fire before 15 s.
TEST_F(WatchdogHandoffTest, ASecondSendDoesNotRestartTheTimer) {
    KServerPanel::DataSent();
    engine->step();
    runFor(5.0);
    KServerPanel::DataSent();
    runFor(4.8);
    EXPECT_FALSE(panel().indicatorShown());
    ASSERT_TRUE(stepUntil([&] { return panel().indicatorShown(); }, 0.4))
        << "10 s after the first send, not the second";
}

// No manager exists because the engine started directly in the town. The timeout must still lead
// through ping and reconnect, with the watchdog creating the manager itself, and the refused
// connection must end in the relogin panel.
TEST_F(WatchdogHandoffTest, AReconnectWithoutManagerCreatesOneAndAFailedConnectMeansRelogin) {
    ASSERT_EQ(KCommManager::instance.load(), nullptr);
    KServerPanel::DataSent();
    engine->step();
    runFor(KServerPanel::kAnswerTimeout - 0.1);
    EXPECT_FALSE(panel().reloginShown());
    // The ping of a port where nothing listens completes too; then the reconnect.
    ASSERT_TRUE(waitReal([&] { return panel().reloginShown(); }));
    EXPECT_NE(KCommManager::instance.load(), nullptr) << "a new manager was created";
    EXPECT_EQ(panel().connectionState(), State::eCS_RELOGIN);
    EXPECT_EQ(KComm::KEventRemoveServerLoading.subscriberCount(), 1u);
    EXPECT_EQ(KComm::KEventSendMakePanelAvailable.subscriberCount(), 1u)
        << "the town subscribed again, once";
}

// AddEvents() and AddAllEvents() must be safe to repeat. They have to replace a connection that a
// clear has ended, yet add no second handler when the first is still live.
TEST_F(WatchdogHandoffTest, SubscribingAgainAfterTheEventsWereClearedLeavesExactlyOneEach) {
    // What a reconnect does: closing the connection clears every event, then the watchdog and
    // the town subscribe again; their connections from before the clear end nothing new.
    KComm::ClearAllEvents();
    EXPECT_FALSE(KComm::KEventReconnectFailed.hasSubscribers());
    panel().AddEvents();
    startup_test::StandInTown::instance->AddAllEvents();
    panel().AddEvents();  // a second time changes nothing
    EXPECT_EQ(KComm::KEventReconnectDone.subscriberCount(), 1u);
    EXPECT_EQ(KComm::KEventReconnectFailed.subscriberCount(), 1u);
    EXPECT_EQ(KComm::KEventRemoveServerLoading.subscriberCount(), 1u);
    EXPECT_EQ(KComm::KEventUserDataArrived.subscriberCount(), 1u);

    // The one subscription is live: a failed send reaches the watchdog.
    KServerPanel::DataSent();
    engine->step();
    EXPECT_TRUE(KCommTestDoor::raise(KComm::KEventReconnectFailed));
    engine->step();
    EXPECT_TRUE(panel().reloginShown());

    // Leaving the scene ends them (the intro subscribes neither).
    engine::SceneManager::LoadScene("Intro");
    // The frame carries out the scene change. The handlers must go with the objects that own them,
    // or an event raised later would call into a destroyed watchdog or town.
    engine->step();
    EXPECT_FALSE(KComm::KEventUserDataArrived.hasSubscribers());
    EXPECT_FALSE(KComm::KEventRemoveServerLoading.hasSubscribers());
}

// The town is loaded over itself, so an old and a new watchdog meet. The new one must register
// although the old one held the place, and must start online with no state carried over.
TEST_F(WatchdogHandoffTest, TheWatchdogOfTheNextSceneTakesThePlace) {
    engine::SceneManager::LoadScene("Town");
    engine->step();
    ASSERT_TRUE(KServerPanel::instance);
    EXPECT_EQ(panel().connectionState(), State::eCS_ONLINE);
    EXPECT_FALSE(panel().overlayShown());
    EXPECT_EQ(KComm::KEventRemoveServerLoading.subscriberCount(), 1u)
        << "the old watchdog's handlers went with it";
}

class ReconnectSceneTest : public ClientFixture {};

// The developer scene drives the connection without start-up or login. The label is set by hand,
// before the first press, because both buttons report their result through it.
TEST_F(ReconnectSceneTest, ConnectShowsConnectedAndDisconnectCloses) {
    startServer();
    startEngine(nullptr);
    engine::GameObject* label = engine::GameObject::Create("State");
    auto* text = label->AddComponent<engine::Text>();
    auto* dev = engine::GameObject::Create("ReconnectScene")->AddComponent<ReconnectScene>();
    dev->txt_state = text;
    dev->ConnectPressed();
    ASSERT_NE(KCommManager::instance.load(), nullptr);
    ASSERT_TRUE(waitReal([&] { return text->text() == "Connected"; }));
    EXPECT_EQ(server.requests("loginRequest").size(), 0u) << "it only opens a session";
    dev->DisconnectPressed();
    EXPECT_EQ(text->text(), "Disconnected");
    EXPECT_EQ(KCommManager::instance.load(), nullptr);
    // The label and the manager change inside the press, but the server notices the closed socket
    // on its own time, so this check has to wait.
    EXPECT_TRUE(waitReal([&] { return !server.clientConnected(); }));
}

// Both directions matter: a read missing from the repeated ones leaves a screen waiting after a
// resume, and a change among them could be carried out twice.
TEST(RequestReplay, OnlyReadsAreRepeated) {
    using namespace KorvelinGameComm;
    // The table is kept by hand and nothing checks that it is complete. A new request type needs a
    // row here, with true only if sending it twice changes nothing on the server.
    const std::pair<RequestMessageTypes, bool> table[] = {
        {GET_USER_MAP, true},
        {GET_SHOP_REQ, true},
        {GET_BUILDING_INFO_BY_ID, true},
        {GET_SU_GEM_COUNT, true},
        {GET_CURRENT_ARMIES, true},
        {GET_LIST_OF_ARMIES, true},
        {GET_OPPONENT_MAP, true},
        {GET_RANKED_USERS, true},
        {GET_LIST_OF_QUESTS, true},
        {GET_UNIT_COUNT, true},
        {LOGIN_REQ, false},
        {START_CONSTRUCTION, false},
        {ABORT_CONSTRUCTION, false},
        {SPEED_UP_CONSTRUCTION, false},
        {PRODUCTS_HARVEST, false},
        {CHANGE_POS, false},
        {STRAT_TRAINING, false},
        {FIND_OPPONENT, false},
        {START_ATTACK, false},
        {REPORT_STATE, false},
        {QUIT_ATTACK, false},
        {CLAIM_QUEST_REWARD, false},
        {SET_NICKNAME, false},
        {SET_GENDER, false},
    };
    for (const auto& [type, repeat] : table)
        EXPECT_EQ(IsReadOnlyRequest(type), repeat) << "request type " << type;
}

// Alpha falls by 1.0 a second while the outline's distance grows by 5.0 a second on both axes, so
// a step of 0.1 s gives 0.1 and 0.5. When the fade ends, both jump back to their start values.
TEST(FadeImage, PulsesAboutOnceASecond) {
    ResetClientState();
    engine::Engine e;
    engine::GameObject* go = engine::GameObject::Create("NoWifiIndicator");
    auto* outline = go->AddComponent<engine::Outline>();
    outline->effectColor.a = 1.0F;
    outline->effectDistance = {0.0F, 0.0F};
    go->AddComponent<KFadeImage>();
    e.step(0.1);  // start
    // The baseline is read after the first step, so it does not matter whether that step already
    // moved the values; only the change over the second step is checked.
    const float a0 = outline->effectColor.a;
    const glm::vec2 d0 = outline->effectDistance;
    e.step(0.1);
    EXPECT_NEAR(a0 - outline->effectColor.a, 0.1F, 1e-4F);
    EXPECT_NEAR(outline->effectDistance.x - d0.x, 0.5F, 1e-4F);
    EXPECT_NEAR(outline->effectDistance.y - d0.y, 0.5F, 1e-4F);
    int resets = 0;
    // Thirty steps of 0.1 s are three seconds, and a fade takes about ten steps. That gives about
    // three resets, or two when rounding or the reset itself costs a cycle an extra step.
    for (int i = 0; i < 30; ++i) {
        e.step(0.1);
        // Comparing floats exactly works here because a reset assigns 1.0 itself, while a faded
        // value lies below it.
        if (outline->effectColor.a == 1.0F) {
            ++resets;
            EXPECT_EQ(outline->effectDistance, glm::vec2(0.0F, 0.0F));
        }
    }
    EXPECT_GE(resets, 2);
    EXPECT_LE(resets, 3);
}

}  // namespace
