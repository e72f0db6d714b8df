#pragma once
// A test game server playing a scenario on a manual clock, and a raw client in session with it.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/clock.h"
#include "tests/support/raw_client.h"
#include "tests/support/scenario.h"

namespace testsupport {

struct Played {
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    TestGameServer server{clock};
    std::unique_ptr<RawClient> client;
    std::uint32_t seed = 0;
    std::uint16_t sequence = 2;

    explicit Played(const Scenario& scenario) {
        applyScenario(scenario, server);
        server.setFrameLog([](std::string_view) {});
        server.start();
        connect();
    }
    explicit Played(const char* scenarioText) : Played(parseScenario(scenarioText)) {}

    // A new connection with a new session.
    void connect() {
        client = std::make_unique<RawClient>(server.port());
        seed = client->createSession().value_or(0);
        sequence = 2;
    }
    // A new connection that resumes the session; its result byte (255 when none came).
    int resume() {
        client = std::make_unique<RawClient>(server.port());
        const auto script = server.session();
        const auto result = client->resumeSession(script.sessionId, script.token);
        sequence = 1;
        return result ? *result : 255;
    }
    // Sends a request and reads the next message.
    std::string ask(const std::string& json) {
        if (!client->sendJson(json, seed, sequence++))
            return "<not sent>";
        return client->readJson(seed);
    }
    void send(const std::string& json) { client->sendJson(json, seed, sequence++); }
    std::string next() { return client->readJson(seed); }
    // True when nothing arrives for a while (the manual clock stands still meanwhile).
    bool quiet() {
        using namespace std::chrono_literals;
        Bytes got;
        return client->readOnce(got, 60ms) == ReadEnd::Timeout;
    }
    void advance(double seconds) { clock->advance(seconds); }
    // Waits until the server holds this many pushes (it schedules them on its own thread).
    bool pending(std::size_t count) {
        using namespace std::chrono_literals;
        for (int i = 0; i < 400; ++i) {
            if (server.pendingPushes() == count)
                return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
};

}  // namespace testsupport
