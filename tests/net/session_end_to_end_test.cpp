// KGameCommServer against the scripted test game server over real loopback TCP.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/signal.h"
#include "engine/log.h"
#include "net/messages/kresponse_message.h"
#include "net/messages/local_error.h"
#include "net/messages/town/login_response.h"
#include "net/protocol/connection_states.h"
#include "net/protocol/kgame_comm_server.h"
#include "net/protocol/session_responses.h"
#include "net/protocol/session_state.h"
#include "net/requests/database_requests.h"
#include "net/requests/login_requests.h"
#include "net/wire/encryption.h"
#include "net/wire/send_counter.h"
#include "tests/net/receive_support.h"
#include "tests/support/test_game_server.h"

namespace {

namespace ts = testsupport;
using namespace std::chrono_literals;
using KorvelinGameComm::BaseProtocol;
using KorvelinGameComm::ConnectionStates;
using KorvelinGameComm::CreateSessionResponse;
using KorvelinGameComm::Encryption;
using KorvelinGameComm::KGameCommServer;
using KorvelinGameComm::KMessage;
using KorvelinGameComm::KMessagePtr;
using KorvelinGameComm::KResponseMessage;
using KorvelinGameComm::LocalError;
using KorvelinGameComm::ReconnectResponse;
using KorvelinGameComm::SessionState;
using KLoginResponse = KorvelinGameComm::protocol::messages::generic::login::KLoginResponse;
using receivetest::Collector;

// An upper limit, not a delay: waits that succeed return as soon as their condition holds, so only
// failing tests take this long.
constexpr auto kWait = 3000ms;
constexpr std::uint16_t kPingRequest = 4;
constexpr std::uint16_t kPingAnswer = 5;

// Polls a condition until it holds or the time runs out.
template <class F>
bool waitUntil(F condition, std::chrono::milliseconds timeout = kWait) {
    // The condition is tested before the clock, so it is evaluated at least once even with a zero
    // time-out. The steady clock keeps the deadline independent of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// The default ping interval of 60 seconds is far longer than a test, so tests that count or
// compare frames are not disturbed by keep-alive traffic. Tests about pings pass a short one.
KGameCommServer::Options options(std::chrono::milliseconds ping = 60s) {
    KGameCommServer::Options o;
    o.pingInterval = ping;
    o.transport.connectTimeout = 2000ms;
    o.transport.sendTimeout = 2000ms;
    o.transport.readTimeout = 20ms;
    return o;
}

// Holds the server, the log capture and the collector that the tests share. The clients are locals
// of the test bodies, so they are destroyed before the fixture's members. Within the fixture the
// log capture is declared first and thus goes last, after the server.
class EndToEnd : public ::testing::Test {
  protected:
    // Session and seed outlive a single test, so they are cleared here. The script is set before
    // the server starts, so the first connection already finds it.
    void SetUp() override {
        SessionState::SetSession(0, "");
        Encryption::setSeed(0);
        ts::SessionScript session;
        session.sessionId = 1001;
        session.token = "0123456789abcdef0123456789abcdef-36c";
        server_.setSession(session);
        server_.start();
    }

    std::unique_ptr<KGameCommServer> client(std::chrono::milliseconds ping = 60s) {
        auto c = std::make_unique<KGameCommServer>("127.0.0.1", server_.port(), options(ping));
        // Subscribing before anything connects means that even the create answer is collected. The
        // handler holds its own shared pointer to the collector, so the collector lives as long as
        // the handler does.
        subscriptions_ +=
            c->SubscribeMessageReceived([col = collector_](const KMessagePtr& m) { (*col)(m); });
        return c;
    }

    // Connects and waits for the create-session answer.
    std::unique_ptr<KGameCommServer> session(std::chrono::milliseconds ping = 60s) {
        auto c = client(ping);
        // These are EXPECT checks because the ASSERT macros return without a value, which does not
        // compile in a function returning a pointer. After a failed connect the test body
        // therefore still runs, with a client that has no session.
        EXPECT_TRUE(c->ConnectToServer());
        const auto answer = collector_->WaitForType<CreateSessionResponse>(2, kWait);
        EXPECT_NE(answer, nullptr);
        return c;
    }

    template <class M>
    std::shared_ptr<const M> waitFor(std::int32_t type) {
        // Takes both the wire or message number and the class, so a result that is not null has
        // the right type and needs no further cast.
        return collector_->WaitForType<M>(type, kWait);
    }

    engine::LogCapture log_{engine::LogLevel::Debug};
    ts::TestGameServer server_;
    std::shared_ptr<Collector> collector_ = std::make_shared<Collector>();
    engine::Connections subscriptions_;
};

TEST_F(EndToEnd, CreatesASessionAndExchangesScrambledCompressedJson) {
    // The reply is registered before the client connects, so it is ready whenever the request
    // arrives.
    server_.onRequest("loginRequest",
                      R"({"loginResponse":{"result":0,"nickname":"Ada","password":"pw-1"}})");
    auto c = session();
    EXPECT_EQ(BaseProtocol::GetHandShakeSessionID(), 1001);
    EXPECT_EQ(BaseProtocol::GetHandShakeToken(), "0123456789abcdef0123456789abcdef-36c");
    // Client and server each derive the seed from the token; if they differed, the scrambled login
    // below could not be read on the other side.
    EXPECT_EQ(Encryption::seed(), server_.seed());
    EXPECT_EQ(ConnectionStates::Instance().GetServerConnectionState(),
              ConnectionStates::ServerConnectionState::INITIALIZED);

    KorvelinGameComm::KLoginRequest login;
    login.LoginRequest().Mail("ada@example.net");
    login.LoginRequest().Password("secret-pass");
    c->SendMessageToServer(login);

    const auto request = server_.waitForRequest("loginRequest", kWait);
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->error.empty()) << request->error;
    // Once the session exists, requests go out compressed and scrambled. That the server still
    // finds the mail address in the JSON shows that both steps were undone correctly.
    EXPECT_EQ(request->header.compression, 1);
    EXPECT_EQ(request->header.scrambling, 1);
    EXPECT_EQ(request->header.type, 0);
    EXPECT_NE(request->json.find("ada@example.net"), std::string::npos);

    const auto answer = waitFor<KLoginResponse>(12);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->Result, 0);
    EXPECT_EQ(answer->Nickname, "Ada");
    // The console shows the answer, its password blanked; no session secret is written.
    EXPECT_TRUE(log_.contains(R"("password":"")"));
    // The password itself must not appear in any captured line, and neither may the session token,
    // which would be enough to resume the session.
    EXPECT_FALSE(log_.contains("pw-1"));
    EXPECT_FALSE(log_.contains("0123456789abcdef0123456789abcdef-36c"));
}

TEST_F(EndToEnd, MessagesAreDeliveredOnTheReceiveThreadInArrivalOrder) {
    auto c = session();
    std::vector<std::thread::id> threads;
    std::mutex mutex;
    std::condition_variable recorded;
    // Runs after the collector's handler: the collector having a message does not mean this
    // handler has seen it yet, so the test waits for this handler too.
    const engine::Connection listening = c->SubscribeMessageReceived([&](const KMessagePtr&) {
        std::lock_guard lock(mutex);
        threads.push_back(std::this_thread::get_id());
        recorded.notify_all();
    });
    // The create answer has been collected already, so the new messages are found from this offset
    // on: with one earlier message, result 5 is at index 6.
    const std::size_t before = collector_->Count();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(
            server_.sendJson(R"({"getShopResponse":{"result":)" + std::to_string(i) + "}}"));
    }
    ASSERT_TRUE(collector_->WaitFor(before + 20, kWait));
    const auto messages = collector_->Messages();
    for (int i = 0; i < 20; ++i) {
        const auto m = std::dynamic_pointer_cast<const KResponseMessage>(messages[before + i]);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Result, i);
    }
    // The wait gives the mutex back while it sleeps and holds it again on return, so the list
    // cannot change during the checks that follow.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(recorded.wait_for(lock, kWait, [&] { return threads.size() >= 20; }));
    ASSERT_EQ(threads.size(), 20u);
    // Delivery must not happen on the test's own thread; the check after it requires one and the
    // same thread for all twenty messages.
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_TRUE(
        std::all_of(threads.begin(), threads.end(), [&](auto id) { return id == threads[0]; }));
}

struct TokenCase {
    const char* name;
    std::string token;
    bool accepted;
};

class Tokens : public EndToEnd, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(Tokens, SeedFollowsTheTokenOrTheAnswerIsRefused) {
    // Recognisable values are stored before connecting, so a refused answer can be shown to have
    // left them alone and an accepted one to have replaced them.
    SessionState::SetSession(55, "kept");
    Encryption::setSeed(0xABCD);
    ts::SessionScript script = server_.session();
    script.token = GetParam().token;
    server_.setSession(script);
    // Uses client() because session() expects a create answer, which the refused token never
    // delivers.
    auto c = client();
    ASSERT_TRUE(c->ConnectToServer());
    if (GetParam().accepted) {
        const auto answer = waitFor<CreateSessionResponse>(2);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(BaseProtocol::GetHandShakeToken(), GetParam().token);
        EXPECT_EQ(Encryption::seed(), ts::tokenSeed(GetParam().token));
        // Both ends scramble with the same seed: a notification comes through.
        ASSERT_TRUE(server_.sendJson(R"({"getShopResponse":{"result":4}})"));
        // The message is scrambled by the server, so receiving it proves more than equal seed
        // values: the client really unscrambles with the new one.
        EXPECT_NE(waitFor<KResponseMessage>(16), nullptr);
    } else {
        // The answer cannot be read: the receive loop ends with its reason, nothing delivered.
        ASSERT_TRUE(waitUntil([&] { return log_.contains("receive loop ended"); }));
        EXPECT_EQ(collector_->Count(), 0u);
        EXPECT_EQ(BaseProtocol::GetHandShakeSessionID(), 55);
        EXPECT_EQ(BaseProtocol::GetHandShakeToken(), "kept");
        EXPECT_EQ(Encryption::seed(), 0xABCDu);
    }
}

// The Latin1 literal is broken before "e-" because e is a hex digit and would otherwise be read as
// part of \x9F.
INSTANTIATE_TEST_SUITE_P(CreateSession, Tokens,
                         ::testing::Values(TokenCase{"Ascii36",
                                                     "abcdefghij0123456789ABCDEFGHIJ-_.:xy", true},
                                           TokenCase{"Latin1",
                                                     "Gr\xC3\xBC\xC3\x9F"
                                                     "e-\xC3\xA9t\xC3\xA9",
                                                     true},
                                           TokenCase{"AboveLatin1", "\xE2\x82\xAC-token", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndToEnd, NonZeroCreateResultIsDeliveredAndChangesNothing) {
    SessionState::SetSession(77, "earlier");
    ts::SessionScript script = server_.session();
    script.createResult = 3;
    server_.setSession(script);
    // The short interval makes the check at the end meaningful: a keep-alive started by mistake
    // would send several pings during the 200 ms sleep.
    auto c = client(50ms);
    ASSERT_TRUE(c->ConnectToServer());
    const auto answer = waitFor<CreateSessionResponse>(2);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->result, 3);
    EXPECT_EQ(BaseProtocol::GetHandShakeSessionID(), 77);
    EXPECT_EQ(BaseProtocol::GetHandShakeToken(), "earlier");
    EXPECT_EQ(c->Protocol()->CurrentPingManager(), nullptr);
    // No keep-alive without a session.
    std::this_thread::sleep_for(200ms);
    // A zero wait looks only at what the server has received so far; the sleep above has already
    // given a ping its chance.
    EXPECT_FALSE(server_.waitForType(kPingRequest, 0ms));
}

TEST_F(EndToEnd, ShortCreateAnswerChangesNothing) {
    SessionState::SetSession(78, "before");
    ts::SessionScript script = server_.session();
    // The server is told to stay silent so that the cut answer sent by hand is the only one the
    // client gets.
    script.answerCreate = false;
    server_.setSession(script);
    auto c = client();
    ASSERT_TRUE(c->ConnectToServer());
    // Waits for the client's create request, so the answer is not sent before there is a
    // connection to send it on.
    ASSERT_TRUE(server_.waitForType(1, kWait));
    ts::SendOptions plain;
    // Without compression and scrambling the body reaches the parser as it stands, so the failure
    // comes from its length and not from decoding.
    plain.compress = false;
    plain.scramble = false;
    const ts::Bytes body = ts::createSessionAnswerBody(0, 9, "abc");
    // Six bytes cover the result, the four-byte id and the first byte of the token length, so the
    // answer breaks off inside the length field.
    ASSERT_TRUE(server_.sendFrame(2, std::span(body).first(6), plain));
    ASSERT_TRUE(waitUntil([&] { return log_.contains("frame could not be decoded"); }));
    EXPECT_EQ(collector_->Count(), 0u);
    EXPECT_EQ(BaseProtocol::GetHandShakeSessionID(), 78);
    EXPECT_EQ(BaseProtocol::GetHandShakeToken(), "before");
}

TEST_F(EndToEnd, ASecondCreateAnswerReplacesTheSession) {
    auto c = session(60ms);
    // The pointer is kept so the old manager can be compared and queried after it has been
    // replaced.
    const auto firstManager = c->Protocol()->CurrentPingManager();
    ASSERT_NE(firstManager, nullptr);
    ts::SendOptions plain;
    plain.compress = false;
    plain.scramble = false;
    const ts::Bytes body = ts::createSessionAnswerBody(0, 2002, "relogin-token");
    ASSERT_TRUE(server_.sendFrame(2, body, plain));
    // The first create answer is message one, so waiting for two means that the second has been
    // processed before the session is examined.
    ASSERT_TRUE(collector_->WaitFor(2, kWait));
    EXPECT_EQ(BaseProtocol::GetHandShakeSessionID(), 2002);
    EXPECT_EQ(BaseProtocol::GetHandShakeToken(), "relogin-token");
    EXPECT_EQ(Encryption::seed(), ts::tokenSeed("relogin-token"));
    EXPECT_NE(c->Protocol()->CurrentPingManager(), firstManager);
    EXPECT_FALSE(firstManager->IntervalArmed());
}

TEST_F(EndToEnd, ResumesTheSessionOnANewConnection) {
    auto first = session();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(server_.sendJson(R"({"getShopResponse":{"result":0}})"));
    }
    // Four messages: the create answer and the three notifications. Waiting for all of them fixes
    // the acknowledged number before it is read.
    ASSERT_TRUE(collector_->WaitFor(4, kWait));
    const std::uint16_t acked = BaseProtocol::GetACKdSequence();
    EXPECT_NE(acked, 0);
    first->CloseConnection();
    ASSERT_TRUE(server_.waitForDisconnect(kWait));
    // A closed client reports the failed send to its caller by throwing instead of dropping the
    // request silently.
    EXPECT_THROW(first->SendMessageToServer(KorvelinGameComm::KGetKorvelinDatabaseRequest()),
                 std::exception);

    // Marks where the second connection's frames begin, so the waits below cannot be satisfied by
    // frames of the first.
    const std::size_t from = server_.frameCount();
    // A new client object knows nothing of the first one; the id and token it sends come from the
    // shared session state.
    auto second = client();
    ASSERT_TRUE(second->ReConnectToServer());
    const auto resume = server_.waitForType(7, kWait, from);
    ASSERT_TRUE(resume);
    ASSERT_TRUE(resume->resume);
    EXPECT_EQ(resume->resume->sessionId, 1001);
    EXPECT_EQ(resume->resume->token, "0123456789abcdef0123456789abcdef-36c");
    // Sending numbers start again at 0 on the new connection, and the request further down gets 1.
    // The acknowledged number, in contrast, is carried over from the old connection.
    EXPECT_EQ(resume->header.sequence, 0);
    EXPECT_EQ(resume->header.ackedSequence, acked);
    // The 52 bytes are 10 of header, 36 of token and 6 for the id and the token length.
    EXPECT_EQ(resume->raw.size(), 52u);

    const auto answer = waitFor<ReconnectResponse>(8);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->result, 0);
    EXPECT_EQ(BaseProtocol::GetACKdSequence(), acked);  // a resume answer does not move it

    second->SendMessageToServer(KorvelinGameComm::KGetKorvelinDatabaseRequest());
    const auto next = server_.waitForRequest("getKorvelinDatabaseRequest", kWait, from);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->header.sequence, 1);
}

TEST_F(EndToEnd, PingsFollowEachAnswerAndTheServersPingIsAnswered) {
    constexpr auto kInterval = 80ms;
    auto c = session(kInterval);
    const auto start = std::chrono::steady_clock::now();
    const auto first = server_.waitForType(kPingRequest, kWait);
    ASSERT_TRUE(first);
    // The interval starts when the create answer is handled, slightly before session() returns and
    // the clock is read. The 10 ms allowance covers that gap.
    EXPECT_GE(std::chrono::steady_clock::now() - start, kInterval - 10ms);
    // Answered by the server: the next ones follow.
    const auto third = server_.waitForFrame(
        [n = 0](const ts::ReceivedFrame& f) mutable {
            return f.header.type == kPingRequest && ++n == 3;
        },
        kWait);
    ASSERT_TRUE(third);

    // The search for the answer starts at this frame, so only a reply sent after the server's own
    // ping counts.
    const std::size_t from = server_.frameCount();
    ASSERT_TRUE(server_.sendPing());
    const auto answer = server_.waitForType(kPingAnswer, kWait, from);
    ASSERT_TRUE(answer);
}

TEST_F(EndToEnd, NoSecondPingWhileTheFirstIsUnanswered) {
    // The server receives pings but leaves them unanswered, so nothing restarts the client's
    // interval.
    server_.setAnswerPings(false);
    constexpr auto kInterval = 40ms;
    auto c = session(kInterval);
    ASSERT_TRUE(server_.waitForType(kPingRequest, kWait));
    // Six intervals are 240 ms, twice the response time-out of three intervals, so the count also
    // covers the time after it has run out.
    std::this_thread::sleep_for(kInterval * 6);
    const auto frames = server_.frames();
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                            [](const auto& f) { return f.header.type == kPingRequest; }),
              1);
}

TEST_F(EndToEnd, ManyThreadsSendingGetUniqueNumbersInWireOrder) {
    auto c = session();
    const std::size_t from = server_.frameCount();
    constexpr int kThreads = 8;
    constexpr int kEach = 40;
    std::vector<std::thread> senders;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&c, &failures, t] {
            for (int i = 0; i < kEach; ++i) {
                KorvelinGameComm::KGetKorvelinBuildingByIDRequest request;
                // Gives each request its own id: thread 3 in round 7 asks for 3007. With 40 rounds
                // the ranges of two threads cannot overlap.
                request.GetKorvelinDatabaseRequest().BuildingID(t * 1000 + i);
                // An exception leaving a thread's function would end the whole program, so
                // failures are counted here and checked after the joins.
                try {
                    c->SendMessageToServer(request);
                } catch (...) {
                    ++failures;
                }
            }
        });
    }
    for (auto& s : senders) {
        s.join();
    }
    EXPECT_EQ(failures.load(), 0);
    // Waits for the last of 8 times 40, that is 320, frames. The index counts from zero, hence the
    // added one.
    ASSERT_TRUE(server_.waitForFrame(
        [&](const ts::ReceivedFrame& f) { return f.index + 1 >= from + kThreads * kEach; }, kWait,
        from));
    const auto frames = server_.frames();
    std::set<std::uint16_t> seen;
    std::uint16_t previous = 0;
    for (std::size_t i = from; i < frames.size(); ++i) {
        const auto& f = frames[i];
        ASSERT_TRUE(f.error.empty()) << "frame " << i << ": " << f.error;
        ASSERT_EQ(f.rootKey, "getKorvelinBuildingByIDRequest");
        // insert reports false for a number already in the set, which would mean that two senders
        // were given the same one.
        EXPECT_TRUE(seen.insert(f.header.sequence).second) << f.header.sequence;
        // The first frame has no predecessor here, so the comparison starts with the second.
        // Consecutive numbers in order of arrival show that numbering and writing happen as one
        // step: otherwise a thread could take 5 and be overtaken on the wire by 6.
        if (i > from) {
            // The cast makes the expected number wrap like the 16-bit field itself, so 0 follows
            // 65535.
            EXPECT_EQ(f.header.sequence, static_cast<std::uint16_t>(previous + 1));
        }
        previous = f.header.sequence;
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST_F(EndToEnd, RequestTypesWithoutSerializerAreRefusedAndNothingIsSent) {
    auto c = session();
    const std::size_t from = server_.frameCount();
    // A message without a serializer is logged and dropped; the call does not throw and the
    // connection stays usable.
    c->SendMessageToServer(KMessage(12, "getBarriersRequest"));
    c->SendMessageToServer(KMessage(33, "testRequest"));
    EXPECT_EQ(log_.count("Invalid message type!"), 2u);
    // This valid request serves as a marker. Had one of the refused messages been sent, it would
    // have arrived first and the root key below would differ, so no fixed delay is needed to show
    // that nothing went out.
    c->SendMessageToServer(KorvelinGameComm::KGetKorvelinDatabaseRequest());
    const auto next = server_.waitForFrame([](const auto&) { return true; }, kWait, from);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->rootKey, "getKorvelinDatabaseRequest");
}

TEST_F(EndToEnd, ChunkingsOfTheServerAreReassembled) {
    auto c = session();
    const std::size_t before = collector_->Count();
    const std::vector<ts::Chunking> chunkings = {
        {{1}, 1ms}, {{3, 5, 1000}, 2ms}, {{2}, 0ms}, {{7}, 1ms}};
    // Sends one message per chunking, four in all, which are part of the total awaited at the end.
    for (const auto& chunking : chunkings) {
        ts::SendOptions o;
        o.chunking = chunking;
        ASSERT_TRUE(server_.sendJson(R"({"getShopResponse":{"result":8}})", o));
    }
    // Two frames and one over 64 KiB of several frames in single writes.
    std::vector<ts::Bytes> burst;
    for (int i = 0; i < 30; ++i) {
        std::string pad(3000, static_cast<char>('a' + i % 26));
        // Replaces characters 0, 7, 14 and so on with changing capitals, so the text is not one
        // long run that compresses to almost nothing. For i = 0 and k = 7 the offset is 217 % 26 =
        // 9, which gives J.
        for (std::size_t k = 0; k < pad.size(); k += 7) {
            pad[k] = static_cast<char>('A' + (k * 31 + i) % 26);
        }
        burst.push_back(
            server_.jsonFrame(R"({"loginResponse":{"result":1,"nickname":")" + pad + "\"}}"));
    }
    ASSERT_TRUE(server_.sendCoalesced(burst));
    // Four chunked messages and the thirty of the burst. A frame lost or split wrongly at a read
    // boundary would leave the count short.
    ASSERT_TRUE(collector_->WaitFor(before + 4 + 30, kWait));
    EXPECT_FALSE(log_.contains("receive loop ended"));
}

TEST_F(EndToEnd, AnUnknownFrameTypeEndsTheLoopAfterTheMessagesBeforeIt) {
    auto c = session();
    const std::size_t before = collector_->Count();
    ts::SendOptions bad;
    // The number is put on the middle one of three frames sent in a single write, so the client
    // may hold all three when it meets the unknown type.
    bad.type = 3;
    ASSERT_TRUE(server_.sendCoalesced({server_.jsonFrame(R"({"getShopResponse":{"result":1}})"),
                                       server_.jsonFrame(R"({"getShopResponse":{}})", bad),
                                       server_.jsonFrame(R"({"getShopResponse":{"result":2}})")}));
    ASSERT_TRUE(waitUntil([&] { return log_.contains("frame could not be decoded"); }));
    // Only the first frame is delivered. The third is well formed, but it comes after the failure
    // and must not be handled.
    EXPECT_EQ(collector_->Count(), before + 1);
    EXPECT_TRUE(log_.contains("Unknown message type 3"));
    c->CloseConnection();
}

TEST_F(EndToEnd, UnknownRootKeysBecomeLocalErrors) {
    auto c = session();
    // Two texts that name no known response, one with an unknown key and one whose root is an
    // array, are followed by a login answer containing broken UTF-8. None of them may end the
    // receive loop.
    ASSERT_TRUE(server_.sendJson(R"({"somethingNew":{"result":0}})"));
    ASSERT_TRUE(server_.sendJson(R"([1,2,3])"));
    ASSERT_TRUE(server_.sendJson("{\"loginResponse\":{\"nickname\":\"\xC3\x28\"}}"));
    const auto error = waitFor<LocalError>(11);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->errorDescription, "Unknown message from the server!");
    const auto login = waitFor<KLoginResponse>(12);
    ASSERT_NE(login, nullptr);
    // The byte C3 announces a two-byte character but "(" cannot continue it. The lone C3 becomes
    // U+FFFD, and the parenthesis is kept.
    EXPECT_EQ(login->Nickname, "\xEF\xBF\xBD(");
    const auto types = collector_->Types();
    // Messages arrive in order, so once the login answer is here both errors have been collected
    // and the count is final.
    EXPECT_EQ(std::count(types.begin(), types.end(), 11), 2);
}

struct FaultCase {
    const char* name;
    ts::Fault fault;
};

class ServerFaults : public EndToEnd, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ServerFaults, NoAnswerIsDeliveredAndTheClientClosesCleanly) {
    // The reply itself is valid JSON, so whatever keeps it from being delivered is the fault
    // applied while sending it.
    ts::Reply reply;
    reply.json = R"({"getKorvelinDatabaseResponse":{"result":0,"buildings":[1,2,3]}})";
    reply.fault = GetParam().fault;
    server_.onRequest("getKorvelinDatabaseRequest", std::vector<ts::Reply>{reply});
    auto c = session();
    const std::size_t before = collector_->Count();
    c->SendMessageToServer(KorvelinGameComm::KGetKorvelinDatabaseRequest());
    ASSERT_TRUE(server_.waitForRequest("getKorvelinDatabaseRequest", kWait));
    // That nothing arrives cannot be waited for, so the test gives a wrongly delivered answer 150
    // ms to show up. The wait before it makes sure that the server already has the request.
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(collector_->Count(), before);
    // Depending on the fault, the connection may be gone already or still be open. Closing has to
    // work in both situations and end in the same state.
    EXPECT_NO_THROW(c->CloseConnection());
    EXPECT_EQ(ConnectionStates::Instance().GetTCPConnectionState(),
              ConnectionStates::TCPConnectionStates::DIDISCONNECTED);
}

INSTANTIATE_TEST_SUITE_P(Faults, ServerFaults,
                         ::testing::Values(FaultCase{"CloseMidFrame", ts::Fault::CloseMidFrame},
                                           FaultCase{"Reset", ts::Fault::Reset},
                                           FaultCase{"Drop", ts::Fault::Drop},
                                           FaultCase{"Silent", ts::Fault::Silent},
                                           FaultCase{"Truncate", ts::Fault::Truncate}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndToEnd, AConnectThatFailsTellsItsCallerAndSendsNothing) {
    // The port is taken while the server still runs; after stop() nothing listens on it, so
    // connecting there is refused.
    const std::uint16_t port = server_.port();
    server_.stop();
    KGameCommServer c("127.0.0.1", port, options());
    // Failure to connect is reported through the return value and the log, not by an exception,
    // and the state must not stay at connecting.
    EXPECT_FALSE(c.ConnectToServer());
    EXPECT_TRUE(log_.contains("ConnectToServer exception: "));
    EXPECT_EQ(ConnectionStates::Instance().GetTCPConnectionState(),
              ConnectionStates::TCPConnectionStates::DIDISCONNECTED);

    // An empty address and the ports 0 and -4 cannot name a server. Both ways of connecting have
    // to return false for them, too.
    for (const auto& [address, p] : std::vector<std::pair<std::string, int>>{
             {"", 8001}, {"127.0.0.1", 0}, {"127.0.0.1", -4}}) {
        KGameCommServer bad(address, p, options());
        EXPECT_FALSE(bad.ConnectToServer()) << address << ":" << p;
        EXPECT_FALSE(bad.ReConnectToServer()) << address << ":" << p;
    }
}

TEST_F(EndToEnd, AThrowingHandlerDoesNotStopTheConnection) {
    auto c = session();
    // This handler is subscribed after the collector and throws for the shop answer, which has
    // message number 16.
    const engine::Connection listening = c->SubscribeMessageReceived([](const KMessagePtr& m) {
        if (m->MESSAGETYPE == 16) {
            throw std::runtime_error("game handler failed");
        }
    });
    const std::size_t before = collector_->Count();
    ASSERT_TRUE(server_.sendJson(R"({"getShopResponse":{"result":0}})"));
    ASSERT_TRUE(server_.sendJson(R"({"loginResponse":{"result":0}})"));
    // The login answer comes after the one whose handler threw, so receiving both shows that the
    // receive loop went on.
    ASSERT_TRUE(collector_->WaitFor(before + 2, kWait));
    EXPECT_TRUE(log_.contains("game handler failed"));
}

TEST_F(EndToEnd, AHandlerMayCloseTheConnectionFromTheReceiveThread) {
    auto c = session();
    // The handler needs the client to close it, but it must not own it: an owning pointer kept
    // inside the client's own subscription would form a cycle.
    KGameCommServer* raw = c.get();
    // Incremented on the receive thread and read by the test, hence atomic.
    std::atomic<int> shops{0};
    const engine::Connection listening =
        c->SubscribeMessageReceived([raw, &shops](const KMessagePtr& m) {
            // The counter moves only for message 16, because the type is tested first. The
            // connection is closed on the first such message, from inside the delivery itself,
            // where waiting for the receive thread to end would mean waiting for itself.
            if (m->MESSAGETYPE == 16 && ++shops == 1) {
                raw->CloseConnection();
            }
        });
    // Both frames travel in one write, so the second may already be in the client's buffer when
    // the first one's handler closes the connection. It must still not be delivered, which is why
    // the count below stays at 1.
    ASSERT_TRUE(server_.sendCoalesced({server_.jsonFrame(R"({"getShopResponse":{"result":1}})"),
                                       server_.jsonFrame(R"({"getShopResponse":{"result":2}})")}));
    ASSERT_TRUE(server_.waitForDisconnect(kWait));
    EXPECT_EQ(shops.load(), 1);
    EXPECT_EQ(c->Protocol(), nullptr);
    EXPECT_THROW(c->SendMessageToServer(KorvelinGameComm::KGetKorvelinDatabaseRequest()),
                 std::exception);
    // Destroys the client here, while the subscription is still held, so its destructor runs after
    // a close that came from its own receive thread.
    c.reset();
}

}  // namespace
