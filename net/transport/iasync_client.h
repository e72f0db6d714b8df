#pragma once
// The transport as the protocol engine sees it: one TCP connection that connects, writes whole
// frames and hands received bytes over in chunks on its receive thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "engine/core/signal.h"
#include "net/wire/memory_stream.h"

namespace KorvelinGameComm {

// The connect completed (raised just before the receive thread starts).
using ClientConnectedHandler = std::function<void()>;
// One chunk of received bytes, on the receive thread. The stream is the receiver's: it may read
// it or move its bytes out; the transport starts a new one for the next chunk.
using ClientMessageReceivedHandler = std::function<void(MemoryStream&)>;
// A send completed, on the sending thread.
using ClientMessageSubmittedHandler = std::function<void()>;
// The connection was closed by Dispose (close type 1), on the closing thread.
using ClientConnectionClosedHandler = std::function<void(std::int32_t)>;

class IAsyncClient {
  public:
    virtual ~IAsyncClient() = default;

    // Each subscription lasts as long as the returned connection (and the transport).
    virtual engine::Connection SubscribeConnected(ClientConnectedHandler handler) = 0;
    virtual engine::Connection SubscribeMessageReceived(ClientMessageReceivedHandler handler) = 0;
    virtual engine::Connection SubscribeMessageSent(ClientMessageSubmittedHandler handler) = 0;
    virtual engine::Connection SubscribeConnectionClosed(ClientConnectionClosedHandler handler) = 0;

    // Resolves and connects; returns when connected. TransportError when the address is invalid,
    // the lookup fails, the connect is refused or times out, or the transport already has a
    // connection.
    virtual void StartClient(const std::string& Address, std::int32_t port) = 0;
    // Writes all bytes; returns when written, after raising MessageSent. TransportError when the
    // write fails, times out or there is no connection. waitResponse has no effect.
    virtual void Send(std::span<const std::uint8_t> msg, bool waitResponse) = 0;
    // Closes the connection (if any), waits for the receive thread, raises ConnectionClosed(1).
    virtual void Dispose() = 0;
    // For frames that may be dropped (ping answers): writes all bytes like Send when the
    // transport can start writing within wait, otherwise writes nothing and returns false, so
    // the caller is never held for the full send time-out by a peer that stopped reading. Once
    // the first byte is written the rest goes as in Send (a frame is never cut short on purpose).
    // A transport without a quicker path writes as Send does.
    virtual bool TrySend(std::span<const std::uint8_t> msg, std::chrono::milliseconds /*wait*/) {
        Send(msg, true);
        return true;
    }
};

}  // namespace KorvelinGameComm
