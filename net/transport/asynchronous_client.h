#pragma once
// The TCP transport on POSIX sockets: one connection per object, its own socket, and a receive
// thread that hands received bytes over in chunks.
//
//   AsynchronousClient client;            // or AsynchronousClient(TransportSettings{...})
//   client.SubscribeMessageReceived([](MemoryStream& chunk) { ... });
//   client.StartClient("127.0.0.1", 8001); // TransportError on failure
//   client.Send(frameBytes, true);         // TransportError on failure or time-out
//   client.TrySend(pingAnswer, 20ms);      // false and nothing written when it cannot start
//   client.Dispose();                      // joins the receive thread, raises ConnectionClosed(1)
//
// Threads: StartClient, Send and Dispose may be called from any thread; sends are written one at
// a time. Dispose waits for the receive thread unless it is called on that thread (from a chunk
// handler), in which case the loop ends as soon as the handler returns. Either way no chunk is
// handed over once Dispose has returned. Call Dispose holding no lock a chunk handler takes.
// A chunk holds StateObjectImp::kMaxChunkSize bytes at most, whatever the server sends. It is the
// handler's only during the call: its storage collects the next chunk afterwards.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "net/transport/iasync_client.h"
#include "net/transport/transport_settings.h"

namespace KorvelinGameComm {

class AsynchronousClient : public IAsyncClient {
  public:
    explicit AsynchronousClient(TransportSettings settings = {});
    // Closes a connection still open without raising ConnectionClosed.
    ~AsynchronousClient() override;
    AsynchronousClient(const AsynchronousClient&) = delete;
    AsynchronousClient& operator=(const AsynchronousClient&) = delete;

    engine::Connection SubscribeConnected(ClientConnectedHandler handler) override;
    engine::Connection SubscribeMessageReceived(ClientMessageReceivedHandler handler) override;
    engine::Connection SubscribeMessageSent(ClientMessageSubmittedHandler handler) override;
    engine::Connection SubscribeConnectionClosed(ClientConnectionClosedHandler handler) override;

    void StartClient(const std::string& Address, std::int32_t port) override;
    void Send(std::span<const std::uint8_t> msg, bool waitResponse) override;
    void Dispose() override;
    bool TrySend(std::span<const std::uint8_t> msg, std::chrono::milliseconds wait) override;

    // The numeric address and the port last connected to (empty and 0 before the first).
    std::string lastConnectionIPAddress() const;
    std::int32_t lastConnectionPort() const;
    // True from a completed connect until Dispose.
    bool IsConnected() const;
    // True while this transport's receive thread runs.
    bool IsReceiving() const;
    // The largest chunk handed to MessageReceived so far, in bytes (diagnostics and tests).
    std::size_t LargestChunkHandedOver() const;

    // The close type ConnectionClosed carries.
    static constexpr std::int32_t kCloseType = 1;

    struct Core;

  private:
    void OnConnected();
    void OnMessageSent();
    void OnConnectionClosed();
    // Takes the socket and the receive thread out of the core, shuts the connection down and
    // waits for the thread (unless called on it). Returns the errno of a failed shutdown, or 0.
    int ReleaseConnection();
    // The write loop shared by Send and TrySend; the caller holds the send mutex.
    void WriteAll(int fd, std::span<const std::uint8_t> msg, std::size_t written);

    std::shared_ptr<Core> core_;
};

}  // namespace KorvelinGameComm
