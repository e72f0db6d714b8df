// The start-up scene end to end against the test game server.
#include <gtest/gtest.h>

#include "tests/client/startup_fixture.h"

namespace {

using namespace startup_test;

// Drives the intro scene from its first frame to one of its ends: the town, the update panel, the
// need-login dialog or the under-attack countdown. A test scripts the server's replies first, then
// starts server and engine, accepts the agreement and steps frames until the expected panel or
// scene appears. Two clocks are in play: stepUntil and runFor take limits in game seconds, while
// waitReal waits for what the network threads deliver. Checks that something does not happen run
// past the moment at which it would have.
class IntroTest : public ClientFixture {};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(IntroTest, FirstRunShowsAgreementLogsInOnceAndLoadsTown) {
    // The log-in request must carry only the first 16 characters: "Aurelianus" is 10, the space
    // makes 11 and "Maxim" brings it to 16, so "us XX" is cut off.
    platformConfig.displayName = "Aurelianus Maximus XX";  // 21 characters
    server.onRequest("loginRequest", LoginAnswer(0));
    server.onRequest("getUserMapRequest", kUserMap);
    startServer();
    engine::LogCapture log(engine::LogLevel::Info);
    startEngine();

    // Stops just short of the one-second delay; the next wait adds at most 0.2 s, so the agreement
    // has to appear between 0.95 and about 1.15 s.
    runFor(0.95);
    EXPECT_FALSE(shown("Canvas/Agreement")) << "the agreement waits one second";
    ASSERT_TRUE(stepUntil([] { return shown("Canvas/Agreement"); }, 0.2));
    EXPECT_NEAR(now(), 1.0, 0.05);
    acceptAgreement();
    // The default of 1 is what makes this check work: a key that was never written would read as
    // 1, so 0 can only come from a stored value.
    EXPECT_EQ(store->GetInt("AgreementAccept", 1), 0) << "the acceptance is stored";
    EXPECT_FALSE(shown("Canvas/Agreement"));

    // Waits on the log line rather than on the server's count, so that loginAt is the game time of
    // a frame in which the client had made the request, not of its arrival at the server.
    ASSERT_TRUE(stepUntil([&] { return log.contains("request: loginRequest"); }, 10.0));
    const double loginAt = now();
    ASSERT_TRUE(stepUntil([] { return scene() == "Town"; }, 5.0));
    EXPECT_GE(now() - loginAt, 0.1) << "the town loads 0.1 s after the log-in at the earliest";
    // The scene changes on the game clock but the request still has to cross the network, so the
    // count is awaited in real time.
    ASSERT_TRUE(waitReal([&] { return requestCount("getUserMapRequest") == 1; }));
    EXPECT_EQ(requestCount("loginRequest"), 1u) << "one session answer, one log-in";

    const std::string login = server.requests("loginRequest").front().json;
    EXPECT_TRUE(contains(login, R"("loginName":"Aurelianus Maxim")")) << login;
    EXPECT_TRUE(contains(login, R"("loginId":"acct-20481977")")) << login;
    EXPECT_TRUE(contains(login, R"("countryId":"HU")")) << login;
    // Only the last four characters of the account id survive the masking: acct-20481977 becomes
    // ****1977.
    EXPECT_TRUE(log.contains("SERVER IS OK, LOGIN ID: ****1977"));
    EXPECT_FALSE(log.contains("acct-20481977")) << "the identity is masked in the log";
    EXPECT_EQ(KPlayerData::getNick(), "Aurel");
    // The intro took its handlers with it; the town's watchdog has its own.
    EXPECT_EQ(KComm::KEventConnected.subscriberCount(), 0u);
    EXPECT_EQ(KComm::KEventLoginFinished.subscriberCount(), 0u);
    EXPECT_EQ(KComm::KEventNewVersion.subscriberCount(), 0u);
    EXPECT_EQ(KComm::KEventReconnectDone.subscriberCount(), 1u);
    EXPECT_EQ(KComm::KEventReconnectFailed.subscriberCount(), 1u);

    // The agreement is never shown again once accepted.
    engine::SceneManager::LoadScene("Intro");
    engine->step();
    // Twice the agreement's one-second delay, so an agreement that ignored the stored acceptance
    // would be up by now. The scene check below makes sure the intro is still the scene being
    // looked at.
    runFor(2.0);
    EXPECT_EQ(scene(), "Intro");
    EXPECT_FALSE(shown("Canvas/Agreement"));
}

TEST_F(IntroTest, NewVersionShowsOnlyTheUpdatePanel) {
    server.onRequest("loginRequest", LoginAnswer(12));
    startServer();
    startEngine();
    acceptAgreement();
    ASSERT_TRUE(stepUntil([] { return shown("Canvas/UpdatePanel"); }, 10.0));
    EXPECT_TRUE(shown("Canvas/UpdatePanel/ButtonGoogleUpdate"));
    EXPECT_FALSE(shown("Canvas/UpdatePanel/ButtonAppStoreUpdate"));
    // Outlasts the answer timeout, which would otherwise bring up the need-login dialog on top of
    // the update panel.
    runFor(StartupSettings::current().serverAnswerTimeout + 2.0);
    EXPECT_EQ(scene(), "Intro");
    EXPECT_FALSE(shown("Canvas/NeedLoginDialog")) << "the update panel is final";
    EXPECT_EQ(requestCount("getUserMapRequest"), 0u);
}

TEST_F(IntroTest, UnknownLogInResultEndsInTheNeedLoginDialog) {
    StartupSettings::current().serverAnswerTimeout = 2.0F;
    server.onRequest("loginRequest", LoginAnswer(5));
    startServer();
    startEngine();
    StartupSettings::current().serverAnswerTimeout = 2.0F;
    acceptAgreement();
    ASSERT_TRUE(stepUntil([&] { return requestCount("loginRequest") == 1; }, 10.0));
    // 1.5 s is short of the 2 s timeout set above; the next wait allows 1 s more, so the dialog
    // must come by about 2.5 s after the request was seen.
    runFor(1.5);
    EXPECT_FALSE(shown("Canvas/NeedLoginDialog"));
    ASSERT_TRUE(stepUntil([] { return shown("Canvas/NeedLoginDialog"); }, 1.0));
    EXPECT_TRUE(shown("Canvas/NeedLoginDialog/TextConnection"));
    EXPECT_FALSE(shown("Canvas/NeedLoginDialog/TextGoogle"));
    EXPECT_EQ(scene(), "Intro");
    // Its button starts the intro afresh.
    ASSERT_TRUE(engine::UITestDriver::PressButton("Canvas/NeedLoginDialog/ButtonLogin"));
    engine->step();
    EXPECT_FALSE(shown("Canvas/NeedLoginDialog"));
}

TEST_F(IntroTest, FailedConnectShowsTheNeedLoginDialogAtOnce) {
    startServer();
    server.stop();  // nothing listens on the port any more
    startEngine();
    acceptAgreement();
    // The limit of 8 s lies below the 10 s allowed for a silent server, so a dialog that came only
    // from that timeout would fail here.
    ASSERT_TRUE(stepUntil([] { return shown("Canvas/NeedLoginDialog"); }, 8.0));
    EXPECT_TRUE(shown("Canvas/NeedLoginDialog/TextConnection"));
    EXPECT_EQ(scene(), "Intro");
}

TEST_F(IntroTest, ARefusedSessionShowsTheNeedLoginDialogAtOnceWithTheServersResult) {
    testsupport::SessionScript session;
    session.createResult = 3;
    // The session script is set before the server starts, so that the client's first session
    // request already meets the refusal.
    server.setSession(session);
    startServer();
    engine::LogCapture log(engine::LogLevel::Info);
    startEngine();
    acceptAgreement();
    ASSERT_TRUE(waitRealWithin([&] { return log.contains("create session result: 3"); }, 5.0));
    // Long before the 10 s for a server that does not answer.
    ASSERT_TRUE(stepUntil([] { return shown("Canvas/NeedLoginDialog"); }, 1.0));
    EXPECT_EQ(log.count("Intro: need-login dialog shown"), 1u);
    // The line above counts dialogs whatever their reason, this one only those with the refusal as
    // reason; both being 1 means the single dialog came from the refusal.
    EXPECT_EQ(log.count("need-login dialog shown (the server refused the session, result 3)"), 1u);
    // Runs past the answer timeout to show that it does not raise a second dialog after the
    // refusal.
    runFor(StartupSettings::current().serverAnswerTimeout + 1.0);
    EXPECT_EQ(log.count("Intro: need-login dialog shown"), 1u) << "once";
    EXPECT_FALSE(log.contains("no answer from the server"));
    EXPECT_EQ(requestCount("loginRequest"), 0u);
}

TEST_F(IntroTest, RefusedSignInShowsTheNeedLoginDialogAndSendsNothing) {
    // Without an account id the sign-in fails before any connection is made, which selects the
    // Google text and button instead of the connection text.
    platformConfig.accountId.clear();
    startServer();
    startEngine();
    acceptAgreement();
    ASSERT_TRUE(stepUntil([] { return shown("Canvas/NeedLoginDialog"); }, 8.0));
    EXPECT_TRUE(shown("Canvas/NeedLoginDialog/TextGoogle"));
    EXPECT_TRUE(shown("Canvas/NeedLoginDialog/ButtonGooglePlay"));
    EXPECT_FALSE(shown("Canvas/NeedLoginDialog/TextConnection"));
    // Leaves time for a late connection attempt, so that the zero below covers more than the frame
    // in which the dialog appeared.
    runFor(2.0);
    EXPECT_EQ(server.connectionCount(), 0);
}

// --- under attack (log-in result 1) ---

class UnderAttackTest : public ClientFixture {
  protected:
    // Brings the intro to the moment it has taken a log-in answer with result 1. The attack's end
    // is sent as whole epoch seconds, secondsLeft after the fixed kNow. The replies in more follow
    // that first answer in order, for tests in which the client logs in again.
    void logInUnderAttack(int secondsLeft, std::vector<testsupport::Reply> more = {}) {
        const auto end =
            std::chrono::duration_cast<std::chrono::seconds>(kNow.time_since_epoch()).count() +
            secondsLeft;
        std::vector<testsupport::Reply> answers{testsupport::Reply::answer(
            LoginAnswer(1, R"(,"attackEndTime":)" + std::to_string(end)))};
        for (auto& r : more)
            answers.push_back(std::move(r));
        server.onRequest("loginRequest", answers);
        server.onRequest("getUserMapRequest", kUserMap);
        startServer();
        engine::LogCapture log(engine::LogLevel::Info, false);
        startEngine();
        acceptAgreement();
        ASSERT_TRUE(stepUntil([&] { return log.contains("request: loginRequest"); }, 10.0));
        // The status text "Done" marks the frame in which the answer was taken; doneAt keeps its
        // time, from which the dialog's two-second delay is measured.
        ASSERT_TRUE(stepUntil([] { return status() == "Done"; }, 3.0));
        doneAt = now();
    }
    // The frame the log-in answer was taken in.
    double doneAt = 0.0;
};

TEST_F(UnderAttackTest, CountdownThenAttackFinishedLoadsTown) {
    logInUnderAttack(95);
    runFor(1.9);
    EXPECT_FALSE(shown("Canvas/DialogAttack")) << "the dialog waits two seconds";
    ASSERT_TRUE(stepUntil([] { return shown("Canvas/DialogAttack"); }, 0.3));
    // Still the full 95 s, two seconds after the answer: the countdown starts when the dialog
    // opens, not when the answer arrives.
    EXPECT_EQ(text("Canvas/DialogAttack/Time"), "1M 35S");
    // Part seconds are dropped: 95 - 0.5 = 94.5 shows as 1M 34S, and one second later 93.5 shows
    // as 1M 33S.
    runFor(0.5);
    EXPECT_EQ(text("Canvas/DialogAttack/Time"), "1M 34S") << "it counts down every frame";
    runFor(1.0);
    EXPECT_EQ(text("Canvas/DialogAttack/Time"), "1M 33S");
    EXPECT_EQ(status(), "Under attack...");
    EXPECT_EQ(scene(), "Intro");

    ASSERT_TRUE(server.sendJson(R"({"attackFinishedNotify":{}})"));
    ASSERT_TRUE(waitReal([] { return !shown("Canvas/DialogAttack"); }));
    ASSERT_TRUE(stepUntil([] { return scene() == "Town"; }, 1.0));
    // Still one log-in: the notification leads straight to the town without asking the server
    // again.
    EXPECT_EQ(requestCount("loginRequest"), 1u);
}

TEST_F(UnderAttackTest, AttackFinishedBeforeTheDialogLoadsTownWithoutIt) {
    logInUnderAttack(95);
    ASSERT_TRUE(server.sendJson(R"({"attackFinishedNotify":{}})"));
    bool dialogSeen = false;
    ASSERT_TRUE(stepUntil(
        [&] {
            // Remembers a sighting from any step, since a dialog that opened briefly would be gone
            // by the time the town has loaded. The 1.5 s limit also ends before the dialog's
            // two-second delay does.
            dialogSeen = dialogSeen || shown("Canvas/DialogAttack");
            return scene() == "Town";
        },
        1.5));
    EXPECT_FALSE(dialogSeen);
}

TEST_F(UnderAttackTest, ExpiredCountdownStartsAfreshResumesAndLogsInAgain) {
    engine::LogCapture log(engine::LogLevel::Info);
    // The second log-in gets result 0; with the under-attack answer again the intro would go back
    // to the countdown instead of reaching the town.
    logInUnderAttack(3, {testsupport::Reply::answer(LoginAnswer(0))});
    ASSERT_TRUE(stepUntil([] { return shown("Canvas/DialogAttack"); }, 2.5));
    // The countdown runs out: the intro starts again.
    ASSERT_TRUE(stepUntil([&] { return log.contains("Intro: the attack time ran out"); }, 4.0));
    engine->step();
    EXPECT_FALSE(shown("Canvas/DialogAttack")) << "a fresh intro";
    EXPECT_NEAR(now() - doneAt, 5.0, 0.1) << "2 s before the dialog, then 3 s of countdown";
    // The connection still stands: the new intro resumes it, then logs in once more.
    ASSERT_TRUE(stepUntil([] { return scene() == "Town"; }, 15.0));
    // One log-in from the first intro and one from the intro that followed the countdown.
    EXPECT_EQ(requestCount("loginRequest"), 2u);
    bool resumed = false;
    for (const auto& f : server.frames())
        resumed = resumed || f.resume.has_value();
    EXPECT_TRUE(resumed) << "the second intro resumed the session";
    EXPECT_EQ(KCommManager::instance.load()->KGetUnderAttack(), nullptr)
        << "the under-attack record was consumed";
}

}  // namespace

namespace {

using namespace startup_test;

class IntroPagesTest : public ClientFixture {};

TEST_F(IntroPagesTest, OnlyHttpsPagesFromTheSettingsAreOpened) {
    // The platform allows both addresses, so it is the client's own https rule that has to hold
    // back the terms page.
    platformConfig.allowedUrls = {"https://korvelin.example/privacy",
                                  "http://korvelin.example/terms"};
    startServer();
    startEngine();
    StartupSettings::current().privacyPolicyUrl = "https://korvelin.example/privacy";
    StartupSettings::current().termsOfServiceUrl = "http://korvelin.example/terms";
    ASSERT_TRUE(stepUntil([] { return shown("Canvas/Agreement"); }, 2.0));
    ASSERT_TRUE(engine::UITestDriver::PressButton("Canvas/Agreement/ButtonPrivacy"));
    ASSERT_TRUE(engine::UITestDriver::PressButton("Canvas/Agreement/ButtonTerms"));
    const auto& opened = engine::platform::Platform::current().application().openedUrls();
    // Both buttons were pressed but one address was opened. The check is fatal because front()
    // below needs a non-empty list.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), "https://korvelin.example/privacy");
    EXPECT_TRUE(shown("Canvas/Agreement")) << "opening a page does not accept the terms";
}

}  // namespace
