// The protocol engine over real loopback TCP against a server that misbehaves on purpose: one
// that streams pings without pause, one that stops reading its socket.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "net/protocol/base_protocol.h"
#include "net/protocol/session_state.h"
#include "net/transport/asynchronous_client.h"
#include "net/transport/state_object.h"
#include "net/transport/transport_error.h"
#include "net/wire/encryption.h"
#include "net/wire/send_counter.h"
#include "tests/support/test_game_server.h"

namespace {

namespace ts = testsupport;
using namespace std::chrono_literals;
using KorvelinGameComm::AsynchronousClient;
using KorvelinGameComm::BaseProtocol;
using KorvelinGameComm::Encryption;
using KorvelinGameComm::KMessagePtr;
using KorvelinGameComm::SendCounter;
using KorvelinGameComm::SessionState;
using KorvelinGameComm::StateObjectImp;
using KorvelinGameComm::TransportError;

constexpr std::uint16_t kPingAnswerType = 5;

template <class F>
bool waitUntilWithin(F condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Counts the messages the protocol delivers, on the receive thread.
struct Delivered {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t count = 0;

    void add() {
        std::lock_guard lock(mutex);
        ++count;
        changed.notify_all();
    }
    bool waitFor(std::size_t atLeast, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return count >= atLeast; });
    }
    std::size_t value() {
        std::lock_guard lock(mutex);
        return count;
    }
};

class HostileServer : public ::testing::Test {
  protected:
    void SetUp() override {
        SessionState::SetSession(0, "");
        Encryption::setSeed(0);
        ts::SessionScript session;
        session.token = "0123456789abcdef0123456789abcdef-36c";
        session.recordPings = false;
        server_.setSession(session);
    }

    // Connects a protocol over its own TCP transport and waits for the session answer.
    void connect(std::chrono::milliseconds sendTimeout) {
        server_.start();
        BaseProtocol::Options options;
        options.pingInterval = 60s;  // the client's own pings stay out of the way
        options.transport.connectTimeout = 2000ms;
        options.transport.sendTimeout = sendTimeout;
        options.transport.readTimeout = 20ms;
        auto transport = std::make_unique<AsynchronousClient>(options.transport);
        transport_ = transport.get();
        protocol_ = BaseProtocol::Create(std::move(transport), options);
        subscription_ = protocol_->SubscribeProtocolMessageReceived(
            [delivered = delivered_](const KMessagePtr&) { delivered->add(); });
        protocol_->ConnectToServer("127.0.0.1", server_.port());
        protocol_->SendCreateSessionRequest();
        ASSERT_TRUE(
            waitUntilWithin([&] { return protocol_->CurrentPingManager() != nullptr; }, 3000ms));
        ASSERT_TRUE(delivered_->waitFor(1, 3000ms));  // the session answer
    }

    void TearDown() override {
        server_.setReading(true);
        if (protocol_) {
            protocol_->CloseConnection();
        }
        subscription_ = {};
        protocol_.reset();
        server_.stop();
    }

    engine::LogCapture log_{engine::LogLevel::Warning};
    ts::TestGameServer server_;
    std::shared_ptr<Delivered> delivered_ = std::make_shared<Delivered>();
    std::shared_ptr<BaseProtocol> protocol_;
    // Owned by protocol_; read only while the connection is open.
    AsynchronousClient* transport_ = nullptr;
    engine::Connection subscription_;
};

TEST_F(HostileServer, ContinuousPingStreamIsDecodedInBoundedChunksAndAnsweredAsItLasts) {
    connect(2000ms);
    // Pings in 64 KB writes, without pause, until the client has answered many of them (or a
    // bound far beyond what the answers need).
    constexpr std::size_t kWrite = 65530;
    constexpr std::size_t kMaxWrites = 2048;
    constexpr std::size_t kAnswersWanted = 20000;
    std::atomic<bool> stop{false};
    std::atomic<bool> streaming{true};
    std::size_t writes = 0;
    std::thread stream([&] {
        writes = server_.streamPings(kWrite, kMaxWrites, [&] { return !stop.load(); });
        streaming.store(false);
    });
    const bool answered = waitUntilWithin(
        [&] { return server_.pingsReceived(kPingAnswerType) >= kAnswersWanted; }, 20000ms);
    const bool answeredWhileStreaming = answered && streaming.load();
    stop.store(true);
    stream.join();

    EXPECT_TRUE(answered);
    EXPECT_TRUE(answeredWhileStreaming) << "answers came only after the stream ended";
    EXPECT_LT(writes, kMaxWrites);
    const std::size_t largest = transport_->LargestChunkHandedOver();
    EXPECT_GT(largest, 0u);
    EXPECT_LE(largest, StateObjectImp::kMaxChunkSize);
}

TEST_F(HostileServer, ServerThatStopsReadingNeitherStallsDeliveryNorHidesTheRequestError) {
    server_.setSocketBufferSize(4096);
    constexpr auto kSendTimeout = 4000ms;
    // Far below the send time-out, far above a prompt delivery on a loaded machine.
    constexpr auto kPrompt = 1500ms;
    connect(kSendTimeout);
    server_.setReading(false);

    // A request larger than every socket buffer: its send blocks until the time-out.
    const std::vector<std::uint8_t> large(8 * 1024 * 1024, 0x20);
    auto request = std::async(std::launch::async, [&] {
        try {
            protocol_->SendMessageToServer(large);
        } catch (const TransportError& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    });
    std::this_thread::sleep_for(100ms);  // the request holds the send lock now

    auto pingThenNotify = [&](int round) {
        const std::int32_t counter = SendCounter::Value();
        const std::size_t before = delivered_->value();
        ASSERT_TRUE(server_.sendPing());
        ASSERT_TRUE(
            server_.sendJson(R"({"getShopResponse":{"result":)" + std::to_string(round) + "}}"));
        EXPECT_TRUE(delivered_->waitFor(before + 1, kPrompt))
            << "round " << round << ": the receive thread stalled on the ping answer";
        // The dropped answer gave its sequence number back.
        EXPECT_EQ(SendCounter::Value(), counter) << "round " << round;
    };
    // While the request holds the send lock.
    pingThenNotify(1);
    pingThenNotify(2);

    ASSERT_EQ(request.wait_for(kSendTimeout + 3000ms), std::future_status::ready);
    EXPECT_NE(request.get().find("send timed out"), std::string::npos);

    // The socket is full now and nobody holds the lock: answers are still dropped at once.
    pingThenNotify(3);
    pingThenNotify(4);
    EXPECT_TRUE(log_.contains("ping answer not sent: dropped"));
}

}  // namespace
