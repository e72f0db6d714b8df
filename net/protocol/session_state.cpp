/*
 * Keeps the session id and token behind one mutex and the acked sequence in a separate atomic, so
 * reading or storing the sequence never waits for the identity lock.
 */
#include "net/protocol/session_state.h"

#include <atomic>
#include <mutex>

namespace KorvelinGameComm {

namespace {

std::atomic<std::uint16_t> g_ackedSequence{0};

struct Identity {
    std::mutex mutex;
    std::int32_t id = 0;
    std::string token;
};

// Built on the first call, which C++ makes thread-safe, so the mutex exists before it is locked.
Identity& identity() {
    static Identity value;
    return value;
}

}  // namespace

std::uint16_t SessionState::AckedSequence() {
    return g_ackedSequence.load();
}

void SessionState::SetAckedSequence(std::uint16_t sequence) {
    g_ackedSequence.store(sequence);
}

std::int32_t SessionState::SessionId() {
    std::lock_guard lock(identity().mutex);
    return identity().id;
}

// Returns a copy made under the lock, so the caller's text is unaffected by a later SetSession.
std::string SessionState::Token() {
    std::lock_guard lock(identity().mutex);
    return identity().token;
}

void SessionState::SetSession(std::int32_t sessionId, std::string token) {
    std::lock_guard lock(identity().mutex);
    identity().id = sessionId;
    identity().token = std::move(token);
}

}  // namespace KorvelinGameComm
