#pragma once
// The process-wide state of the one TCP connection and of its server session.
#include <atomic>
#include <cstdint>

namespace KorvelinGameComm {

class ConnectionStates {
  public:
    enum class TCPConnectionStates : std::int32_t {
        DIDISCONNECTED = 0,
        STATE_CHANGING = 1,
        CONNECTED = 2,
        ERROR = 3,
    };
    enum class ServerConnectionState : std::int32_t {
        INITIALIZED = 0,
        UNITIALIZED = 1,
    };

    // Created on first use, for the life of the process.
    static ConnectionStates& Instance();

    TCPConnectionStates GetTCPConnectionState() const { return tcp_.load(); }
    // DIDISCONNECTED also puts the server state back to UNITIALIZED.
    void SetTCPConnectionState(TCPConnectionStates state);
    bool TCPIsConnected() const { return tcp_.load() == TCPConnectionStates::CONNECTED; }

    ServerConnectionState GetServerConnectionState() const { return server_.load(); }
    void SetServerConnectionState(ServerConnectionState state) { server_.store(state); }

  private:
    ConnectionStates() = default;

    std::atomic<TCPConnectionStates> tcp_{TCPConnectionStates::DIDISCONNECTED};
    std::atomic<ServerConnectionState> server_{ServerConnectionState::UNITIALIZED};
};

}  // namespace KorvelinGameComm
