/*
 * Feeds hand-built server frames into a protocol rig and checks what they do to the session, the
 * scrambling seed, the connection state and the keep-alive. A create answer that is accepted sets
 * all four; one that is refused or unreadable has to leave them as they were. Session and seed are
 * process-wide, so the tests call resetSession before building a rig. The keep-alive tests then
 * follow the frames the rig's transport records, where each ping waits for the answer to the one
 * before.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/log.h"
#include "net/protocol/connection_states.h"
#include "net/protocol/session_responses.h"
#include "net/protocol/session_state.h"
#include "net/wire/encryption.h"
#include "tests/net/receive_support.h"

namespace {

using namespace receivetest;
using namespace std::chrono_literals;
using KorvelinGameComm::BaseProtocol;
using KorvelinGameComm::ConnectionStates;
using KorvelinGameComm::CreateSessionResponse;
using KorvelinGameComm::Encryption;
using KorvelinGameComm::ReconnectResponse;
using KorvelinGameComm::SessionState;

constexpr std::int32_t kOldId = 4242;
constexpr const char* kOldToken = "old-token";
constexpr std::uint32_t kOldSeed = 0x01020304u;

// Puts known old values in place, so a test can tell "left unchanged" from "never set". It has to
// run before the frame under test is fed.
void resetSession() {
    SessionState::SetSession(kOldId, kOldToken);
    Encryption::setSeed(kOldSeed);
    ConnectionStates::Instance().SetServerConnectionState(
        ConnectionStates::ServerConnectionState::UNITIALIZED);
}

Bytes createAnswer(std::uint8_t result, std::int32_t id, const std::string& token) {
    return plainFrame(2, testsupport::createSessionAnswerBody(result, id, token));
}

std::string repeat(char c, std::size_t n) {
    return std::string(n, c);
}

struct CreateCase {
    const char* name;
    std::string token;  // UTF-8
};

// Tokens are given in UTF-8 but must consist of code units up to 255. The Latin1 row reaches that
// limit with U+00FF; U+20AC is among the refused cases.
const CreateCase kAccepted[] = {
    {"Ascii36", "0123456789abcdef0123456789abcdef-xyz"},
    {"Latin1", "caf\xC3\xA9-\xC3\xBF\xC3\xA0"},
    {"Empty", ""},
    {"Long", repeat('t', 1000)},
};

class CreateSessionAccepted : public ::testing::TestWithParam<CreateCase> {};

TEST_P(CreateSessionAccepted, StoresIdTokenAndSeedAndStartsPinging) {
    resetSession();
    ProtocolRig rig;
    rig.Feed(createAnswer(0, 9001, GetParam().token));

    // A zero wait is enough because the rig handles a frame inside Feed, so the message has been
    // collected by the time Feed returns.
    const auto answer = rig.collector->WaitForType<CreateSessionResponse>(2, 0ms);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->result, 0);
    EXPECT_EQ(BaseProtocol::GetHandShakeSessionID(), 9001);
    EXPECT_EQ(BaseProtocol::GetHandShakeToken(), GetParam().token);
    // The seed as the server's own codec computes it.
    EXPECT_EQ(Encryption::seed(), testsupport::tokenSeed(GetParam().token));
    EXPECT_EQ(ConnectionStates::Instance().GetServerConnectionState(),
              ConnectionStates::ServerConnectionState::INITIALIZED);
    EXPECT_NE(rig.protocol->CurrentPingManager(), nullptr);
}

// GoogleTest allows only letters, digits and underscores in these names, and they must be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Tokens, CreateSessionAccepted, ::testing::ValuesIn(kAccepted),
                         [](const auto& info) { return std::string(info.param.name); });

// The frame is a plain function pointer, which a lambda without captures converts to. Each frame
// is therefore built when its test runs, not while the table is initialised.
struct RefusedCase {
    const char* name;
    Bytes (*frame)();
    bool delivered;  // a CreateSessionResponse reaches the game
};

const RefusedCase kRefused[] = {
    {"NonZeroResult", [] { return createAnswer(3, 1, "ignored"); }, true},
    {"ResultOnly",
     [] {
         // The body stops after the result byte, so the session id is missing even though the
         // result says success.
         const Bytes body{0};
         return plainFrame(2, body);
     },
     false},
    {"NoTokenLength",
     [] {
         // Result 0, then id 1 in four bytes, low byte first, then just one of the two bytes of
         // the token length.
         const Bytes body{0, 1, 0, 0, 0, 4};
         return plainFrame(2, body);
     },
     false},
    {"TokenShorterThanItsLength",
     [] {
         // The full body has 13 bytes: one for the result, four for the id, two for the length and
         // six for the token. After the cut the length still says six but only four token bytes
         // follow.
         Bytes body = testsupport::createSessionAnswerBody(0, 5, "abcdef");
         body.resize(body.size() - 2);
         return plainFrame(2, body);
     },
     false},
    {"CodeUnitAbove255",
     [] {
         return createAnswer(0, 6,
                             "t\xE2\x82\xAC"
                             "k");
     },
     false},
    {"InvalidUtf8Token",
     [] {
         // The length of 2 matches the bytes present, so only the content is at fault: 0xFF occurs
         // in no valid UTF-8 text.
         Bytes body{0, 7, 0, 0, 0, 2, 0, 'a', 0xFF};
         return plainFrame(2, body);
     },
     false},
    {"EmptyBody", [] { return plainFrame(2, {}); }, false},
};

class CreateSessionRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(CreateSessionRefused, ChangesNothingOfTheSession) {
    resetSession();
    ProtocolRig rig;
    // An answer that can be read but reports failure is handed on without an exception. One that
    // cannot be read throws out of Feed and delivers nothing. In both cases the session stays as
    // it was.
    if (GetParam().delivered) {
        EXPECT_NO_THROW(rig.Feed(GetParam().frame()));
    } else {
        EXPECT_ANY_THROW(rig.Feed(GetParam().frame()));
    }
    EXPECT_EQ(rig.collector->Count(), GetParam().delivered ? 1u : 0u);
    EXPECT_EQ(BaseProtocol::GetHandShakeSessionID(), kOldId);
    EXPECT_EQ(BaseProtocol::GetHandShakeToken(), kOldToken);
    EXPECT_EQ(Encryption::seed(), kOldSeed);
    EXPECT_EQ(ConnectionStates::Instance().GetServerConnectionState(),
              ConnectionStates::ServerConnectionState::UNITIALIZED);
    EXPECT_EQ(rig.protocol->CurrentPingManager(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Answers, CreateSessionRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CreateSession, SecondAnswerReplacesTheSessionAndStopsTheFirstKeepAlive) {
    resetSession();
    ProtocolRig rig;
    rig.Feed(createAnswer(0, 1, "first"));
    // The first manager is kept past its replacement so that its timer can still be queried. It
    // must be disarmed, or two keep-alives would run for one connection.
    const auto first = rig.protocol->CurrentPingManager();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IntervalArmed());

    rig.Feed(createAnswer(0, 2, "second"));
    const auto second = rig.protocol->CurrentPingManager();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->IntervalArmed());
    EXPECT_TRUE(second->IntervalArmed());
    EXPECT_EQ(BaseProtocol::GetHandShakeSessionID(), 2);
    EXPECT_EQ(BaseProtocol::GetHandShakeToken(), "second");
    EXPECT_EQ(Encryption::seed(), testsupport::tokenSeed("second"));
}

TEST(ResumeAnswer, KeepsTheSessionAndStartsPingingOnlyOnSuccess) {
    for (const std::uint8_t result : {std::uint8_t{0}, std::uint8_t{2}}) {
        resetSession();
        SessionState::SetAckedSequence(77);
        ProtocolRig rig;
        // The frame carries sequence 500 while 77 is the acknowledged number set before, so the
        // check below shows that a resume answer does not move it.
        rig.Feed(plainFrame(8, testsupport::resumeAnswerBody(result), 500));
        const auto answer = rig.collector->WaitForType<ReconnectResponse>(8, 0ms);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->result, result);
        EXPECT_EQ(BaseProtocol::GetACKdSequence(), 77);
        EXPECT_EQ(BaseProtocol::GetHandShakeSessionID(), kOldId);
        EXPECT_EQ(Encryption::seed(), kOldSeed);
        // For result 0 a ping manager must exist and for result 2 it must not, so one comparison
        // covers both rounds.
        EXPECT_EQ(rig.protocol->CurrentPingManager() != nullptr, result == 0);
    }
}

// The type is read from bytes 8 and 9, low byte first, so 4 and 0 give type 4. Frames under 10
// bytes are skipped because they do not reach that field.
std::size_t countType(const std::vector<Bytes>& frames, std::uint16_t type) {
    std::size_t n = 0;
    for (const Bytes& f : frames) {
        if (f.size() >= 10 && (f[8] | (f[9] << 8)) == type) {
            ++n;
        }
    }
    return n;
}

TEST(KeepAlive, OnePingPerAnswerAndNoneWhileUnanswered) {
    resetSession();
    constexpr auto kInterval = 40ms;
    ProtocolRig rig(kInterval);
    // The clock is read before the answer is fed, so the measured time cannot come out shorter
    // than the interval that starts during Feed.
    const auto start = std::chrono::steady_clock::now();
    rig.Feed(createAnswer(0, 1, "tok"));

    ASSERT_TRUE(rig.transport->WaitForFrames(1, 2s));
    EXPECT_GE(std::chrono::steady_clock::now() - start, kInterval);
    // Unanswered: nothing more, also after the response time-out (three intervals) ran out.
    std::this_thread::sleep_for(kInterval * 5);
    EXPECT_EQ(countType(rig.transport->Frames(), 4), 1u);
    const auto manager = rig.protocol->CurrentPingManager();
    EXPECT_FALSE(manager->IntervalArmed());
    EXPECT_FALSE(manager->ResponseTimeoutArmed());

    // An answer restarts the interval: the next request follows one interval later.
    const auto answered = std::chrono::steady_clock::now();
    rig.Feed(plainFrame(5, {}));
    ASSERT_TRUE(rig.transport->WaitForFrames(2, 2s));
    EXPECT_GE(std::chrono::steady_clock::now() - answered, kInterval);
    EXPECT_EQ(countType(rig.transport->Frames(), 4), 2u);
}

TEST(KeepAlive, AnInstantAnswerKeepsThePingsGoing) {
    resetSession();
    ProtocolRig rig(10ms);
    // The answer is processed inside the send itself, before the ping request's sender returns:
    // timers re-armed after the send would lose the keep-alive here.
    rig.transport->onSend = [&rig](const Bytes& sent) {
        if (sent.size() >= 10 && (sent[8] | (sent[9] << 8)) == 4) {
            rig.Feed(plainFrame(5, {}));
        }
    };
    rig.Feed(createAnswer(0, 1, "tok"));
    // Five frames take four answered pings, which a keep-alive that stalled after a nested answer
    // would not reach.
    ASSERT_TRUE(rig.transport->WaitForFrames(5, 2s));
    EXPECT_EQ(countType(rig.transport->Frames(), 4), rig.transport->Frames().size());
}

TEST(KeepAlive, TheServersPingIsAnsweredAtOnce) {
    resetSession();
    // Cleared first, so that the 612 found in the answer can only come from the ping fed below.
    SessionState::SetAckedSequence(0);
    // With an interval of ten seconds the client sends no ping of its own during the test, and the
    // single recorded frame has to be the answer.
    ProtocolRig rig(10s);
    rig.Feed(createAnswer(0, 1, "tok"));
    // Flags set on a frame of size 8: nothing to unscramble or inflate.
    Bytes ping = plainFrame(4, {}, 612);
    ping[2] = 1;
    ping[3] = 1;
    rig.Feed(ping);
    const auto frames = rig.transport->Frames();
    ASSERT_EQ(frames.size(), 1u);
    const Bytes& answer = frames[0];
    ASSERT_EQ(answer.size(), 10u);
    // The size field leaves out its own two bytes: a frame of 10 bytes says 8.
    EXPECT_EQ(answer[0] | (answer[1] << 8), 8);
    EXPECT_EQ(answer[8] | (answer[9] << 8), 5);
    EXPECT_EQ(answer[6] | (answer[7] << 8), 612);  // acked: the server's ping
}

TEST(KeepAlive, APingBeforeAnySessionIsIgnored) {
    resetSession();
    ProtocolRig rig;
    // With no session there is no ping manager to reply, and the frame has to be dropped without
    // an exception or an answer.
    EXPECT_NO_THROW(rig.Feed(plainFrame(4, {})));
    EXPECT_TRUE(rig.transport->Frames().empty());
}

}  // namespace
