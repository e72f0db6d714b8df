/*
 * Exercises the platform layer against a headless setup: account sign-in, country lookup over
 * HTTP, TCP reachability probes, page opening, application flags and the hook into the engine
 * loop. Sign-in and lookup share one shape: the test starts an operation with a callback that
 * fills an optional, checks that nothing has happened yet, then polls until the result arrives.
 * Network peers are loopback sockets pumped from the same loop as the client, so a blocking call
 * on either side would stall the whole test.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/log.h"
#include "engine/platform/platform.h"

using namespace engine::platform;

namespace {

// A one-connection HTTP responder driven from the test's own loop (no thread).
class TinyHttpServer {
  public:
    // Port 0 makes the kernel choose a free port, and getsockname reads the chosen number back so
    // that tests can build their URLs from it. The listening socket becomes non-blocking so that
    // accept in pump returns at once when no client has connected.
    explicit TinyHttpServer(std::string response) : response_(std::move(response)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 4);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::fcntl(listen_, F_SETFL, O_NONBLOCK);
    }
    // Closing the listener also frees its port, which the ping test relies on to get a port that
    // nobody serves.
    ~TinyHttpServer() {
        if (client_ >= 0)
            ::close(client_);
        if (listen_ >= 0)
            ::close(listen_);
    }
    int port() const { return port_; }
    // Accepts, reads the request head and answers (unless silent).
    void pump(bool silent = false) {
        // A failed accept leaves client_ at -1, so the next pass tries again. The pass that does
        // accept returns as well, and reading starts one pass later.
        if (client_ < 0) {
            client_ = ::accept(listen_, nullptr, nullptr);
            if (client_ >= 0)
                ::fcntl(client_, F_SETFL, O_NONBLOCK);
            return;
        }
        if (answered_)
            return;
        char buf[1024];
        // With no data waiting recv gives -1, and after the peer closes it gives 0; neither is
        // appended. The head may come in pieces, so request_ grows across passes until the blank
        // line is in it.
        ssize_t n = ::recv(client_, buf, sizeof buf, 0);
        if (n > 0)
            request_.append(buf, static_cast<std::size_t>(n));
        // Shutting down the write side tells the client that the response is complete, while
        // answered_ stops later passes from sending it twice.
        if (!silent && request_.find("\r\n\r\n") != std::string::npos) {
            ::send(client_, response_.data(), response_.size(), MSG_NOSIGNAL);
            ::shutdown(client_, SHUT_WR);
            answered_ = true;
        }
    }
    const std::string& request() const { return request_; }

  private:
    std::string response_;
    std::string request_;
    int listen_ = -1;
    int client_ = -1;
    int port_ = 0;
    bool answered_ = false;
};

// The length is taken from the body in bytes, so "NL\n" is announced as 3.
std::string httpAnswer(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Polls until done() or the bound; each pass is one "frame".
bool frames(const std::function<bool()>& done, const std::function<void()>& frame,
            int maxFrames = 3000) {
    // The frame runs before the check, so even an operation that is already done gets one pass.
    // With at least 1 ms of sleep per pass, the default bound lasts 3 seconds or more, longer than
    // the 2000 ms limits used in these tests.
    for (int i = 0; i < maxFrames; ++i) {
        frame();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

TEST(PlatformServices, HeadlessSignInCompletesOnTheNextPoll) {
    PlatformConfig config;
    config.accountId = "g12345";
    config.displayName = "Player One";
    Platform platform(config);
    auto& gs = platform.gameServices();
    gs.Activate();
    EXPECT_FALSE(gs.IsAuthenticated());
    // An empty optional means the callback has not run, which a plain bool could not tell apart
    // from a failed sign-in.
    std::optional<bool> outcome;
    gs.Authenticate([&](bool ok) { outcome = ok; });
    EXPECT_FALSE(outcome.has_value()) << "sign-in must not complete inside Authenticate";
    EXPECT_EQ(gs.state(), SignInState::InProgress);
    EXPECT_EQ(gs.accountId(), "");
    platform.poll();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(*outcome);
    EXPECT_EQ(gs.accountId(), "g12345");
    EXPECT_EQ(gs.displayName(), "Player One");
    platform.poll();  // the callback runs once only
}

TEST(PlatformServices, SignInWithoutAccountIsNotSignedIn) {
    // Without an account the callback still has to come, carrying false, so a caller waiting for
    // it is not left hanging.
    Platform platform(PlatformConfig{});
    std::optional<bool> outcome;
    platform.gameServices().Authenticate([&](bool ok) { outcome = ok; });
    platform.poll();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(*outcome);
    EXPECT_EQ(platform.gameServices().state(), SignInState::NotSignedIn);
    EXPECT_EQ(platform.gameServices().displayName(), "");
}

TEST(PlatformServices, CountryCodeParsingAcceptsOnlyTwoLetters) {
    struct Case {
        const char* body;
        // Surrounding white space is trimmed and letters are raised, so " de\r\n" gives "DE".
        // White space inside, as in "u s", is not removed and makes the answer invalid, as do
        // digits and non-ASCII bytes.
        const char* code;
    } cases[] = {{"HU", "HU"}, {" de\r\n", "DE"}, {"H", ""},         {"HUN", ""}, {"H1", ""},
                 {"", ""},     {"\xc3\xa9X", ""}, {"{\"c\":1}", ""}, {"u s", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseCountryCode(c.body), c.code) << c.body;
}

TEST(PlatformServices, CountryLookupWithoutAddressAnswersFallback) {
    PlatformConfig config;
    // The fallback goes through the same normalisation, "hu" becoming "HU", and it too is
    // delivered by poll and not from inside Start.
    config.fallbackCountry = "hu";
    HttpCountryLookup lookup(config);
    std::optional<CountryLookupResult> got;
    lookup.Start([&](const CountryLookupResult& r) { got = r; });
    EXPECT_FALSE(got.has_value());
    lookup.poll();
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->networkError);
    EXPECT_EQ(got->countryCode, "HU");
    EXPECT_FALSE(lookup.busy());
}

TEST(PlatformServices, CountryLookupOverHttp) {
    // A 200 whose body is no country code counts as an answer with an empty code, not as a network
    // error. A 500 is a network error even though its body "NL" would parse.
    struct Case {
        std::string answer;
        std::string code;
        bool networkError;
    } cases[] = {
        {httpAnswer("200 OK", "NL\n"), "NL", false},
        {httpAnswer("200 OK", "Netherlands"), "", false},
        {httpAnswer("500 Internal Server Error", "NL"), "", true},
    };
    for (const auto& c : cases) {
        engine::LogCapture capture;
        // The server answers a single connection, so each case needs its own.
        TinyHttpServer server(c.answer);
        PlatformConfig config;
        config.countryLookupUrl = "http://127.0.0.1:" + std::to_string(server.port()) + "/ip";
        config.countryLookupTimeoutMs = 2000;
        HttpCountryLookup lookup(config);
        std::optional<CountryLookupResult> got;
        lookup.Start([&](const CountryLookupResult& r) { got = r; });
        ASSERT_TRUE(frames([&] { return got.has_value(); },
                           [&] {
                               server.pump();
                               lookup.poll();
                           }));
        EXPECT_EQ(got->countryCode, c.code) << c.answer;
        EXPECT_EQ(got->networkError, c.networkError) << c.answer;
        // The space after the path makes the match exact: "/ip" has to be the whole request
        // target.
        EXPECT_NE(server.request().find("GET /ip "), std::string::npos);
    }
}

TEST(PlatformServices, CountryLookupTimesOutAsNetworkError) {
    engine::LogCapture capture;
    TinyHttpServer server("");
    PlatformConfig config;
    config.countryLookupUrl = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    config.countryLookupTimeoutMs = 100;
    HttpCountryLookup lookup(config);
    std::optional<CountryLookupResult> got;
    lookup.Start([&](const CountryLookupResult& r) { got = r; });
    ASSERT_TRUE(frames([&] { return got.has_value(); },
                       [&] {
                           // The silent server accepts and reads but sends nothing, so only the
                           // lookup's own 100 ms limit can end the wait.
                           server.pump(true);
                           lookup.poll();
                       }));
    EXPECT_TRUE(got->networkError);
    EXPECT_TRUE(capture.contains("country lookup failed"));
}

TEST(PlatformServices, ServerPingProbesTheTcpPort) {
    // Nobody pumps this server. The kernel completes the handshake for a listening socket by
    // itself, so the probe succeeds without an accept.
    TinyHttpServer open("");
    auto ping = std::make_unique<ServerPing>("127.0.0.1", open.port(), 2000);
    ASSERT_TRUE(frames([&] { return ping->isDone(); }, [&] { ping->poll(); }));
    EXPECT_TRUE(ping->reachable());
    EXPECT_GE(ping->time(), 0);

    int closedPort = 0;
    {
        // The inner scope destroys the server at once, leaving a port number that was valid a
        // moment ago and now refuses connections.
        TinyHttpServer closed("");
        closedPort = closed.port();
    }
    ServerPing refused("127.0.0.1", closedPort, 2000);
    ASSERT_TRUE(frames([&] { return refused.isDone(); }, [&] { refused.poll(); }));
    EXPECT_FALSE(refused.reachable());
    EXPECT_EQ(refused.time(), -1);

    // Nonsense addresses finish at once as unreachable.
    for (auto [host, port] :
         {std::pair{"", 8001}, {"bad host", 8001}, {"127.0.0.1", 0}, {"127.0.0.1", 70000}}) {
        // There is no poll here: the constructor itself has to settle these. Port 0 and 70000 fall
        // outside the usable range of 1 to 65535.
        ServerPing bad(host, port);
        EXPECT_TRUE(bad.isDone());
        EXPECT_FALSE(bad.reachable());
    }
}

TEST(PlatformServices, OpenUrlOnlyOpensConfiguredHttpsPages) {
    engine::LogCapture capture;
    PlatformConfig config;
    // The http page is listed on purpose, to show that being configured is not enough without
    // https.
    config.allowedUrls = {"https://example.org/privacy", "http://example.org/terms"};
    Application app(config);
    EXPECT_TRUE(app.OpenURL("https://example.org/privacy"));
    EXPECT_FALSE(app.OpenURL("http://example.org/terms")) << "configured, but not https";
    EXPECT_FALSE(app.OpenURL("https://example.org/other")) << "not configured";
    // None of these is configured either, so OpenURL alone would not show which rule refused them.
    // The second check tests the form of the address by itself.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "https://a b",
                            "https:///x", "https://x\n"}) {
        EXPECT_FALSE(app.OpenURL(bad)) << bad;
        EXPECT_FALSE(IsSafeHttpsUrl(bad)) << bad;
    }
    ASSERT_EQ(app.openedUrls().size(), 1u);
    EXPECT_TRUE(capture.contains("OpenURL: https://example.org/privacy"));
    EXPECT_TRUE(capture.contains("OpenURL refused"));
}

TEST(PlatformServices, ApplicationFlagsAndDataPath) {
    PlatformConfig config;
    config.persistentDataPath = "/tmp/korvelin-test-data";
    config.reachability = NetworkReachability::NotReachable;
    Platform platform(config);
    auto& app = platform.application();
    EXPECT_EQ(app.persistentDataPath(), "/tmp/korvelin-test-data");
    EXPECT_EQ(app.internetReachability(), NetworkReachability::NotReachable);
    EXPECT_FALSE(app.quitRequested());
    app.Quit();
    EXPECT_TRUE(app.quitRequested());
    app.SetKeepScreenAwake(true);
    EXPECT_TRUE(app.keepScreenAwake());
    EXPECT_FALSE(ResolvePersistentDataPath(PlatformConfig{}).empty());
    // No dataPath was configured, so it is derived by adding "/Data" to the persistent path.
    EXPECT_EQ(app.dataPath(), "/tmp/korvelin-test-data/Data") << "beside the stored data";
    config.dataPath = "/opt/korvelin/Data";
    EXPECT_EQ(Platform(config).application().dataPath(), "/opt/korvelin/Data");
}

TEST(PlatformServices, AScreenshotOnlyLogsTheFileName) {
    engine::LogCapture capture;
    Platform platform(PlatformConfig{});
    auto& app = platform.application();
    app.CaptureScreenshot("screenshot_4.png");
    app.CaptureScreenshot(std::string("a\nb.png"));
    EXPECT_TRUE(capture.contains("Screenshot requested: screenshot_4.png"));
    EXPECT_TRUE(capture.contains("Screenshot requested: a?b.png")) << "no line can be forged";
    EXPECT_FALSE(capture.contains("a\nb"));
    EXPECT_EQ(app.screenshots().size(), 2u);
    EXPECT_EQ(app.screenshots()[0], "screenshot_4.png");
}

#include "engine/core/engine.h"
#include "engine/render/screen.h"

TEST(PlatformServices, AttachedPlatformIsPolledEachFrameAndQuitReachesTheEngine) {
    engine::Engine engine;
    PlatformConfig config;
    config.accountId = "acc";
    // AttachPlatform is handed only the engine, so the platform is installed as the current one
    // beforehand.
    Platform::install(std::make_unique<Platform>(config));
    AttachPlatform(engine);
    std::optional<bool> outcome;
    Platform::current().gameServices().Authenticate([&](bool ok) { outcome = ok; });
    // No explicit poll follows Authenticate; the engine step has to do it.
    engine.step();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(*outcome);
    Platform::current().application().SetKeepScreenAwake(true);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
    Platform::current().application().Quit();
    EXPECT_TRUE(engine.quitRequested());
    // The current platform is shared by the whole process, so it is removed here to keep this
    // account out of later tests.
    Platform::install(nullptr);
}
