#pragma once
// The library as the game sees it: one object per connection through which the game connects,
// resumes a session, sends requests, receives messages and closes.
//
//   KGameCommServer server("game.example.net", 8001);
//   server.SubscribeMessageReceived([](const KMessagePtr& m) { ... });  // receive thread
//   if (!server.ConnectToServer()) { ... }   // connect + create-session request went out?
//   server.SendMessageToServer(request);     // error when it cannot be written
//   server.CloseConnection();
//   KGameCommServer next("game.example.net", 8001);
//   next.ReConnectToServer();                // resumes the session over a new socket
//
// Every received message (CreateSessionResponse, ReconnectResponse, the JSON messages and
// LocalError) is raised on MessageReceived synchronously on the receive thread; a handler that
// throws is logged and the next message is delivered all the same.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "net/kmessage.h"
#include "net/protocol/base_protocol.h"
#include "net/protocol/dialogue_message_handler.h"

namespace KorvelinGameComm {

class KGameCommServer {
  public:
    using Options = BaseProtocol::Options;

    KGameCommServer(std::string serverAddress, std::int32_t serverPort, Options options = {});
    // Closes the connection if it is still open.
    ~KGameCommServer();
    KGameCommServer(const KGameCommServer&) = delete;
    KGameCommServer& operator=(const KGameCommServer&) = delete;

    // The subscription lasts as long as the returned connection (and this object).
    engine::Connection SubscribeMessageReceived(DialogueMessageHandler handler);

    // Connects and sends the create-session request. True when both succeeded; otherwise
    // "ConnectToServer exception: " and the reason are written and nothing is sent.
    bool ConnectToServer();
    // Connects and sends the resume request with the stored session id, token and acked
    // sequence; the send counter restarts at 0. True when both succeeded.
    bool ReConnectToServer();
    // Ends the connection; the object is finished afterwards (a later send raises an error).
    void CloseConnection();
    // Sends one request. A type without serializer writes "Invalid message type!" and sends
    // nothing; an error when the frame cannot be written or the connection is closed.
    void SendMessageToServer(const KMessage& message);

    const std::string& ServerAddress() const { return serverAddress; }
    std::int32_t ServerPort() const { return serverPort; }
    // The protocol engine, null once closed.
    std::shared_ptr<BaseProtocol> Protocol() const;

  private:
    bool SetUpServerConnection(bool createSession);
    void SendMessageToServer(std::span<const std::uint8_t> bytes);

    const std::string serverAddress;
    const std::int32_t serverPort;
    const Options options_;

    mutable std::mutex mutex_;
    std::shared_ptr<BaseProtocol> baseProtocol;
    engine::Connection protocolConnection_;
    // Shared with the protocol's handler, so a delivery in flight never outlives it.
    std::shared_ptr<DialogueMessageEvent> MessageReceived =
        std::make_shared<DialogueMessageEvent>();
};

}  // namespace KorvelinGameComm
