// The TCP transport against the scripted test server and bare sockets: connect, whole writes,
// chunk hand-over, peer close, Dispose and the time-outs.
#include <gtest/gtest.h>
#include <netdb.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/signal.h"
#include "engine/log.h"
#include "net/transport/address_resolver.h"
#include "net/transport/asynchronous_client.h"
#include "net/transport/transport_error.h"
#include "net/wire/message_base.h"
#include "net/wire/protocol_message_header.h"
#include "net/wire/send_counter.h"
#include "tests/net/transport_test_util.h"
#include "tests/support/test_game_server.h"

using namespace KorvelinGameComm;
using namespace std::chrono_literals;
using transporttest::BareListener;
using transporttest::ChunkRecorder;

namespace {

// The two-second limits are only ceilings, and the time-out tests lower the one they measure. The
// read time-out does shape results: it is the idle wait after which collected bytes are handed
// over, so tests that want separate chunks must pause for longer than 20 ms.
TransportSettings fastSettings() {
    TransportSettings settings;
    settings.connectTimeout = 2000ms;
    settings.sendTimeout = 2000ms;
    settings.readTimeout = 20ms;
    return settings;
}

// Waits for a condition polled on this thread (for facts that raise no event).
template <typename Predicate>
bool eventually(Predicate predicate, std::chrono::milliseconds timeout = 3000ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline, so a fact that already holds passes at once.
    // After each sleep it is tested again before the time can run out.
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Gives each test its own server and an unconnected client with every event recorded. Chunks
// arrive on the client's receive thread while the test thread looks on, hence the atomic counters.
class TransportClient : public ::testing::Test {
  protected:
    void SetUp() override {
        // The send counter is static and shared by all transports in the process. Resetting it
        // before and after each test keeps frames sent by one test from changing the numbering in
        // the next.
        SendCounter::Reset();
        server.start();
        client = std::make_unique<AsynchronousClient>(fastSettings());
        // Handlers are attached before any connect, because Connected is raised while StartClient
        // is still running and would otherwise be missed.
        subscriptions +=
            client->SubscribeMessageReceived([this](MemoryStream& chunk) { chunks.add(chunk); });
        subscriptions += client->SubscribeConnected([this] {
            ++connectedEvents;
            // Read inside the handler, because by the time StartClient returns the receive thread
            // is already running.
            receivingAtConnected = client->IsReceiving();
        });
        subscriptions += client->SubscribeMessageSent([this] { ++sentEvents; });
        subscriptions += client->SubscribeConnectionClosed([this](std::int32_t type) {
            ++closedEvents;
            closeType = type;
        });
    }
    void TearDown() override {
        // The client has to go first. Members are destroyed in reverse order, so without this the
        // recorder and counters below it would be gone while its receive thread could still call
        // the handlers.
        client.reset();
        server.stop();
        SendCounter::Reset();
    }

    void connect() { client->StartClient("127.0.0.1", server.port()); }

    // Declared first and so destroyed last, which lets it capture what the server and client log
    // while they shut down.
    engine::LogCapture log;
    testsupport::TestGameServer server;
    std::unique_ptr<AsynchronousClient> client;
    // Outlive the client (reset in TearDown): ending a subscription of a gone transport is a
    // no-op.
    engine::Connections subscriptions;
    ChunkRecorder chunks;
    std::atomic<int> connectedEvents{0};
    // Starts as true so that finding it false proves the handler ran and stored the value.
    std::atomic<bool> receivingAtConnected{true};
    std::atomic<int> sentEvents{0};
    std::atomic<int> closedEvents{0};
    std::atomic<int> closeType{0};
};

TEST_F(TransportClient, ConnectsWritesFramesAndHandsTheAnswerOver) {
    connect();
    // No waiting is needed: StartClient returns only after the connection stands and the event has
    // been raised.
    EXPECT_EQ(connectedEvents.load(), 1);
    EXPECT_FALSE(receivingAtConnected.load()) << "Connected comes before the receive thread";
    EXPECT_TRUE(client->IsConnected());
    EXPECT_TRUE(client->IsReceiving());
    EXPECT_EQ(client->lastConnectionIPAddress(), "127.0.0.1");
    EXPECT_EQ(client->lastConnectionPort(), server.port());
    const std::string port = std::to_string(server.port());
    EXPECT_TRUE(log.contains("address: 127.0.0.1, port: " + port));
    EXPECT_TRUE(log.contains("Socket connected to 127.0.0.1:" + port));

    const Bytes request = CreateSessionMessage().ToArray();
    client->Send(request, true);
    // Send writes the whole frame and raises its event before it returns, so the count can be read
    // at once.
    EXPECT_EQ(sentEvents.load(), 1);
    EXPECT_TRUE(log.contains("Sent 22 bytes to server."));

    const auto received = server.waitForType(1, 2000ms);
    ASSERT_TRUE(received.has_value());
    // The raw bytes are compared as well as the parsed fields, so a frame altered on its way would
    // show.
    EXPECT_EQ(received->raw, request);
    ASSERT_TRUE(received->createSession.has_value());
    EXPECT_EQ(received->createSession->protocol, 2);

    // The answer comes back as one chunk holding one create-session answer frame.
    ASSERT_TRUE(chunks.waitForBytes(10));
    MemoryStream frame(chunks.joined());
    // The leading 16-bit length does not count its own two bytes: a ten-byte frame starts with the
    // value 8.
    EXPECT_EQ(frame.ReadUInt16(), frame.Length() - 2);
    // Building the header reads it from the stream and moves the position on, so the next byte
    // read is the first of the body. The three reads must stay in this order.
    const BaseProtocolMessageHeader header(frame);
    EXPECT_EQ(header.messageType,
              static_cast<std::uint16_t>(ProtocolMessageTypes::CREATE_SESSION_RESP));
    EXPECT_EQ(frame.ReadByte(), 0) << "result 0";
}

TEST_F(TransportClient, BurstIsHandedOverAsOneChunkAndFramesBackToBackTogether) {
    connect();
    // A TCP connect can succeed before the server has accepted the connection. The server needs it
    // in hand before it can send on its own.
    ASSERT_TRUE(server.waitForConnections(1, 2000ms));
    Bytes burst(10000);
    for (std::size_t i = 0; i < burst.size(); ++i) {
        // The product is cut to one byte, so the pattern repeats only every 256 bytes. Lost or
        // swapped stretches show up unless they fit that period exactly.
        burst[i] = static_cast<std::uint8_t>(i * 7);
    }
    ASSERT_TRUE(server.sendRaw(burst));
    ASSERT_TRUE(chunks.waitForBytes(burst.size()));
    const auto first = chunks.chunks();
    // The client goes on reading until the line falls idle, so the size of its read buffer must
    // not show in the number of chunks.
    ASSERT_EQ(first.size(), 1u) << "a burst larger than the read buffer stays one chunk";
    EXPECT_EQ(first[0], burst);

    const Bytes a = server.jsonFrame(R"({"pingResponse":{}})");
    const Bytes b = server.jsonFrame(R"({"userDataChanged":{}})");
    ASSERT_TRUE(server.sendCoalesced({a, b}));
    // The recorder counts bytes from the start of the test, so the burst is part of the sum.
    ASSERT_TRUE(chunks.waitForBytes(burst.size() + a.size() + b.size()));
    const auto all = chunks.chunks();
    // One chunk from the burst and one for both frames: the transport does not split at frame
    // borders, which leaves that to whoever handles the chunk.
    ASSERT_EQ(all.size(), 2u);
    Bytes both = a;
    both.insert(both.end(), b.begin(), b.end());
    EXPECT_EQ(all[1], both);
}

TEST_F(TransportClient, EachChunkHoldsOnlyItsOwnBytesFromTheStartInTheKeptStorage) {
    // The chunk's storage is kept from one hand-over to the next: a short chunk after a long
    // one must hold only its own bytes, be read from its start although the handler read the
    // one before to its end, and reuse the storage instead of allocating a new one.
    struct Seen {
        const std::uint8_t* storage;
        std::size_t position;
        Bytes bytes;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Seen> seen;
    std::size_t total = 0;
    const engine::Connection recording = client->SubscribeMessageReceived([&](MemoryStream& chunk) {
        // The storage address and position are noted before ReadRest, which moves the position to
        // the end.
        Seen one{chunk.View().data(), chunk.Position(), {}};
        const auto rest = chunk.ReadRest();
        // The bytes are copied because the next chunk is written into the same storage. The saved
        // address is only compared later and never read through.
        one.bytes.assign(rest.begin(), rest.end());
        std::lock_guard lock(mutex);
        total += one.bytes.size();
        seen.push_back(std::move(one));
        changed.notify_all();
    });
    // Waits on the total number of bytes and not on a number of chunks, since the long block may
    // come in more than one hand-over.
    auto waitForBytes = [&](std::size_t bytes) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 3000ms, [&] { return total >= bytes; });
    };
    connect();
    ASSERT_TRUE(server.waitForConnections(1, 2000ms));
    Bytes longer(3000);
    for (std::size_t i = 0; i < longer.size(); ++i) {
        longer[i] = static_cast<std::uint8_t>(i * 13 + 1);
    }
    const Bytes shorter = {9, 8, 7, 6, 5};
    ASSERT_TRUE(server.sendRaw(longer));
    // The long block must be handed over before the short one is sent, or both could end up in a
    // single chunk and nothing would be tested.
    ASSERT_TRUE(waitForBytes(longer.size()));
    ASSERT_TRUE(server.sendRaw(shorter));
    ASSERT_TRUE(waitForBytes(longer.size() + shorter.size()));
    client->Dispose();  // no hand-over runs once the locals above are gone

    std::lock_guard lock(mutex);
    // At least two and not exactly two, as a pause within the long block may split it. The short
    // one still has to be the last chunk on its own.
    ASSERT_GE(seen.size(), 2u);
    Bytes joined;
    for (const Seen& one : seen) {
        EXPECT_EQ(one.position, 0u);
        EXPECT_EQ(one.storage, seen.front().storage) << "a chunk in fresh storage";
        joined.insert(joined.end(), one.bytes.begin(), one.bytes.end());
    }
    EXPECT_EQ(seen.back().bytes, shorter);
    Bytes expected = longer;
    expected.insert(expected.end(), shorter.begin(), shorter.end());
    EXPECT_EQ(joined, expected);
}

TEST_F(TransportClient, PiecesArrivingApartAreSeparateChunksInOrder) {
    connect();
    ASSERT_TRUE(server.waitForConnections(1, 2000ms));
    const Bytes frame = server.jsonFrame(R"({"getUserMapResponse":{"result":0}})");
    testsupport::Chunking chunking;
    chunking.sizes = {12};
    chunking.pause = 40ms;  // longer than the client's idle wait, so each piece is handed over
    ASSERT_TRUE(server.sendRaw(frame, chunking));
    ASSERT_TRUE(chunks.waitForBytes(frame.size()));
    EXPECT_EQ(chunks.joined(), frame);
    // How many chunks there are depends on timing, so only "more than one" is required. The joined
    // bytes above prove that order and content are kept.
    EXPECT_GT(chunks.chunks().size(), 1u);
}

TEST_F(TransportClient, DisposeEndsTheReceiveThreadAndNothingArrivesAfterIt) {
    connect();
    ASSERT_TRUE(server.waitForConnections(1, 2000ms));
    client->Dispose();
    // Checked without waiting, since Dispose must not return to another thread while the loop
    // still runs.
    EXPECT_FALSE(client->IsReceiving()) << "Dispose waits for the receive thread";
    EXPECT_FALSE(client->IsConnected());
    EXPECT_EQ(closedEvents.load(), 1);
    EXPECT_EQ(closeType.load(), 1);
    EXPECT_TRUE(log.contains("receive loop ended: the connection was closed"));
    EXPECT_TRUE(server.waitForDisconnect(2000ms));
    // Whether this send succeeds is left open, as the client is gone. What counts is that nothing
    // reaches the handler.
    server.sendJson(R"({"userDataChanged":{}})");
    // Fifty milliseconds cover more than two idle waits of 20 ms, time enough for a stray
    // hand-over to show.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(chunks.chunks().empty());

    // Sending without a socket has to throw and leave a log line as well, not drop the bytes
    // silently.
    EXPECT_THROW(client->Send(PingBaseMessage(0, ProtocolMessageTypes::PING_REQ).ToArray(), true),
                 TransportError);
    EXPECT_TRUE(log.contains("SendCallback: "));

    // Disposing again, with no socket, still reports the close.
    client->Dispose();
    EXPECT_EQ(closedEvents.load(), 2);

    // The next connect starts clean on the same transport.
    connect();
    // The server counts connections over its whole life, so the reconnect is number two.
    EXPECT_TRUE(server.waitForConnections(2, 2000ms));
    EXPECT_EQ(connectedEvents.load(), 2);
}

// Dispose normally waits for the receive thread. Called from a chunk handler it runs on that very
// thread, where waiting for itself would never end, so it must return and let the loop stop once
// the handler is done.
TEST_F(TransportClient, DisposeFromTheChunkHandlerStopsAtOnce) {
    // A separate client is used because the handler destroys it, which the fixture's own client
    // must not suffer.
    auto owned = std::make_unique<AsynchronousClient>(fastSettings());
    std::atomic<int> handled{0};
    std::atomic<bool> dropped{false};
    std::atomic<bool> closedOnReceiveThread{false};
    AsynchronousClient* raw = owned.get();
    const auto receiveThread = std::make_shared<std::atomic<std::thread::id>>();
    engine::Connections subscriptions;
    subscriptions += owned->SubscribeConnectionClosed([&, receiveThread](std::int32_t) {
        closedOnReceiveThread = std::this_thread::get_id() == receiveThread->load();
    });
    subscriptions += owned->SubscribeMessageReceived([&, receiveThread](MemoryStream&) {
        // Stored before Dispose, because Dispose raises the close event on this same thread and
        // that handler compares against the stored id.
        receiveThread->store(std::this_thread::get_id());
        ++handled;
        raw->Dispose();
        owned.reset();  // the owner drops the transport from its own receive thread
        // Set last, so the test thread goes on only after Dispose and the destruction have both
        // returned.
        dropped = true;
    });
    raw->StartClient("127.0.0.1", server.port());
    ASSERT_TRUE(server.waitForConnections(1, 2000ms));
    server.sendJson(R"({"a":{}})");
    ASSERT_TRUE(eventually([&] { return dropped.load(); }));
    // A second message tests that the loop does not call the handler again: the count at the end
    // must still be one.
    server.sendJson(R"({"b":{}})");
    EXPECT_TRUE(server.waitForDisconnect(2000ms));
    EXPECT_TRUE(closedOnReceiveThread.load());
    // The loop can log its end only after the handler has returned, so the line may come later
    // than the flag and is polled for.
    EXPECT_TRUE(eventually([&] { return log.contains("receive loop ended"); }));
    EXPECT_EQ(handled.load(), 1);
}

TEST_F(TransportClient, ServerCloseEndsTheLoopAfterHandingOverWhatCame) {
    connect();
    ASSERT_TRUE(server.waitForConnections(1, 2000ms));
    const Bytes last = server.jsonFrame(R"({"attackFinished":{}})");
    ASSERT_TRUE(server.sendRaw(last));
    // The frame is awaited before the close, so the loop's end is tested apart from the hand-over.
    ASSERT_TRUE(chunks.waitForBytes(last.size()));
    server.closeClient();
    EXPECT_TRUE(eventually([&] { return !client->IsReceiving(); }))
        << "a closed peer ends the loop instead of spinning";
    // The log is read without waiting, so the loop has to write its last line before IsReceiving
    // turns false.
    EXPECT_TRUE(log.contains("receive loop ended: the server closed the connection"));
    EXPECT_EQ(chunks.joined(), last);
    EXPECT_EQ(closedEvents.load(), 0) << "only Dispose reports a close";
    EXPECT_TRUE(client->IsConnected()) << "the socket stays until the owner disposes";
    client->Dispose();
    EXPECT_EQ(closedEvents.load(), 1);
}

TEST_F(TransportClient, ServerResetEndsTheLoopWithTheReadError) {
    connect();
    ASSERT_TRUE(server.waitForConnections(1, 2000ms));
    const Bytes frame = server.jsonFrame(R"({"userDataChanged":{}})");
    ASSERT_TRUE(server.sendRaw(frame));
    // The reset follows the frame at once, without waiting for the client to read. The bytes
    // already delivered must still be handed over before the error ends the loop.
    server.resetClient();
    EXPECT_TRUE(eventually([&] { return !client->IsReceiving(); }));
    EXPECT_TRUE(chunks.waitForBytes(frame.size())) << "bytes before the reset still arrive";
    EXPECT_EQ(chunks.joined(), frame);
    // Only the start of the line is compared, as the error text after it comes from the system.
    EXPECT_TRUE(log.contains("receive loop ended: "));
    EXPECT_THROW(
        {
            // The first write after a reset may still be taken by the kernel; the next fails.
            for (int i = 0; i < 3; ++i) {
                client->Send(PingBaseMessage(0, ProtocolMessageTypes::PING_REQ).ToArray(), true);
                std::this_thread::sleep_for(5ms);
            }
        },
        TransportError);
}

TEST_F(TransportClient, SecondConnectOnAConnectedTransportFails) {
    connect();
    // The refusal must come before the existing socket is touched: the ping sent afterwards still
    // has to reach the server.
    EXPECT_THROW(connect(), TransportError);
    EXPECT_TRUE(log.contains("StartClient: the socket is already connected"));
    EXPECT_TRUE(client->IsConnected());
    client->Send(PingBaseMessage(0, ProtocolMessageTypes::PING_REQ).ToArray(), true);
    EXPECT_TRUE(server.waitForType(4, 2000ms).has_value()) << "the first connection still works";
}

// Guards against state shared between transports: closing one must not stop the other's receive
// thread or close its socket.
TEST_F(TransportClient, DisposingOneTransportLeavesAnotherConnectionAlone) {
    testsupport::TestGameServer other;
    other.start();
    AsynchronousClient second(fastSettings());
    ChunkRecorder secondChunks;
    const engine::Connection listening =
        second.SubscribeMessageReceived([&](MemoryStream& chunk) { secondChunks.add(chunk); });
    connect();
    second.StartClient("127.0.0.1", other.port());
    ASSERT_TRUE(other.waitForConnections(1, 2000ms));

    client->Dispose();
    second.Send(PingBaseMessage(0, ProtocolMessageTypes::PING_REQ).ToArray(), true);
    EXPECT_TRUE(other.waitForType(4, 2000ms).has_value());
    EXPECT_TRUE(secondChunks.waitForBytes(10)) << "the ping answer still arrives";
    EXPECT_TRUE(second.IsReceiving());
    // Disposed by hand because the recorder was declared after this client and is destroyed before
    // it. The receive thread has to be finished by then.
    second.Dispose();
    other.stop();
}

TEST_F(TransportClient, ConcurrentSendsArriveWholeAndUninterleaved) {
    connect();
    ASSERT_TRUE(server.waitForConnections(1, 2000ms));
    // With the server silent, no answers travel back while the senders compete.
    server.setSilent(true);
    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i) {
                // Each thread has its own key, t0 to t3, and its own padding of 3000 to 3300
                // bytes. If two writes mixed, the lengths and the JSON would no longer fit and the
                // server would record an error.
                const std::string json = "{\"t" + std::to_string(t) + "\":{\"pad\":\"" +
                                         std::string(3000 + 100 * t, 'p') + "\"}}";
                client->Send(GenericMessage(true, false, json, 0).ToArray(), true);
            }
        });
    }
    for (auto& s : senders) {
        s.join();
    }
    const auto last = server.waitForFrame(
        [](const testsupport::ReceivedFrame& f) { return f.index + 1 == kThreads * kEach; },
        3000ms);
    ASSERT_TRUE(last.has_value());
    for (const auto& frame : server.frames()) {
        EXPECT_TRUE(frame.error.empty()) << frame.error;
        // Every root key is a "t" and one digit, so any other length means a damaged frame.
        EXPECT_EQ(frame.rootKey.size(), 2u);
    }
    EXPECT_EQ(sentEvents.load(), kThreads * kEach);
}

TEST(TransportConnect, RefusedPortFailsWithBothLinesAndLeavesNothingBehind) {
    engine::LogCapture log;
    BareListener closed(false);  // bound, not listening: connects are refused
    AsynchronousClient client(fastSettings());
    std::atomic<int> connected{0};
    const engine::Connection listening = client.SubscribeConnected([&] { ++connected; });
    EXPECT_THROW(client.StartClient("127.0.0.1", closed.port()), TransportError);
    EXPECT_TRUE(log.contains("OnConnectCallback : "));
    EXPECT_TRUE(log.contains("StartClient: "));
    EXPECT_EQ(connected.load(), 0);
    EXPECT_FALSE(client.IsReceiving());
    EXPECT_FALSE(client.IsConnected());

    // The same client object is used again: a refused connect must leave no half-open state that
    // blocks the next one.
    testsupport::TestGameServer server;
    server.start();
    client.StartClient("127.0.0.1", server.port());
    // The count is one, not two, because the failed attempt raised no Connected event.
    EXPECT_EQ(connected.load(), 1);
    EXPECT_TRUE(server.waitForConnections(1, 2000ms));
}

TEST(TransportConnect, ConnectTimesOutOnAFullBacklog) {
    engine::LogCapture log;
    BareListener busy(true, 0);
    // Once the queue is full the system leaves further connects hanging instead of refusing them,
    // which is the state the time-out needs.
    busy.fillBacklog(3);
    // Gives the filling connections time to settle in the queue before the client tries its own.
    std::this_thread::sleep_for(20ms);
    TransportSettings settings = fastSettings();
    settings.connectTimeout = 150ms;
    AsynchronousClient client(settings);
    const auto start = std::chrono::steady_clock::now();
    try {
        client.StartClient("127.0.0.1", busy.port());
        FAIL() << "connected to a listener whose queue is full";
    } catch (const TransportError& e) {
        EXPECT_NE(std::string(e.what()).find("timed out"), std::string::npos) << e.what();
    }
    const auto took = std::chrono::steady_clock::now() - start;
    // Ten milliseconds of slack allow for timer rounding. The upper bound equals the default
    // connect limit, so passing it shows that the shorter setting was used.
    EXPECT_GE(took, 140ms);
    EXPECT_LT(took, 2000ms);
    EXPECT_TRUE(log.contains("OnConnectCallback : connect timed out after 150 ms"));
    EXPECT_FALSE(client.IsReceiving());
    EXPECT_THROW(client.Send(Bytes{1, 2, 3}, true), TransportError);
}

TEST(TransportConnect, BadAddressesAreRefusedBeforeAnyConnect) {
    engine::LogCapture log;
    AsynchronousClient client(fastSettings());
    const struct {
        std::string address;
        std::int32_t port;
        const char* fragment;
    } cases[] = {
        {"", 8001, "invalid address"},
        {"127.0.0.1", 0, "invalid port"},
        {"127.0.0.1", 65536, "invalid port"},
        {"127.0.0.1", -1, "invalid port"},
        {"no-such-host.invalid", 8001, "host name not found"},
        {std::string("127.0.0.1\0x", 11), 8001, "invalid address"},
    };
    for (const auto& c : cases) {
        try {
            client.StartClient(c.address, c.port);
            ADD_FAILURE() << "accepted " << c.address << ":" << c.port;
        } catch (const TransportError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
    // One line for each refused row, six in all, so no attempt may log twice or stay silent.
    EXPECT_EQ(log.count("StartClient: "), std::size(cases));
    EXPECT_FALSE(client.IsConnected());
}

TEST(TransportConnect, LiteralsNeedNoLookupAndHostNamesTakeTheFirstAnswer) {
    const ResolvedAddress v4 = ParsStringToIPAddress("127.0.0.1", 8001);
    EXPECT_TRUE(v4.wasLiteral);
    EXPECT_EQ(v4.family, AF_INET);
    EXPECT_EQ(v4.text, "127.0.0.1");
    const ResolvedAddress v6 = ParsStringToIPAddress("::1", 8001);
    EXPECT_TRUE(v6.wasLiteral);
    EXPECT_EQ(v6.family, AF_INET6);
    // The brackets keep the port apart from the colons of the IPv6 address.
    EXPECT_EQ(EndPointToString(reinterpret_cast<const sockaddr*>(&v6.address), v6.length),
              "[::1]:8001");

    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* info = nullptr;
    // The test asks the system itself, because whether localhost gives IPv4 or IPv6 first depends
    // on the machine.
    ASSERT_EQ(getaddrinfo("localhost", "8001", &hints, &info), 0);
    // Copied out before the list is freed, as info must not be read after that.
    const int firstFamily = info->ai_family;
    freeaddrinfo(info);
    const ResolvedAddress named = ParsStringToIPAddress("localhost", 8001);
    EXPECT_FALSE(named.wasLiteral);
    EXPECT_EQ(named.family, firstFamily);

    // The real connect runs only where localhost resolves to IPv4 first, since the check inside
    // expects 127.0.0.1. It also shows that the transport keeps the resolved address and not the
    // host name.
    if (firstFamily == AF_INET) {
        testsupport::TestGameServer server;
        server.start();
        AsynchronousClient client(fastSettings());
        client.StartClient("localhost", server.port());
        EXPECT_EQ(client.lastConnectionIPAddress(), "127.0.0.1");
        EXPECT_TRUE(server.waitForConnections(1, 2000ms));
    }
}

TEST(TransportSend, PeerThatStopsReadingMakesTheSendTimeOut) {
    engine::LogCapture log;
    BareListener sink(true);
    TransportSettings settings = fastSettings();
    settings.sendTimeout = 200ms;
    AsynchronousClient client(settings);
    client.StartClient("127.0.0.1", sink.port());
    sink.acceptOne();  // accepted, never read
    // 64 << 20 is 67,108,864 bytes, far more than the socket buffers usually hold. Part of it goes
    // into them and then the write stalls, as nobody reads at the other end.
    const Bytes huge(64u << 20, 0x5A);
    const auto start = std::chrono::steady_clock::now();
    try {
        client.Send(huge, true);
        FAIL() << "64 MiB went into a peer that never reads";
    } catch (const TransportError& e) {
        EXPECT_NE(std::string(e.what()).find("send timed out after 200 ms"), std::string::npos)
            << e.what();
    }
    // A loose upper bound that still catches a send that never gives up, while leaving a slow
    // machine room above the 200 ms limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3000ms);
    EXPECT_TRUE(log.contains("SendCallback: send timed out"));
    client.Dispose();
}

}  // namespace
