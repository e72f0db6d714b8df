#pragma once
// Helpers for the transport tests: a chunk recorder and bare listening sockets for the cases the
// scripted server cannot make (a port where nothing listens, a full backlog, a peer that never
// reads).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "net/wire/memory_stream.h"

namespace transporttest {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Collects the chunks a transport hands over (from its receive thread).
class ChunkRecorder {
  public:
    void add(KorvelinGameComm::MemoryStream& chunk) {
        std::lock_guard lock(mutex_);
        chunks_.push_back(chunk.ToArray());
        total_ += chunks_.back().size();
        changed_.notify_all();
    }
    // Waits until at least this many bytes have arrived in all.
    bool waitForBytes(std::size_t bytes, std::chrono::milliseconds timeout = 3000ms) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return total_ >= bytes; });
    }
    std::vector<Bytes> chunks() const {
        std::lock_guard lock(mutex_);
        return chunks_;
    }
    Bytes joined() const {
        std::lock_guard lock(mutex_);
        Bytes all;
        for (const auto& c : chunks_) {
            all.insert(all.end(), c.begin(), c.end());
        }
        return all;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Bytes> chunks_;
    std::size_t total_ = 0;
};

// A TCP socket bound to 127.0.0.1 on an ephemeral port; listens when a backlog is given.
class BareListener {
  public:
    explicit BareListener(bool listen, int backlog = 16) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        if (listen) {
            ::listen(fd_, backlog);
        }
    }
    ~BareListener() {
        for (const int fd : extra_) {
            ::close(fd);
        }
        ::close(fd_);
    }
    BareListener(const BareListener&) = delete;
    BareListener& operator=(const BareListener&) = delete;

    std::uint16_t port() const { return port_; }
    // Accepts one connection (blocking); the descriptor stays open until the listener ends.
    int acceptOne() {
        const int fd = ::accept(fd_, nullptr, nullptr);
        extra_.push_back(fd);
        return fd;
    }
    // Connects sockets of its own that are never accepted, so the accept queue is full.
    void fillBacklog(int count) {
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(port_);
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            extra_.push_back(fd);
        }
    }

  private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::vector<int> extra_;
};

}  // namespace transporttest
