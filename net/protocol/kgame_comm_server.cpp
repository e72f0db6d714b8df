/*
 * Ties a protocol engine to the game: the constructor creates the engine and forwards its messages
 * to MessageReceived, connecting and sending go through the engine, and closing gives it up for
 * good. The engine pointer is shared state; callers take their own copy under the mutex and use it
 * after unlocking, so a concurrent close cannot destroy the engine under a running call. A null
 * pointer means closed.
 */
#include "net/protocol/kgame_comm_server.h"

#include <exception>
#include <stdexcept>
#include <thread>

#include "engine/log.h"
#include "net/protocol/connection_states.h"
#include "net/protocol/protocol_error.h"

namespace KorvelinGameComm {

KGameCommServer::KGameCommServer(std::string serverAddress_, std::int32_t serverPort_,
                                 Options options)
    : serverAddress(std::move(serverAddress_)),
      serverPort(serverPort_),
      options_(options),
      baseProtocol(BaseProtocol::Create(options)) {
    const std::shared_ptr<DialogueMessageEvent> event = MessageReceived;
    // DialogueMessageHandlerMethod: every message of the protocol goes on to the game.
    protocolConnection_ =
        baseProtocol->SubscribeProtocolMessageReceived([event](const KMessagePtr& message) {
            if (!event->raise(message)) {
                engine::Log::info("MessageReceived is NULL!");
            }
        });
}

KGameCommServer::~KGameCommServer() {
    CloseConnection();
}

engine::Connection KGameCommServer::SubscribeMessageReceived(DialogueMessageHandler handler) {
    return MessageReceived->subscribe(std::move(handler));
}

std::shared_ptr<BaseProtocol> KGameCommServer::Protocol() const {
    std::lock_guard lock(mutex_);
    return baseProtocol;
}

bool KGameCommServer::ConnectToServer() {
    return SetUpServerConnection(true);
}

bool KGameCommServer::ReConnectToServer() {
    return SetUpServerConnection(false);
}

// Serves both public connect calls, which differ only in the request sent once TCP is up. A
// std::exception on the way, the one for a closed object included, becomes a log line and false.
bool KGameCommServer::SetUpServerConnection(bool createSession) {
    try {
        const std::shared_ptr<BaseProtocol> protocol = Protocol();
        if (!protocol) {
            throw ProtocolError("connection is closed");
        }
        protocol->ConnectToServer(serverAddress, serverPort);
        // The transport reports the connect before StartClient returns; the wait is bounded
        // all the same, so a state that never comes cannot hang the caller.
        const auto deadline = std::chrono::steady_clock::now() + options_.transport.connectTimeout;
        // The polled state belongs to the process, not to this object. The deadline starts
        // counting only after the connect call has returned.
        while (!ConnectionStates::Instance().TCPIsConnected()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                throw ProtocolError("connection not established in time");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (createSession) {
            protocol->SendCreateSessionRequest();
        } else {
            protocol->SendReconnectRequest();
        }
        // True says that the request went out without an exception; the server's answer comes
        // separately, through MessageReceived.
        return true;
    } catch (const std::exception& error) {
        engine::Log::error(std::string("ConnectToServer exception: ") + error.what());
        return false;
    }
}

void KGameCommServer::SendMessageToServer(std::span<const std::uint8_t> bytes) {
    // Tested before the closed check, so an empty span is logged and dropped without a throw even
    // after CloseConnection.
    if (bytes.empty()) {
        engine::Log::info("Message is empty!!!");
        return;
    }
    const std::shared_ptr<BaseProtocol> protocol = Protocol();
    if (!protocol) {
        throw ProtocolError("connection is closed");
    }
    protocol->SendMessageToServer(bytes);
}

void KGameCommServer::SendMessageToServer(const KMessage& message) {
    const std::shared_ptr<BaseProtocol> protocol = Protocol();
    if (!protocol) {
        throw ProtocolError("connection is closed");
    }
    protocol->SendMessageToServer(message);
}

void KGameCommServer::CloseConnection() {
    std::shared_ptr<BaseProtocol> protocol;
    engine::Connection connection;
    {
        // Both members are moved out under the lock, so of several closers only one gets the
        // engine; the others, and the destructor after an explicit close, find null and return.
        std::lock_guard lock(mutex_);
        protocol = std::move(baseProtocol);
        connection = std::move(protocolConnection_);
    }
    if (!protocol) {
        return;
    }
    // Runs without the lock, so a call to Protocol() during the close is not held up. The
    // subscription is dropped last, so messages raised while closing can still reach the game.
    protocol->CloseConnection();
    connection.disconnect();
}

}  // namespace KorvelinGameComm
