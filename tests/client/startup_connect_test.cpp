// The connect scene for test accounts, end to end against the test game server.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/client/startup_fixture.h"

namespace {

using namespace startup_test;

class ConnectTest : public ClientFixture {
  protected:
    // The base SetUp resets the client first. The store is filled here, before startEngine hands
    // it to the engine.
    void SetUp() override {
        ClientFixture::SetUp();
        store->SetInt("ISGUEST", 0);
        store->SetInt("AgreementAccept", 0);
    }
    // Called after the scene is up, which suffices for the tests that press the button: the domain
    // and password are taken at the press.
    void configure() {
        StartupSettings::current().testMailDomain = "qa.korvelin.test";
        StartupSettings::current().testPassword = "Pw7#kq2Z";
    }
};

TEST_F(ConnectTest, TestAccountLogsInByMailThenReachesTownThroughIntro) {
    server.onRequest("loginRequest", LoginAnswer(0));
    server.onRequest("getUserMapRequest", kUserMap);
    startServer();
    // Captures from Debug level up and starts before the engine, so the password check at the end
    // covers the whole run.
    engine::LogCapture log(engine::LogLevel::Debug);
    startEngine("Connect");
    configure();
    engine->step();
    runFor(0.5);
    EXPECT_EQ(server.connectionCount(), 0) << "no connect before the button";

    ASSERT_TRUE(engine::UITestDriver::TypeText("Canvas/Panel/InputEmail", "tester"));
    EXPECT_EQ(text("Canvas/Panel/InputEmail/Placeholder"), "") << "typing clears the placeholder";
    ASSERT_TRUE(engine::UITestDriver::PressButton("Canvas/Panel/ButtonConnect"));
    EXPECT_TRUE(KPlayerData::isTestUser);
    // The request reaches the server on network threads, so this waits in real time while stepping
    // frames.
    ASSERT_TRUE(waitReal([&] { return requestCount("loginRequest") == 1; }));
    const std::string login = server.requests("loginRequest").front().json;
    // The typed "tester" is joined with the configured domain. The country "HU" comes from the
    // fixture's fallbackCountry.
    EXPECT_NE(login.find(R"("mail":"tester@qa.korvelin.test")"), std::string::npos) << login;
    EXPECT_NE(login.find(R"("password":"Pw7#kq2Z")"), std::string::npos);
    EXPECT_NE(login.find(R"("countryId":"HU")"), std::string::npos);

    ASSERT_TRUE(stepUntil([] { return scene() == "Intro"; }, 3.0));
    // The intro neither signs in nor connects again: straight to the town.
    ASSERT_TRUE(stepUntil([] { return scene() == "Town"; }, 3.0));
    runFor(1.5);
    EXPECT_EQ(requestCount("loginRequest"), 1u);
    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_FALSE(log.contains("Pw7#kq2Z")) << "the password never reaches the log";
}

TEST_F(ConnectTest, GcIsNeverATestAccountAndGoesToTheIntro) {
    startServer();
    startEngine("Connect");
    configure();
    engine->step();
    ASSERT_TRUE(engine::UITestDriver::TypeText("Canvas/Panel/InputEmail", "gc"));
    ASSERT_TRUE(engine::UITestDriver::PressButton("Canvas/Panel/ButtonConnect"));
    ASSERT_TRUE(stepUntil([] { return scene() == "Intro"; }, 1.0));
    EXPECT_FALSE(KPlayerData::isTestUser);
    EXPECT_EQ(KPlayerData::getMail(), "");
    // Has to follow the scene change directly: stepUntil returns as soon as the intro is active,
    // and further frames would let the intro's own work mix into the count.
    EXPECT_EQ(server.connectionCount(), 0) << "the connect scene itself did not connect";
}

TEST_F(ConnectTest, ACountryThatIsNotTwoLettersIsNotUsed) {
    // Set before startEngine, which builds the platform from this config. Three letters give an
    // empty country, not a shortened one, and the log-in is still sent.
    platformConfig.fallbackCountry = "XYZ";
    startServer();
    startEngine("Connect");
    configure();
    engine->step();
    ASSERT_TRUE(engine::UITestDriver::TypeText("Canvas/Panel/InputEmail", "tester"));
    ASSERT_TRUE(engine::UITestDriver::PressButton("Canvas/Panel/ButtonConnect"));
    // No log-in answer is scripted, since the test needs only the request to arrive.
    ASSERT_TRUE(waitReal([&] { return requestCount("loginRequest") == 1; }));
    EXPECT_EQ(KPlayerData::getCountryID(), "");
}

// A mail kept from an earlier run with no password (the stored settings, or a test account's
// relogin) reaches the connect scene: whether it connects by itself.
struct KeptMailCase {
    const char* name;
    const char* testPassword;
    bool connectsByItself;
};

// GoogleTest finds this overload through the argument's type and prints the row's name in failure
// messages instead of its raw bytes.
void PrintTo(const KeptMailCase& row, std::ostream* out) {
    *out << row.name;
}

class ConnectKeptMail : public ConnectTest, public ::testing::WithParamInterface<KeptMailCase> {};

TEST_P(ConnectKeptMail, ConnectsByItselfOnlyWithATestPasswordConfigured) {
    const KeptMailCase& row = GetParam();
    server.onRequest("loginRequest", LoginAnswer(0));
    startServer();
    engine::LogCapture log(engine::LogLevel::Debug);
    // Unlike in the tests above, settings and mail are in place before the engine starts, because
    // the scene decides without a press whether to connect.
    StartupSettings::current().testMailDomain = "qa.korvelin.test";
    StartupSettings::current().testPassword = row.testPassword;
    KPlayerData::setMail("tester@qa.korvelin.test");
    KPlayerData::setPassword("");
    startEngine("Connect");
    if (row.connectsByItself) {
        ASSERT_TRUE(waitReal([&] { return requestCount("loginRequest") == 1; }));
        EXPECT_EQ(server.connectionCount(), 1);
        return;
    }
    // Waits for the player: no connect and no log-in however long the scene stands.
    runFor(2.0);
    EXPECT_EQ(server.connectionCount(), 0);
    EXPECT_EQ(requestCount("loginRequest"), 0u);
    EXPECT_TRUE(log.contains("Connect: no test password configured, waiting for the player"));

    // The player's press still logs in.
    ASSERT_TRUE(engine::UITestDriver::TypeText("Canvas/Panel/InputEmail", "tester"));
    ASSERT_TRUE(engine::UITestDriver::PressButton("Canvas/Panel/ButtonConnect"));
    ASSERT_TRUE(waitReal([&] { return requestCount("loginRequest") == 1; }));
    EXPECT_EQ(server.connectionCount(), 1);
}

// The row names become the ends of the test names, so they have to be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Connect, ConnectKeptMail,
                         ::testing::Values(KeptMailCase{"NoTestPassword", "", false},
                                           KeptMailCase{"TestPasswordSet", "Pw7#kq2Z", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
