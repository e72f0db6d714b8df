#pragma once
// The protocol engine of one connection: it owns the transport, creates or resumes the server
// session, keeps it alive with pings, sends requests as JSON frames, and turns received chunks
// into messages (reassembly, decoding, root-key dispatch) that it raises on
// ProtocolMessageReceived, synchronously on the receive thread.
//
//   auto protocol = BaseProtocol::Create();            // or Create(transport) in tests
//   protocol->SubscribeProtocolMessageReceived(handler);
//   protocol->ConnectToServer("127.0.0.1", 8001);     // error when it cannot connect
//   protocol->SendCreateSessionRequest();
//   protocol->SendMessageToServer(request);            // KMessage of a request class
//   protocol->CloseConnection();
//
// Every frame is built (taking its sequence number) and written under one send lock of the
// library, so frames from any thread never interleave and leave in the order of their numbers.
// A ping answer that cannot be written promptly (a server that stopped reading, a request stuck
// on it) is dropped, so the receive thread goes on delivering.
// ProcessMessage can be fed chunks directly, without a connection.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "net/kmessage.h"
#include "net/messages/json_reader.h"
#include "net/messages/response_registry.h"
#include "net/protocol/buffered_protocol_message.h"
#include "net/protocol/dialogue_message_handler.h"
#include "net/protocol/ping_manager.h"
#include "net/requests/request_registry.h"
#include "net/transport/iasync_client.h"
#include "net/transport/transport_settings.h"
#include "net/wire/frame_body_decoder.h"
#include "net/wire/memory_stream.h"
#include "net/wire/protocol_message_header.h"
#include "net/wire/protocol_types.h"

namespace KorvelinGameComm {

class IProtocol {
  public:
    virtual ~IProtocol() = default;

    // The subscription lasts as long as the returned connection (and the protocol).
    virtual engine::Connection SubscribeProtocolMessageReceived(DialogueMessageHandler handler) = 0;
    // std::invalid_argument for an empty address or a port of 0 or less; the transport's error
    // when the connect fails. Returns 0.
    virtual std::int32_t ConnectToServer(const std::string& address, std::int32_t port) = 0;
    virtual void CloseConnection() = 0;
    // Sends a request; "Invalid message type!" and nothing sent for a type without serializer.
    // An error when the frame cannot be written.
    virtual void SendMessageToServer(const KMessage& message) = 0;
    // Writes ready frame bytes.
    virtual void SendMessageToServer(std::span<const std::uint8_t> bytes) = 0;
};

// Intervals of one connection. The defaults are the client's settings; tests inject short ones.
struct ProtocolOptions {
    std::chrono::milliseconds pingInterval{Settings::PING_TIMEOUT};
    TransportSettings transport{};
};

class BaseProtocol : public IProtocol, public std::enable_shared_from_this<BaseProtocol> {
  public:
    using ProtocolMessageTypes = KorvelinGameComm::ProtocolMessageTypes;
    using HeaderTypes = KorvelinGameComm::HeaderTypes;

    using Options = ProtocolOptions;

    // A protocol over a new TCP transport, or over the one given.
    static std::shared_ptr<BaseProtocol> Create(Options options);
    static std::shared_ptr<BaseProtocol> Create(std::unique_ptr<IAsyncClient> transport = nullptr,
                                                Options options = {});
    ~BaseProtocol() override;
    BaseProtocol(const BaseProtocol&) = delete;
    BaseProtocol& operator=(const BaseProtocol&) = delete;

    engine::Connection SubscribeProtocolMessageReceived(DialogueMessageHandler handler) override;
    std::int32_t ConnectToServer(const std::string& address, std::int32_t port) override;
    void CloseConnection() override;
    void SendMessageToServer(const KMessage& message) override;
    void SendMessageToServer(std::span<const std::uint8_t> bytes) override;

    // The session frames, built and written under the send lock. The resume request carries the
    // stored session id, token and acked sequence and restarts the send counter.
    void SendCreateSessionRequest();
    void SendReconnectRequest();

    // Entry for one received chunk (the transport's receive thread, or a test). A frame that
    // cannot be decoded raises an error after the messages before it were delivered; the rest
    // of the chunk and the buffered bytes are dropped.
    void ProcessMessage(std::span<const std::uint8_t> stream);

    // Process-wide session values.
    static std::uint16_t GetACKdSequence();
    static std::int32_t GetHandShakeSessionID();
    static std::string GetHandShakeToken();
    static bool IsReconnectMessage(std::uint16_t messageType);

    // The server's last acknowledgement (diagnostics).
    std::uint16_t RemoteSequence() const { return remoteSequence_.load(); }
    const BufferedProtocolMessage& BufferedData() const { return bufferedData; }
    // The keep-alive of the current session, or null before the first session answer.
    std::shared_ptr<PingManager> CurrentPingManager() const;

    const bool enableCompression;
    const bool enableEncryption;

  private:
    BaseProtocol(std::unique_ptr<IAsyncClient> transport, Options options);
    void SubscribeTransport();
    void UnsubscribeTransport();
    std::shared_ptr<IAsyncClient> Transport() const;

    void SetUpResponseMessageList();

    // Transport events.
    void ConnectedHandle();
    void MessageReceivedHandle(MemoryStream& stream);
    void MessageSubmittedHandle();
    void ConnectionCloseHandle(std::int32_t type);

    // Receive path.
    void ProcessChunk(std::span<const std::uint8_t> stream);
    void ParseMessage(std::span<const std::uint8_t> frame);
    void ParsePackageType(std::uint16_t type, std::span<const std::uint8_t> body);
    void ParseGenericMessage(std::span<const std::uint8_t> body);
    void ParseCreateSessionResponseMessage(std::span<const std::uint8_t> body);
    void ParseReconnectMessage(std::span<const std::uint8_t> body);
    KMessagePtr BuildResponseMessage(const JsonValue& root) const;
    void SendMessageToClient(const KMessagePtr& message);

    // Session and sending.
    void StartPingProcess();
    void StopPingProcess();
    void PrepareSend(const std::string& json);
    void SendPing(ProtocolMessageTypes type);
    // Writes bytes on the transport; the caller holds the send lock.
    void WriteLocked(std::span<const std::uint8_t> bytes);
    // The frame senders' one path: refuses on a closed connection, then builds the frame (which
    // takes its sequence number) and writes it under the send lock.
    void SendFrame(const std::function<Bytes()>& build);
    // A ping answer (receive thread): waits briefly for the send lock and the socket, and is
    // dropped with an error instead of holding the receive thread for a send time-out.
    void SendPingAnswer();

    const Options options_;
    DialogueMessageEvent ProtocolMessageReceived;
    ResponseMessageList _ResponseMessageList;
    const RequestSerializerList* RequestMessageList = nullptr;

    // Receive thread only.
    BufferedProtocolMessage bufferedData;
    JsonDocument document_;
    // Bodies are parsed where they were inflated, so the parser's padding follows them.
    FrameBodyDecoder bodies_{JsonDocument::kPadding};

    std::atomic<std::uint16_t> remoteSequence_{0};
    std::atomic<bool> closed_{false};

    mutable std::mutex transportMutex_;
    std::shared_ptr<IAsyncClient> asyncClient;
    // The protocol's four subscriptions of its transport's events.
    engine::Connections transportConnections_;

    mutable std::mutex pingMutex_;
    std::shared_ptr<PingManager> pingManager;
};

}  // namespace KorvelinGameComm
