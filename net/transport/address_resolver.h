#pragma once
// Turns the server address setting into a socket address: an IP literal is used as it is, with
// no lookup; a host name is looked up in the DNS and the first answer taken.
#include <sys/socket.h>

#include <cstdint>
#include <string>

namespace KorvelinGameComm {

struct ResolvedAddress {
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = AF_UNSPEC;
    bool wasLiteral = false;
    // The numeric address, without the port ("10.0.0.2", "::1").
    std::string text;
};

// TransportError for an empty or unknown host or a port outside 1 to 65535.
ResolvedAddress ParsStringToIPAddress(const std::string& address, std::int32_t port);

// "ip:port" ("[ip]:port" for IPv6) of a socket address.
std::string EndPointToString(const sockaddr* address, socklen_t length);

}  // namespace KorvelinGameComm
