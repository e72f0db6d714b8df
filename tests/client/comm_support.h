#pragma once
// A KComm connected to the scripted test game server over loopback, with a current scene and a
// watchdog present, for the server client's end-to-end tests.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/comm/kcomm.h"
#include "client/hooks/client_hooks.h"
#include "client/player/kplayer_data.h"
#include "client/scene/current_scene.h"
#include "client/scene/scene_base.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/signal.h"
#include "net/protocol/session_state.h"
#include "net/wire/encryption.h"
#include "tests/support/test_game_server.h"

namespace commtest {

using namespace std::chrono_literals;
constexpr auto kWait = 3000ms;

template <class F>
bool waitUntil(F condition, std::chrono::milliseconds timeout = kWait) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

inline KorvelinGameComm::KGameCommServer::Options fastOptions() {
    KorvelinGameComm::KGameCommServer::Options o;
    o.pingInterval = 60s;
    o.transport.connectTimeout = 2000ms;
    o.transport.sendTimeout = 2000ms;
    o.transport.readTimeout = 20ms;
    return o;
}

// A scene controller that registers itself as the current scene.
class TestScene : public SceneBase {
  public:
    void Awake() override { Init(SceneType::Town); }
};

// Counts raises of an event on the receive thread (thread-safe).
struct Counter {
    std::atomic<int> count{0};
    void hit() { count.fetch_add(1); }
};

class CommEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        KComm::ClearAllEvents();
        KPlayerData::resetForTests();
        KorvelinGameComm::SessionState::SetSession(0, "");
        KorvelinGameComm::Encryption::setSeed(0);
        testsupport::SessionScript session;
        session.token = "0123456789abcdef0123456789abcdef-36c";
        server.setSession(session);
        server.start();
        engine::GameObject::Create("Scene")->AddComponent<TestScene>();
        ServerPanelPresence::set(true);
        KCommSettings settings;
        settings.address = "127.0.0.1";
        settings.port = server.port();
        settings.options = fastOptions();
        settings.now = [this] { return now; };
        settings.zone = ClientTimeZone::utc();
        comm = KComm::Create(settings);
    }
    void TearDown() override {
        if (comm)
            comm->closeConnection();
        comm.reset();
        server.stop();
        ServerPanelPresence::set(false);
        KComm::ClearAllEvents();
        KPlayerData::resetForTests();
    }

    // Connects and waits for the session answer.
    void connect() {
        auto connected = std::make_shared<Counter>();
        const engine::Connection listening =
            KComm::KEventConnected.subscribe(KComm::KConnected::bind<&Counter::hit>(connected));
        ASSERT_TRUE(comm->initServer(false));
        ASSERT_TRUE(waitUntil([&] { return connected->count.load() == 1; }));
    }

    // Pushes a notification and waits until the dispatcher has handled everything before it:
    // the attack-finished notification is the marker (it touches neither the watchdog nor the
    // player state). The markers are counted from before the push, so a marker handled is one
    // of this call's own (the pushed notification itself may be one).
    void pushAndSettle(const std::string& json) {
        auto markers = std::make_shared<Counter>();
        const engine::Connection listening = KComm::KEventUnderAttackFinished.subscribe(
            KComm::KUnderAttackFinishedNotify::bind<&Counter::hit>(markers));
        ASSERT_TRUE(server.sendJson(json));
        const int own = json.find("\"attackFinishedNotify\"") != std::string::npos ? 1 : 0;
        sendMarkerAndWait(*markers, own + 1);
    }
    void settle() {
        auto markers = std::make_shared<Counter>();
        const engine::Connection listening = KComm::KEventUnderAttackFinished.subscribe(
            KComm::KUnderAttackFinishedNotify::bind<&Counter::hit>(markers));
        sendMarkerAndWait(*markers, 1);
    }
    void sendMarkerAndWait(const Counter& markers, int expected) {
        ASSERT_TRUE(server.sendJson(R"({"attackFinishedNotify":{}})"));
        ASSERT_TRUE(waitUntil([&] { return markers.count.load() >= expected; }));
    }

    // How many frames with this root key the server has sent so far.
    std::size_t sentCount(const std::string& rootKey) const {
        std::size_t n = 0;
        for (const auto& frame : server.sent())
            n += frame.rootKey == rootKey ? 1 : 0;
        return n;
    }
    // Makes a request, waits until the server has written its scripted answer (so the marker
    // cannot overtake it) and then until the dispatcher has handled it.
    template <class F>
    void requestAndSettle(F send, const std::string& answerKey) {
        const std::size_t before = sentCount(answerKey);
        send();
        ASSERT_TRUE(waitUntil([&] { return sentCount(answerKey) > before; })) << answerKey;
        settle();
    }

    std::string waitForRequestJson(const std::string& rootKey, std::size_t from = 0) {
        auto frame = server.waitForRequest(rootKey, kWait, from);
        return frame ? frame->json : std::string();
    }

    engine::Engine engine;
    testsupport::TestGameServer server;
    std::shared_ptr<KComm> comm;
    std::chrono::system_clock::time_point now =
        std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
};

}  // namespace commtest
