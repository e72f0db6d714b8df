#pragma once
// A ping of the game server: a TCP connect probe of the server's port (an ICMP echo would need
// privileges). Non-blocking; poll() once per frame until isDone.
#include <string>

#include "engine/platform/curl_transfer.h"

namespace engine::platform {

class ServerPing {
  public:
    // Starts probing host:port; a probe still running is dropped.
    ServerPing(const std::string& host, int port, long timeoutMs = 3000);
    void poll();
    bool isDone() const { return done_; }
    // Valid once done: whether the port accepted the connection and how long it took (ms;
    // -1 when it failed).
    bool reachable() const { return reachable_; }
    int time() const { return timeMs_; }

  private:
    CurlTransfer transfer_;
    bool done_ = false;
    bool reachable_ = false;
    int timeMs_ = -1;
};

}  // namespace engine::platform
