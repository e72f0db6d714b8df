// The client executable's options, settings file, input script and printed lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/client_options.h"
#include "app/input_script.h"
#include "app/player_view_log.h"
#include "client/startup/startup_settings.h"

namespace {

// An empty argument list is a valid call and leaves the defaults in place. The result holds either
// the options or an error text, so the ASSERT stops before a missing value is dereferenced and
// prints why parsing failed.
TEST(ClientOptions, DefaultsAndCommandLine) {
    auto r = ParseClientOptions({});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->server, "127.0.0.1");
    EXPECT_EQ(r.options->port, 8001);
    EXPECT_EQ(r.options->firstScene, "Intro");

    // Both spellings of a value are mixed here: "--server x" as two arguments and "--port=9100" as
    // one. --signed-in takes no value, so the "--script" after it must be read as the next option.
    r = ParseClientOptions({"--server", "game.example.net", "--port=9100", "--account-id", "a-1",
                            "--signed-in", "--script", "s.txt", "--fps", "60", "--scene", "Connect",
                            "--test-password", "pw"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->server, "game.example.net");
    EXPECT_EQ(r.options->port, 9100);
    EXPECT_EQ(r.options->accountId, "a-1");
    EXPECT_TRUE(r.options->signedIn);
    EXPECT_EQ(r.options->script, "s.txt");
    EXPECT_EQ(r.options->fps, 60);
    EXPECT_EQ(r.options->firstScene, "Connect");
    EXPECT_EQ(r.options->startup.testPassword, "pw");
}

TEST(ClientOptions, BadArgumentsAreRefusedWithTheirName) {
    // Ports 0 and 65536 lie just outside 1 to 65535, and "80x" must not pass as 80 by stopping at
    // the first non-digit. An unknown option gets the same message with a value, without one and
    // with "=1", so the name is judged before a missing value is. A valid option in front of it
    // does not save the call.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--port", "0"}, "port"},
        {{"--port", "65536"}, "port"},
        {{"--port", "80x"}, "port"},
        {{"--port"}, "--port needs a value"},
        {{"--fps", "0"}, "fps"},
        {{"--scene", "Town"}, "scene"},
        {{"--max-seconds", "-1"}, "max-seconds"},
        {{"--frobnicate", "1"}, "unknown option: --frobnicate"},
        {{"--frobnicate"}, "unknown option: --frobnicate"},
        {{"--port", "9000", "--frobnicate"}, "unknown option: --frobnicate"},
        {{"--frobnicate=1"}, "unknown option: --frobnicate"},
        {{"stray"}, "unexpected argument: stray"},
        {{"--config", "/nonexistent/korvelin.conf"}, "cannot read the settings file"},
    };
    for (const auto& [args, fragment] : cases) {
        // No row may have an empty argument list, because the failure message below reads
        // args.front().
        auto r = ParseClientOptions(args);
        EXPECT_FALSE(r.options) << args.front();
        EXPECT_NE(r.error.find(fragment), std::string::npos) << r.error;
    }
}

// Precedence goes by source, not by position: --port 8200 stands before --config on the command
// line, yet it still beats the file's 8100. The server, given just in the file, shows that the
// file was read at all.
TEST(ClientOptions, SettingsFileIsReadFirstAndTheCommandLineWins) {
    // The process id in the name keeps test processes that run side by side from sharing one file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("korvelin-options-" + std::to_string(::getpid()) + ".conf");
    {
        // The inner block closes the stream, which flushes the text to disk before the parser
        // opens the file.
        std::ofstream out(path);
        out << "# client settings\n"
               "server = 10.0.0.7\n"
               "port = 8100   # the staging server\n"
               "privacy-url = https://korvelin.example/privacy\n"
               "test-mail-domain = qa.example\n";
    }
    auto r = ParseClientOptions({"--port", "8200", "--config", path.string()});
    // Removed before the first ASSERT, since a failing ASSERT leaves the test and the file would
    // stay behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->server, "10.0.0.7");
    EXPECT_EQ(r.options->port, 8200);
    EXPECT_EQ(r.options->startup.privacyPolicyUrl, "https://korvelin.example/privacy");
    EXPECT_EQ(r.options->startup.testMailDomain, "qa.example");

    ClientOptions o;
    std::string error;
    EXPECT_FALSE(ApplySettingsText("server = a\nport 8001\n", o, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_FALSE(ApplySettingsText("\n\nport = 99999\n", o, error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

TEST(ClientOptions, HelpNamesEveryOption) {
    // This list is kept by hand, so a new option has to be added here as well to be covered.
    const std::string help = ClientOptionsHelp();
    for (const char* option : {"--config",
                               "--server",
                               "--port",
                               "--account-id",
                               "--account-name",
                               "--signed-in",
                               "--data",
                               "--memory-store",
                               "--script",
                               "--fps",
                               "--max-seconds",
                               "--scene",
                               "--country",
                               "--country-url",
                               "--privacy-url",
                               "--terms-url",
                               "--google-play-url",
                               "--app-store-url",
                               "--test-mail-domain",
                               "--test-password",
                               "--server-timeout",
                               "--verbose",
                               "--help"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    auto r = ParseClientOptions({"--help"});
    ASSERT_TRUE(r.options);
    EXPECT_TRUE(r.options->help);
}

// --- input script ---

TEST(InputScript, ParsesCommandsAndNamesTheBadLine) {
    // The last word of a wait-log line is its timeout and the rest is the text to find: "Town:
    // base arrived 12" waits 12 seconds for "Town: base arrived". Quotes let typed text hold a
    // space and are not part of it.
    auto ok = ParseInputScript(
        "# start\n"
        "at 1.5 press Canvas/Agreement/ButtonAccept\n"
        "after 0.25 type Canvas/Panel/InputEmail \"the tester\"\n"
        "tap 100 220\n"
        "wait-scene Town 20\n"
        "wait-log Town: base arrived 12\n"
        "expect-scene Town\n"
        "quit\n");
    ASSERT_TRUE(ok.script) << ok.error;
    const auto& c = ok.script->commands;
    // The eight lines give seven commands because the comment line yields none. The ASSERT also
    // guards the indexing below.
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0].kind, ScriptCommand::Kind::Press);
    EXPECT_DOUBLE_EQ(c[0].at, 1.5);
    EXPECT_EQ(c[0].path, "Canvas/Agreement/ButtonAccept");
    EXPECT_DOUBLE_EQ(c[1].after, 0.25);
    EXPECT_EQ(c[1].text, "the tester");
    EXPECT_FLOAT_EQ(c[2].y, 220.0F);
    EXPECT_DOUBLE_EQ(c[3].timeout, 20.0);
    EXPECT_EQ(c[4].text, "Town: base arrived");
    EXPECT_DOUBLE_EQ(c[4].timeout, 12.0);
    EXPECT_EQ(c[6].kind, ScriptCommand::Kind::Quit);

    const std::pair<const char*, const char*> bad[] = {
        {"press\n", "line 1"},
        {"quit\nat x press A\n", "line 2"},
        {"\n\njump A\n", "line 3: unknown command"},
        {"tap 1\n", "tap needs"},
        {"wait-scene\n", "wait-scene needs"},
    };
    for (const auto& [text, fragment] : bad) {
        auto r = ParseInputScript(text);
        EXPECT_FALSE(r.script) << text;
        EXPECT_NE(r.error.find(fragment), std::string::npos) << r.error;
    }
}

// The player has no clock of its own: time passes through the argument of step, and the scene and
// the presses come from callbacks, so the timings here are exact.
TEST(InputScript, RunsCommandsWhenDueAndFailsOnTimeOutsAndRefusedPresses) {
    std::vector<std::pair<double, std::string>> pressed;
    std::string scene = "Intro";
    double clock = 0.0;
    ScriptActions actions;
    // The string a press returns is its error text. Empty means it worked, anything else fails the
    // script.
    actions.press = [&](const std::string& path) {
        pressed.emplace_back(clock, path);
        return path == "Missing" ? std::string("no such object") : std::string();
    };
    actions.activeScene = [&] { return scene; };

    // A is due at 1.0 and B half a second after it, at 1.5. The log wait then begins at 1.5 and
    // may last until 6.5, and the scene wait counts its 2 seconds from the end of the log wait.
    auto script = ParseInputScript(
        "at 1 press A\nafter 0.5 press B\nwait-log base arrived 5\nwait-scene Town 2\n");
    ASSERT_TRUE(script.script);
    InputScriptPlayer player(*script.script, actions);
    // Ten additions of 0.1 give slightly less than 1.0, so the last round steps just before A's
    // time and A must still be held back.
    for (clock = 0.0; clock < 1.0; clock += 0.1)
        EXPECT_EQ(player.step(clock), InputScriptPlayer::State::Running);
    EXPECT_TRUE(pressed.empty());
    player.step(1.0);
    ASSERT_EQ(pressed.size(), 1u);
    player.step(1.4);
    EXPECT_EQ(pressed.size(), 1u) << "B waits half a second after A";
    player.step(1.5);
    ASSERT_EQ(pressed.size(), 2u);
    player.step(2.0);
    // The line arrives between two steps and is matched as a fragment, so the text after "base
    // arrived" does not matter. The step at 2.1 ends the wait and goes on to the scene wait.
    player.noteLog("Town: base arrived, 4 buildings");
    player.step(2.1);
    scene = "Town";
    EXPECT_EQ(player.step(2.2), InputScriptPlayer::State::Finished);

    // A wait that times out, and a refused press, fail with the line.
    InputScriptPlayer late(*ParseInputScript("wait-scene Town 2\n").script, actions);
    // The player above was built while the scene was still Town. It keeps running at 0.0 because
    // it asks for the scene when it steps, not when it is built.
    scene = "Intro";
    EXPECT_EQ(late.step(0.0), InputScriptPlayer::State::Running);
    EXPECT_EQ(late.step(1.9), InputScriptPlayer::State::Running);
    EXPECT_EQ(late.step(2.1), InputScriptPlayer::State::Failed);
    EXPECT_NE(late.failure().find("line 1"), std::string::npos);
    EXPECT_NE(late.failure().find("within 2.00 s"), std::string::npos)
        << "times with two decimals: " << late.failure();
    // Commands without a time run in the same step, one after the other, so the first step presses
    // A and already fails on Missing.
    InputScriptPlayer refused(*ParseInputScript("press A\npress Missing\n").script, actions);
    EXPECT_EQ(refused.step(0.0), InputScriptPlayer::State::Failed);
    EXPECT_NE(refused.failure().find("no such object"), std::string::npos);
}

TEST(InputScript, AWaitForALogLineSeesWhatArrivedSinceThePreviousCommandAndHoldsNoHistory) {
    std::string scene = "Intro";
    ScriptActions actions;
    actions.press = [](const std::string&) { return std::string(); };
    actions.activeScene = [&] { return scene; };
    auto script = ParseInputScript(
        "at 1 press A\n"
        "after 5 wait-log base arrived 10\n"
        "wait-log watchdog: online 10\n"
        "at 100 press B\n"
        "wait-log never written 10\n");
    ASSERT_TRUE(script.script);
    InputScriptPlayer player(*script.script, actions);
    constexpr std::size_t kFewLines = 256;

    // A long session of log lines while nothing waits for one: none of them is kept.
    for (int i = 0; i < 100000; ++i)
        player.noteLog("frame " + std::to_string(i) + ": base arrived watchdog: online");
    // These lines hold the text of both coming waits but were written before A, so they may
    // neither end a wait nor take up room. At about 40 bytes each, 100000 of them would be some 4
    // MB.
    EXPECT_LE(player.heldLogBytes(), kFewLines);
    ASSERT_EQ(player.step(1.0), InputScriptPlayer::State::Running);  // A pressed

    // Written after A, before the wait is due: it counts for the wait.
    for (int i = 0; i < 100000; ++i)
        player.noteLog("frame " + std::to_string(i));
    player.noteLog("Town: base arrived, 4 buildings");
    EXPECT_LE(player.heldLogBytes(), kFewLines) << "only what the pending wait can still match";
    // The matching line is already there at 5.9, but the wait is not due before 6.0. There the
    // held line ends it, and the script moves on to the second wait.
    ASSERT_EQ(player.step(5.9), InputScriptPlayer::State::Running);
    ASSERT_EQ(player.step(6.0), InputScriptPlayer::State::Running);
    // The next wait counts only lines written after the first one ended.
    ASSERT_EQ(player.step(7.0), InputScriptPlayer::State::Running);
    player.noteLog("watchdog: online");
    ASSERT_EQ(player.step(7.1), InputScriptPlayer::State::Running);
    // Lines while B is not yet due are kept for nothing; the last wait still times out.
    for (int i = 0; i < 100000; ++i)
        player.noteLog("never written? no");
    EXPECT_LE(player.heldLogBytes(), kFewLines);
    // The lines just logged contain "never written". Had they counted for the last wait, this step
    // would have finished the script instead of leaving it running.
    ASSERT_EQ(player.step(100.0), InputScriptPlayer::State::Running);  // B pressed
    EXPECT_EQ(player.step(109.0), InputScriptPlayer::State::Running);
    EXPECT_EQ(player.step(110.5), InputScriptPlayer::State::Failed);
    EXPECT_NE(player.failure().find("line 5"), std::string::npos) << player.failure();

    // A line written before the previous command ended does not end the wait after it.
    InputScriptPlayer early(*ParseInputScript("at 1 press A\nwait-log ready 5\n").script, actions);
    early.noteLog("ready");
    EXPECT_EQ(early.step(1.0), InputScriptPlayer::State::Running);
    EXPECT_EQ(early.step(2.0), InputScriptPlayer::State::Running);
    early.noteLog("all ready now");
    EXPECT_EQ(early.step(2.1), InputScriptPlayer::State::Finished);

    // What a press causes may be written before the press returns (an answer read on the
    // receive thread): it counts for the wait after the press, also after a gesture.
    InputScriptPlayer* self = nullptr;
    ScriptActions answering = actions;
    // This press writes to the player from inside the player's own step, so noteLog has to work
    // while step is still running. A plain lock held across the action would deadlock here.
    answering.press = [&](const std::string& path) {
        self->noteLog("answer: " + path + "Response, result 0");
        return std::string();
    };
    // A tap returns the time at which its gesture ends, on the same clock as step, and the next
    // command is held until then. It is not a duration: started at 1.0, the script is done at 3.0,
    // not 4.0.
    answering.tap = [&](glm::vec2) {
        self->noteLog("answer: tapResponse");
        return 3.0;
    };
    const auto quickScript = ParseInputScript(
        "at 1 press getShop\nwait-log getShopResponse 5\ntap 10 10\nwait-log tapResponse 5\n");
    ASSERT_TRUE(quickScript.script);
    InputScriptPlayer quick(*quickScript.script, answering);
    // The callbacks are made before the player they write to, so they reach it through this
    // pointer. It must be set before the first step, which runs the press.
    self = &quick;
    EXPECT_EQ(quick.step(1.0), InputScriptPlayer::State::Running) << "the tap's finger is down";
    EXPECT_EQ(quick.step(3.0), InputScriptPlayer::State::Finished) << quick.failure();
}

// --- what is printed ---

TEST(PlayerView, PicksThePlayersLinesAndReducesMessagesToTheirName) {
    using engine::LogLevel;
    // An Info line is shown if it is of a known kind, and a warning gets a prefix. A logged
    // message shrinks to its root key, plus the result if it carries one, so the nickname and
    // password fields stay out.
    const struct {
        LogLevel level;
        const char* text;
        const char* expected;  // nullptr: not printed
    } cases[] = {
        {LogLevel::Info,
         R"(message to string: {"loginResponse":{"result":0,"nickname":"Aurel","password":""}})",
         "answer: loginResponse, result 0"},
        {LogLevel::Info, R"(message to string: {"userDataChangedNotify":{"gem":5}})",
         "answer: userDataChangedNotify"},
        {LogLevel::Info, "create session result: 0", "answer: session created, result 0"},
        {LogLevel::Info, "reconnect result: 3", "answer: session resumed, result 3"},
        {LogLevel::Info, "scene: Town", "scene: Town"},
        {LogLevel::Info, "watchdog: relogin panel shown", "watchdog: relogin panel shown"},
        {LogLevel::Info, "request: getUserMapRequest", "request: getUserMapRequest"},
        {LogLevel::Info, "client received message: 120", nullptr},
        {LogLevel::Info, "KComManager - AWAKE", nullptr},
        {LogLevel::Warning, "ConnectToServer exception: refused",
         "warning: ConnectToServer exception: refused"},
    };
    for (const auto& c : cases) {
        auto line = PlayerViewLine(c.level, c.text);
        if (!c.expected) {
            EXPECT_FALSE(line) << c.text;
            continue;
        }
        ASSERT_TRUE(line) << c.text;
        EXPECT_EQ(*line, c.expected);
        EXPECT_EQ(line->find("Aurel"), std::string::npos) << "message bodies are not printed";
    }
}

TEST(StartupText, MaskCutAndCountryRules) {
    // The last four characters stay readable and four stars replace the rest, whatever its length:
    // 13 characters become "****1977". With four characters or fewer the tail would be the whole
    // identity, so nothing of it is shown.
    EXPECT_EQ(MaskIdentity("acct-20481977"), "****1977");
    EXPECT_EQ(MaskIdentity("abcd"), "****");
    EXPECT_EQ(MaskIdentity(""), "****");
    EXPECT_EQ(FirstCharacters("Aurelianus Maximus XX", 16), "Aurelianus Maxim");
    EXPECT_EQ(FirstCharacters("Short", 16), "Short");
    // The 16 characters kept take 23 bytes in UTF-8, as seven of them are accented. A cut at 16
    // bytes would already stop after "ÁrvíztűrőTü".
    EXPECT_EQ(FirstCharacters("ÁrvíztűrőTükörfúrógép", 16), "ÁrvíztűrőTükörfú")
        << "characters, not bytes";
    EXPECT_EQ(FirstCharacters("16 chars exactly", 16), "16 chars exactly");
    for (const char* good : {"HU", "de", "Us"})
        EXPECT_TRUE(IsCountryCode(good)) << good;
    // "H1", "<b" and the two blanks have the right length, so length alone is not enough: both
    // characters must be letters, of either case.
    for (const char* bad : {"", "H", "HUN", "H1", "<b", "  "})
        EXPECT_FALSE(IsCountryCode(bad)) << bad;
}

}  // namespace
