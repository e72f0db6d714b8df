// The protocol engine's connection, session frames and send path.
#include "net/protocol/base_protocol.h"

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/log.h"
#include "net/protocol/connection_states.h"
#include "net/protocol/klog.h"
#include "net/protocol/protocol_error.h"
#include "net/protocol/session_state.h"
#include "net/transport/asynchronous_client.h"
#include "net/wire/message_base.h"
#include "net/wire/send_counter.h"
#include "net/wire/settings.h"

namespace KorvelinGameComm {

namespace {

// The one send lock of the library: a frame takes its number and goes out under it.
std::mutex& sendLock() {
    // Created on first use and shared by every BaseProtocol in the process. It has to be that wide
    // because SendCounter and SessionState are process-wide too: with a lock per connection, two
    // connections could take numbers at the same time.
    static std::mutex lock;
    return lock;
}

// Takes the lock if it comes free within the wait, trying every millisecond.
bool lockWithin(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // std::mutex has no timed wait, so it is polled. The lock is tried before the clock is read,
    // so even a wait of zero gets one attempt.
    while (!lock.try_lock()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// How long a ping answer may wait for the send lock and for room on the socket before it is
// dropped: long enough for another frame to finish, far below a send time-out.
constexpr std::chrono::milliseconds kPingAnswerWait{50};

}  // namespace

std::shared_ptr<BaseProtocol> BaseProtocol::Create(Options options) {
    return Create(nullptr, options);
}

std::shared_ptr<BaseProtocol> BaseProtocol::Create(std::unique_ptr<IAsyncClient> transport,
                                                   Options options) {
    if (!transport) {
        transport = std::make_unique<AsynchronousClient>(options.transport);
    }
    // The private constructor rules out make_shared. Subscribing has to wait until the shared_ptr
    // exists: weak_from_this() inside the constructor would give an empty pointer, and the
    // transport's events would then be ignored.
    std::shared_ptr<BaseProtocol> protocol(new BaseProtocol(std::move(transport), options));
    protocol->SubscribeTransport();
    return protocol;
}

// Compression and encryption are read from Settings once and kept const, so a later change there
// does not reach an existing protocol. RequestMessageList points at the registry's table without
// owning it.
BaseProtocol::BaseProtocol(std::unique_ptr<IAsyncClient> transport, Options options)
    : enableCompression(Settings::CompressionEnabled()),
      enableEncryption(Settings::EncryptionEnabled()),
      options_(options),
      asyncClient(std::move(transport)) {
    SetUpResponseMessageList();
    RequestMessageList = &RequestRegistry::Instance().Serializers();
}

// The pings are stopped before the members go away, because their callback holds a bare this.
BaseProtocol::~BaseProtocol() {
    closed_.store(true);
    StopPingProcess();
    std::shared_ptr<IAsyncClient> transport;
    {
        std::lock_guard lock(transportMutex_);
        transport = std::move(asyncClient);
    }
    if (transport) {
        UnsubscribeTransport();
    }
}

void BaseProtocol::SetUpResponseMessageList() {
    _ResponseMessageList = BuildResponseMessageList();
}

void BaseProtocol::SubscribeTransport() {
    const std::shared_ptr<IAsyncClient> transport = Transport();
    if (!transport) {
        return;
    }
    // The handlers hold the protocol only weakly, and keep it alive while they run.
    const std::weak_ptr<BaseProtocol> self = weak_from_this();
    transportConnections_ += transport->SubscribeConnected([self] {
        if (const auto protocol = self.lock()) {
            protocol->ConnectedHandle();
        }
    });
    transportConnections_ += transport->SubscribeMessageReceived([self](MemoryStream& stream) {
        if (const auto protocol = self.lock()) {
            protocol->MessageReceivedHandle(stream);
        }
    });
    transportConnections_ += transport->SubscribeMessageSent([self] {
        if (const auto protocol = self.lock()) {
            protocol->MessageSubmittedHandle();
        }
    });
    transportConnections_ += transport->SubscribeConnectionClosed([self](std::int32_t type) {
        if (const auto protocol = self.lock()) {
            protocol->ConnectionCloseHandle(type);
        }
    });
}

void BaseProtocol::UnsubscribeTransport() {
    transportConnections_.clear();
}

// Hands out a counted copy, so a caller can go on using the transport while another thread clears
// asyncClient. Null means the connection was closed or dropped.
std::shared_ptr<IAsyncClient> BaseProtocol::Transport() const {
    std::lock_guard lock(transportMutex_);
    return asyncClient;
}

engine::Connection BaseProtocol::SubscribeProtocolMessageReceived(DialogueMessageHandler handler) {
    return ProtocolMessageReceived.subscribe(std::move(handler));
}

std::int32_t BaseProtocol::ConnectToServer(const std::string& address, std::int32_t port) {
    if (address.empty()) {
        throw std::invalid_argument("serverAddress must not be empty");
    }
    if (port <= 0) {
        throw std::invalid_argument("serverPort must be above 0");
    }
    const std::shared_ptr<IAsyncClient> transport = Transport();
    if (!transport || closed_.load()) {
        throw ProtocolError("connection is closed");
    }
    auto& states = ConnectionStates::Instance();
    states.SetTCPConnectionState(ConnectionStates::TCPConnectionStates::STATE_CHANGING);
    // After a failed connect the state must not stay at STATE_CHANGING, so it is set back before
    // the transport's error goes on to the caller.
    try {
        transport->StartClient(address, port);
    } catch (...) {
        states.SetTCPConnectionState(ConnectionStates::TCPConnectionStates::DIDISCONNECTED);
        throw;
    }
    states.SetTCPConnectionState(ConnectionStates::TCPConnectionStates::CONNECTED);
    return 0;
}

void BaseProtocol::ConnectedHandle() {
    engine::Log::info("ConnectedHandle!");
    ConnectionStates::Instance().SetTCPConnectionState(
        ConnectionStates::TCPConnectionStates::CONNECTED);
}

void BaseProtocol::MessageSubmittedHandle() {
    KLog::Instance().Info("MessageSubmittedHandle!");
}

// Moves the transport out under the mutex and lets go of it after the unlock, so its destructor
// does not run here with transportMutex_ held. ConnectToServer and the frame senders throw from
// then on.
void BaseProtocol::ConnectionCloseHandle(std::int32_t /*type*/) {
    ConnectionStates::Instance().SetTCPConnectionState(
        ConnectionStates::TCPConnectionStates::DIDISCONNECTED);
    std::shared_ptr<IAsyncClient> transport;
    {
        std::lock_guard lock(transportMutex_);
        transport = std::move(asyncClient);
    }
    if (transport) {
        UnsubscribeTransport();
    }
    engine::Log::info("ConnectionCloseHandle!");
}

void BaseProtocol::CloseConnection() {
    // Set before StopPingProcess. A session answer handled at the same moment either installs its
    // PingManager first, and that one is stopped below, or it finds closed_ set under pingMutex_
    // and installs none.
    closed_.store(true);
    ConnectionStates::Instance().SetTCPConnectionState(
        ConnectionStates::TCPConnectionStates::DIDISCONNECTED);
    StopPingProcess();
    // Held here while the transport closes: its handler drops the protocol's own reference.
    const std::shared_ptr<IAsyncClient> transport = Transport();
    if (transport) {
        try {
            transport->Dispose();
        } catch (const std::exception& error) {
            engine::Log::warning(std::string("closing the connection: ") + error.what());
        }
        // A transport that raised no ConnectionClosed is dropped all the same.
        std::lock_guard lock(transportMutex_);
        // If the close handler has already run, asyncClient is null and there is nothing left to
        // drop.
        if (asyncClient == transport) {
            asyncClient.reset();
            UnsubscribeTransport();
        }
    }
}

std::shared_ptr<PingManager> BaseProtocol::CurrentPingManager() const {
    std::lock_guard lock(pingMutex_);
    return pingManager;
}

void BaseProtocol::StartPingProcess() {
    StopPingProcess();
    auto next = std::make_shared<PingManager>(
        options_.pingInterval, [this](ProtocolMessageTypes type) { SendPing(type); });
    // Declared after next, so on the early return the mutex is released before next is destroyed,
    // and the join does not happen under pingMutex_.
    std::lock_guard lock(pingMutex_);
    if (closed_.load()) {
        return;  // next stops and joins as it goes
    }
    pingManager = std::move(next);
}

void BaseProtocol::StopPingProcess() {
    // Taken out under the mutex but stopped outside it, so CurrentPingManager on another thread is
    // not held up while Stop runs. A second call finds null and does nothing.
    std::shared_ptr<PingManager> previous;
    {
        std::lock_guard lock(pingMutex_);
        previous = std::move(pingManager);
    }
    if (previous) {
        previous->Stop();
    }
}

void BaseProtocol::WriteLocked(std::span<const std::uint8_t> bytes) {
    const std::shared_ptr<IAsyncClient> transport = Transport();
    // Looked up again although SendFrame has checked it: the connection may have closed while the
    // caller waited for the send lock.
    if (!transport) {
        throw ProtocolError("connection is closed");
    }
    transport->Send(bytes, true);
}

void BaseProtocol::SendFrame(const std::function<Bytes()>& build) {
    if (closed_.load() || !Transport()) {
        throw ProtocolError("connection is closed");
    }
    // The builder runs under the lock too, because it takes the sequence number. Outside the lock,
    // frame 8 could reach the socket before frame 7.
    std::lock_guard lock(sendLock());
    WriteLocked(build());
}

void BaseProtocol::SendMessageToServer(const KMessage& message) {
    const auto serializer = RequestMessageList->find(message.MESSAGETYPE);
    // Stays empty when the type has no serializer. Such a request is logged and dropped before a
    // frame is built, so it uses up no sequence number.
    std::optional<std::string> json;
    if (serializer != RequestMessageList->end()) {
        json = serializer->second(message);
    }
    if (!json) {
        engine::Log::info("Invalid message type!");
        return;
    }
    PrepareSend(*json);
}

void BaseProtocol::PrepareSend(const std::string& json) {
    SendFrame([&] {
        return GenericMessage(enableCompression, enableEncryption, json,
                              SessionState::AckedSequence())
            .ToArray();
    });
}

// The bytes go out as given and no number is taken here, so the frame must already carry its own.
void BaseProtocol::SendMessageToServer(std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(sendLock());
    WriteLocked(bytes);
}

void BaseProtocol::SendPing(ProtocolMessageTypes type) {
    if (type == ProtocolMessageTypes::PING_RESP) {
        SendPingAnswer();
        return;
    }
    SendFrame([&] { return PingBaseMessage(SessionState::AckedSequence(), type).ToArray(); });
}

void BaseProtocol::SendPingAnswer() {
    // The receive thread answers here: it must not wait a send time-out for a server that
    // stopped reading, nor for a request that is stuck on such a server.
    if (closed_.load()) {
        throw ProtocolError("connection is closed");
    }
    const std::shared_ptr<IAsyncClient> transport = Transport();
    if (!transport) {
        throw ProtocolError("connection is closed");
    }
    // The lock and the socket are waited for separately, about 50 ms each, so an answer holds the
    // receive thread for roughly 100 ms at worst.
    std::unique_lock lock(sendLock(), std::defer_lock);
    if (!lockWithin(lock, kPingAnswerWait)) {
        throw ProtocolError("dropped: another frame is still being written");
    }
    // A dropped answer gives its number back, so the numbers on the wire stay consecutive.
    const std::int32_t counter = SendCounter::Value();
    // Building the frame takes a number, so the counter had to be read before this and under the
    // send lock. If it stood at 7 and TrySend refuses, it goes back to 7 and the next frame gets
    // the number this one had.
    const PingBaseMessage frame(SessionState::AckedSequence(), ProtocolMessageTypes::PING_RESP);
    if (!transport->TrySend(frame.ToArray(), kPingAnswerWait)) {
        SendCounter::Set(counter);
        throw ProtocolError("dropped: the server is not taking data");
    }
}

void BaseProtocol::SendCreateSessionRequest() {
    SendFrame([] { return CreateSessionMessage().ToArray(); });
}

void BaseProtocol::SendReconnectRequest() {
    if (closed_.load() || !Transport()) {
        throw ProtocolError("connection is closed");
    }
    const std::string token = SessionState::Token();
    // Checked before the frame is built, so a token that is too long throws without touching the
    // send counter. The limit keeps 14 bytes free for the rest of the frame.
    if (token.size() > kMaxFrameSizeField - 14) {
        throw ProtocolError("session token too long for a resume request");
    }
    SendFrame([&] {
        return ReconnectRequestMessage(static_cast<std::uint16_t>(token.size()),
                                       SessionState::AckedSequence(), SessionState::SessionId())
            .ToArrayWithToken(std::string_view(token));
    });
}

std::uint16_t BaseProtocol::GetACKdSequence() {
    return SessionState::AckedSequence();
}
std::int32_t BaseProtocol::GetHandShakeSessionID() {
    return SessionState::SessionId();
}
std::string BaseProtocol::GetHandShakeToken() {
    return SessionState::Token();
}
bool BaseProtocol::IsReconnectMessage(std::uint16_t messageType) {
    return messageType == static_cast<std::uint16_t>(ProtocolMessageTypes::RECONNECT_RESP);
}

}  // namespace KorvelinGameComm
