/*
 * Measures how long a TCP connection to a host and port takes, using a connect-only transfer. The
 * constructor checks its input and starts the probe; poll() copies the outcome once the transfer
 * ends. A bad host or port is done at once, unreachable with time -1.
 */
#include "engine/platform/server_ping.h"

#include <cmath>

namespace engine::platform {

namespace {

bool validHost(const std::string& host) {
    if (host.empty() || host.size() > 253)
        return false;
    for (char c : host) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '-' || c == ':';
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

ServerPing::ServerPing(const std::string& host, int port, long timeoutMs) {
    if (!validHost(host) || port <= 0 || port > 65535) {
        done_ = true;
        return;
    }
    std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    transfer_.start("http://" + h + ":" + std::to_string(port) + "/",
                    CurlTransfer::Mode::ConnectOnly, timeoutMs);
    poll();
}

void ServerPing::poll() {
    if (done_)
        return;
    if (!transfer_.poll())
        return;
    done_ = true;
    reachable_ = transfer_.result().ok;
    // Seconds to whole milliseconds, rounded: 0.0236 gives 24.
    timeMs_ =
        reachable_ ? static_cast<int>(std::lround(transfer_.result().elapsedSeconds * 1000)) : -1;
}

}  // namespace engine::platform
