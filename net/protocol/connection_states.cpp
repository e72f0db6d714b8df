/*
 * Holds the process-wide connection state behind one shared instance; a TCP disconnect also resets
 * the server state, in a second, separate atomic store.
 */
#include "net/protocol/connection_states.h"

namespace KorvelinGameComm {

ConnectionStates& ConnectionStates::Instance() {
    static ConnectionStates instance;  // initialised once, thread-safe
    return instance;
}

void ConnectionStates::SetTCPConnectionState(TCPConnectionStates state) {
    tcp_.store(state);
    if (state == TCPConnectionStates::DIDISCONNECTED) {
        server_.store(ServerConnectionState::UNITIALIZED);
    }
}

}  // namespace KorvelinGameComm
