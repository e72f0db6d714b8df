#include "net/transport/asynchronous_client.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "engine/log.h"
#include "net/transport/address_resolver.h"
#include "net/transport/state_object.h"
#include "net/transport/transport_error.h"

namespace KorvelinGameComm {

namespace {

using Clock = std::chrono::steady_clock;

std::string errnoText(int error) {
    return std::strerror(error);
}

// One connection's socket. Closed when the last holder (the transport, a sender in progress,
// the receive thread) lets go, so no thread ever uses a descriptor that was closed and reused.
struct Socket {
    explicit Socket(int descriptor) : fd(descriptor) {}
    ~Socket() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    const int fd;
    // Set by Dispose: the receive loop hands nothing more over.
    std::atomic<bool> closing{false};
};

int remainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
        return 0;
    }
    return left > 1000000 ? 1000000 : static_cast<int>(left);
}

}  // namespace

struct AsynchronousClient::Core {
    explicit Core(TransportSettings s) : settings(s) {}

    const TransportSettings settings;
    engine::Signal<> connected;
    engine::Signal<MemoryStream&> messageReceived;
    engine::Signal<> messageSent;
    engine::Signal<std::int32_t> connectionClosed;

    enum class State { None, Connecting, Connected };

    mutable std::mutex stateMutex;  // guards everything below
    State state = State::None;
    std::shared_ptr<Socket> socket;
    std::thread receiveThread;
    // A receive thread whose connection was released from that thread itself (a handler that
    // closes the connection): it ends once the handler returns, and the next release from
    // another thread, at the latest the client's destructor, waits for it.
    std::thread endingThread;
    std::atomic<int> receiving{0};
    std::string lastAddress;
    std::int32_t lastPort = 0;

    // Lets one send write at a time; never held while events are raised.
    std::mutex sendMutex;
    // The largest chunk handed over (receive thread writes, anyone reads).
    std::atomic<std::size_t> largestChunk{0};
};

namespace {

// The receive thread of one connection. Holds the core and the socket, so it never touches the
// transport object itself: an owner may drop the transport from inside a chunk handler.
void ReceiveMessageListener(std::shared_ptr<AsynchronousClient::Core> core,
                            std::shared_ptr<Socket> socket) {
    StateObjectImp state;
    const int idleWaitMs = static_cast<int>(core->settings.readTimeout.count());
    auto handOver = [&]() {
        MemoryStream& chunk = state.GetReceivedMessage();
        if (socket->closing.load()) {
            state.StreamReset();
            return false;
        }
        if (chunk.Length() > core->largestChunk.load()) {
            core->largestChunk.store(chunk.Length());
        }
        try {
            core->messageReceived.raise(chunk);
        } catch (...) {
            state.StreamReset();
            throw;
        }
        state.StreamReset();
        return !socket->closing.load();
    };
    try {
        for (;;) {
            if (socket->closing.load()) {
                throw TransportError("receive loop ended: the connection was closed");
            }
            const bool holding = state.GetReceivedMessage().Length() > 0;
            pollfd pfd{socket->fd, POLLIN, 0};
            const int ready = ::poll(&pfd, 1, holding ? 0 : idleWaitMs);
            if (ready < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw TransportError("receive loop ended: poll failed: " + errnoText(errno));
            }
            if (ready == 0) {
                if (holding && !handOver()) {
                    throw TransportError("receive loop ended: the connection was closed");
                }
                continue;
            }
            const ssize_t n = ::recv(socket->fd, state.SocketMessageBuffer.data(),
                                     state.SocketMessageBuffer.size(), 0);
            if (n > 0) {
                state.ReceivedMessageBuilder(state.SocketMessageBuffer.data(),
                                             static_cast<std::size_t>(n));
                // A read that did not fill the buffer emptied the socket: what arrived is
                // handed over at once, without asking the socket again. A server that never
                // pauses still gets its bytes decoded (and its pings answered) as they come,
                // in chunks of bounded size.
                const bool drained = static_cast<std::size_t>(n) < state.SocketMessageBuffer.size();
                if ((drained || state.ChunkFull()) && !handOver()) {
                    throw TransportError("receive loop ended: the connection was closed");
                }
                continue;
            }
            if (n == 0) {
                if (socket->closing.load()) {
                    throw TransportError("receive loop ended: the connection was closed");
                }
                // The server closed its end: hand over what arrived before it, then stop
                // instead of spinning on a socket that will never have data again.
                if (state.GetReceivedMessage().Length() > 0 && !handOver()) {
                    throw TransportError("receive loop ended: the connection was closed");
                }
                throw TransportError("receive loop ended: the server closed the connection");
            }
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                continue;
            }
            const int error = errno;
            // Bytes that arrived before a reset are still the server's: hand them over first.
            if (socket->closing.load() ||
                (state.GetReceivedMessage().Length() > 0 && !handOver())) {
                throw TransportError("receive loop ended: the connection was closed");
            }
            throw TransportError("receive loop ended: read failed: " + errnoText(error));
        }
    } catch (const std::exception& e) {
        // The end this client asked for is routine; any other end is the reason the player
        // sees (the server closed or reset the connection, a frame could not be decoded).
        if (socket->closing.load()) {
            engine::Log::info(e.what());
        } else {
            engine::Log::warning(e.what());
        }
    } catch (...) {
        engine::Log::warning("receive loop ended: unknown error");
    }
    core->receiving.fetch_sub(1);
}

}  // namespace

AsynchronousClient::AsynchronousClient(TransportSettings settings)
    : core_(std::make_shared<Core>(settings)) {}

AsynchronousClient::~AsynchronousClient() {
    ReleaseConnection();
    // Destroyed on its own receive thread: nothing is left to wait for it.
    std::lock_guard lock(core_->stateMutex);
    if (core_->endingThread.joinable())
        core_->endingThread.detach();
}

int AsynchronousClient::ReleaseConnection() {
    std::shared_ptr<Socket> socket;
    std::thread thread;
    std::thread ending;
    {
        std::lock_guard lock(core_->stateMutex);
        socket = std::move(core_->socket);
        thread = std::move(core_->receiveThread);
        ending = std::move(core_->endingThread);
        core_->state = Core::State::None;
    }
    int shutdownError = 0;
    if (socket) {
        socket->closing.store(true);
        if (::shutdown(socket->fd, SHUT_RDWR) != 0) {
            shutdownError = errno;
        }
    }
    for (std::thread* t : {&thread, &ending}) {
        if (!t->joinable())
            continue;
        if (t->get_id() == std::this_thread::get_id()) {
            std::lock_guard lock(core_->stateMutex);
            core_->endingThread = std::move(*t);
        } else {
            t->join();
        }
    }
    return shutdownError;
}

engine::Connection AsynchronousClient::SubscribeConnected(ClientConnectedHandler handler) {
    return core_->connected.subscribe(std::move(handler));
}
engine::Connection AsynchronousClient::SubscribeMessageReceived(
    ClientMessageReceivedHandler handler) {
    return core_->messageReceived.subscribe(std::move(handler));
}
engine::Connection AsynchronousClient::SubscribeMessageSent(ClientMessageSubmittedHandler handler) {
    return core_->messageSent.subscribe(std::move(handler));
}
engine::Connection AsynchronousClient::SubscribeConnectionClosed(
    ClientConnectionClosedHandler handler) {
    return core_->connectionClosed.subscribe(std::move(handler));
}

void AsynchronousClient::OnConnected() {
    core_->connected.raise();
}
void AsynchronousClient::OnMessageSent() {
    core_->messageSent.raise();
}
void AsynchronousClient::OnConnectionClosed() {
    core_->connectionClosed.raise(kCloseType);
}

std::string AsynchronousClient::lastConnectionIPAddress() const {
    std::lock_guard lock(core_->stateMutex);
    return core_->lastAddress;
}

std::int32_t AsynchronousClient::lastConnectionPort() const {
    std::lock_guard lock(core_->stateMutex);
    return core_->lastPort;
}

bool AsynchronousClient::IsConnected() const {
    std::lock_guard lock(core_->stateMutex);
    return core_->state == Core::State::Connected;
}

bool AsynchronousClient::IsReceiving() const {
    return core_->receiving.load() > 0;
}

std::size_t AsynchronousClient::LargestChunkHandedOver() const {
    return core_->largestChunk.load();
}

void AsynchronousClient::StartClient(const std::string& Address, std::int32_t port) {
    engine::Log::info("address: " + Address + ", port: " + std::to_string(port));
    auto fail = [](const std::string& text) -> void {
        engine::Log::error("StartClient: " + text);
        throw TransportError(text);
    };
    std::shared_ptr<Socket> socket;
    {
        std::unique_lock lock(core_->stateMutex);
        if (core_->state == Core::State::Connecting) {
            lock.unlock();
            fail("a connect of this transport is already in progress");
        }
        if (core_->state == Core::State::Connected || core_->socket) {
            lock.unlock();
            fail("the socket is already connected; dispose of the transport first");
        }
        core_->state = Core::State::Connecting;
    }
    // Any failure below returns the transport to no socket, so the next connect starts clean.
    auto abandon = [this](const std::shared_ptr<Socket>& mine) {
        std::lock_guard lock(core_->stateMutex);
        if (core_->socket == mine) {
            core_->socket.reset();
        }
        if (core_->state == Core::State::Connecting) {
            core_->state = Core::State::None;
        }
    };

    ResolvedAddress endPoint;
    try {
        endPoint = ParsStringToIPAddress(Address, port);
    } catch (const TransportError& e) {
        abandon(nullptr);
        fail(e.what());
    }
    {
        std::lock_guard lock(core_->stateMutex);
        core_->lastAddress = endPoint.text;
        core_->lastPort = port;
    }

    // StartConnectToEndPoint: a fresh non-blocking socket for the address family.
    const int fd = ::socket(endPoint.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        const int error = errno;
        abandon(nullptr);
        fail("cannot create a socket: " + errnoText(error));
    }
    socket = std::make_shared<Socket>(fd);
    bool disposed = false;
    {
        std::lock_guard lock(core_->stateMutex);
        disposed = core_->state != Core::State::Connecting;
        if (!disposed) {
            core_->socket = socket;
        }
    }
    if (disposed) {
        fail("the transport was closed while connecting");
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    std::string connectError;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&endPoint.address), endPoint.length) != 0) {
        if (errno != EINPROGRESS && errno != EINTR) {
            connectError = errnoText(errno);
        } else {
            const auto deadline = Clock::now() + core_->settings.connectTimeout;
            for (;;) {
                pollfd pfd{fd, POLLOUT, 0};
                const int ready = ::poll(&pfd, 1, remainingMs(deadline));
                if (ready < 0 && errno == EINTR) {
                    continue;
                }
                if (ready < 0) {
                    connectError = "poll failed: " + errnoText(errno);
                    break;
                }
                if (ready == 0) {
                    if (Clock::now() < deadline) {
                        continue;
                    }
                    connectError = "connect timed out after " +
                                   std::to_string(core_->settings.connectTimeout.count()) + " ms";
                    break;
                }
                int error = 0;
                socklen_t length = sizeof error;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
                    error = errno;
                }
                if (error != 0) {
                    connectError = errnoText(error);
                } else if (socket->closing.load()) {
                    connectError = "the transport was closed while connecting";
                }
                break;
            }
        }
    }
    if (connectError.empty() && socket->closing.load()) {
        connectError = "the transport was closed while connecting";
    }
    if (!connectError.empty()) {
        engine::Log::error("OnConnectCallback : " + connectError);
        abandon(socket);
        fail(connectError);
    }

    sockaddr_storage remote{};
    socklen_t remoteLength = sizeof remote;
    std::string remoteText = endPoint.text + ":" + std::to_string(port);
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteLength) == 0) {
        remoteText = EndPointToString(reinterpret_cast<const sockaddr*>(&remote), remoteLength);
    }
    engine::Log::info("Socket connected to " + remoteText);
    {
        std::unique_lock lock(core_->stateMutex);
        if (core_->socket != socket) {
            lock.unlock();
            abandon(socket);
            fail("the transport was closed while connecting");
        }
        core_->state = Core::State::Connected;
    }

    OnConnected();

    std::lock_guard lock(core_->stateMutex);
    if (core_->socket != socket) {
        // Disposed by a Connected handler: no receive thread for a closed connection.
        return;
    }
    core_->receiving.fetch_add(1);
    core_->receiveThread = std::thread(ReceiveMessageListener, core_, socket);
}

namespace {

std::shared_ptr<Socket> connectedSocket(AsynchronousClient::Core& core) {
    std::shared_ptr<Socket> socket;
    {
        std::lock_guard lock(core.stateMutex);
        if (core.state == AsynchronousClient::Core::State::Connected) {
            socket = core.socket;
        }
    }
    if (!socket) {
        engine::Log::error("SendCallback: not connected");
        throw TransportError("send failed: not connected");
    }
    return socket;
}

[[noreturn]] void sendFailed(const std::string& text) {
    engine::Log::error("SendCallback: " + text);
    throw TransportError(text);
}

}  // namespace

void AsynchronousClient::WriteAll(int fd, std::span<const std::uint8_t> msg, std::size_t written) {
    const auto deadline = Clock::now() + core_->settings.sendTimeout;
    while (written < msg.size()) {
        const ssize_t n = ::send(fd, msg.data() + written, msg.size() - written, MSG_NOSIGNAL);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int wait = remainingMs(deadline);
            if (wait == 0) {
                sendFailed("send timed out after " +
                           std::to_string(core_->settings.sendTimeout.count()) + " ms with " +
                           std::to_string(written) + " of " + std::to_string(msg.size()) +
                           " bytes written");
            }
            pollfd pfd{fd, POLLOUT, 0};
            if (::poll(&pfd, 1, wait) < 0 && errno != EINTR) {
                sendFailed("send failed: poll: " + errnoText(errno));
            }
            continue;
        }
        sendFailed("send failed: " + (n == 0 ? std::string("nothing written") : errnoText(errno)));
    }
    if (engine::Log::enabled(engine::LogLevel::Info)) {
        engine::Log::info("Sent " + std::to_string(written) + " bytes to server.");
    }
}

void AsynchronousClient::Send(std::span<const std::uint8_t> msg, bool /*waitResponse*/) {
    const std::shared_ptr<Socket> socket = connectedSocket(*core_);
    {
        std::lock_guard sending(core_->sendMutex);
        WriteAll(socket->fd, msg, 0);
    }
    OnMessageSent();
}

bool AsynchronousClient::TrySend(std::span<const std::uint8_t> msg,
                                 std::chrono::milliseconds wait) {
    const std::shared_ptr<Socket> socket = connectedSocket(*core_);
    const auto deadline = Clock::now() + wait;
    {
        std::unique_lock sending(core_->sendMutex, std::defer_lock);
        while (!sending.try_lock()) {
            if (Clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::size_t written = 0;
        while (written == 0 && !msg.empty()) {
            const ssize_t n = ::send(socket->fd, msg.data(), msg.size(), MSG_NOSIGNAL);
            if (n > 0) {
                written = static_cast<std::size_t>(n);
                break;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                const int left = remainingMs(deadline);
                if (left == 0) {
                    return false;  // the peer takes nothing: the frame is dropped unwritten
                }
                pollfd pfd{socket->fd, POLLOUT, 0};
                if (::poll(&pfd, 1, left) < 0 && errno != EINTR) {
                    sendFailed("send failed: poll: " + errnoText(errno));
                }
                continue;
            }
            sendFailed("send failed: " +
                       (n == 0 ? std::string("nothing written") : errnoText(errno)));
        }
        // Part of the frame is out: the rest must follow, or the stream would be cut mid-frame.
        WriteAll(socket->fd, msg, written);
    }
    OnMessageSent();
    return true;
}

void AsynchronousClient::Dispose() {
    if (const int error = ReleaseConnection(); error != 0) {
        // A connection the peer already reset: nothing to shut down, the close still happens.
        engine::Log::info("Dispose: " + errnoText(error));
    }
    OnConnectionClosed();
}

}  // namespace KorvelinGameComm
