/*
 * Resolves in two passes over getaddrinfo: the first accepts numeric addresses alone, and the
 * second, run when that fails, lets the resolver look the name up. The first result is copied into
 * the returned struct, so nothing there points into the freed list. Both public functions take
 * their host text from numericHost, and rejected input or a failed lookup surfaces as
 * TransportError.
 */
#include "net/transport/address_resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstring>
#include <memory>

#include "net/transport/transport_error.h"

namespace KorvelinGameComm {

namespace {

struct AddrInfoDeleter {
    void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

std::string numericHost(const sockaddr* address, socklen_t length) {
    char host[NI_MAXHOST] = {};
    if (getnameinfo(address, length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0) {
        return "?";
    }
    return host;
}

}  // namespace

ResolvedAddress ParsStringToIPAddress(const std::string& address, std::int32_t port) {
    if (address.empty()) {
        throw TransportError("invalid address: empty");
    }
    if (address.find('\0') != std::string::npos) {
        throw TransportError("invalid address: contains a NUL character");
    }
    if (port < 1 || port > 65535) {
        throw TransportError("invalid port: " + std::to_string(port));
    }
    const std::string service = std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;

    ResolvedAddress resolved;
    addrinfo* raw = nullptr;
    int rc = getaddrinfo(address.c_str(), service.c_str(), &hints, &raw);
    resolved.wasLiteral = rc == 0;
    if (rc != 0) {
        // Dropping AI_NUMERICHOST permits a name lookup, which can block; the service is still
        // plain digits, so AI_NUMERICSERV stays.
        hints.ai_flags = AI_NUMERICSERV;
        rc = getaddrinfo(address.c_str(), service.c_str(), &hints, &raw);
    }
    if (rc != 0) {
        throw TransportError("host name not found: " + address + " (" + gai_strerror(rc) + ")");
    }
    std::unique_ptr<addrinfo, AddrInfoDeleter> info(raw);
    // Checked before the copy, because ai_addrlen sets how many bytes memcpy writes into the
    // fixed-size storage.
    if (!info || info->ai_addrlen > sizeof resolved.address) {
        throw TransportError("host name not found: " + address + " (no address)");
    }
    std::memcpy(&resolved.address, info->ai_addr, info->ai_addrlen);
    resolved.length = info->ai_addrlen;
    resolved.family = info->ai_family;
    resolved.text = numericHost(info->ai_addr, info->ai_addrlen);
    return resolved;
}

std::string EndPointToString(const sockaddr* address, socklen_t length) {
    // Stays 0 for a family other than IPv4 or IPv6.
    std::uint16_t port = 0;
    if (address->sa_family == AF_INET) {
        port = ntohs(reinterpret_cast<const sockaddr_in*>(address)->sin_port);
    } else if (address->sa_family == AF_INET6) {
        port = ntohs(reinterpret_cast<const sockaddr_in6*>(address)->sin6_port);
    }
    const std::string host = numericHost(address, length);
    // IPv6 text contains colons, so brackets keep the port apart: ::1 with port 8001 gives
    // [::1]:8001.
    if (address->sa_family == AF_INET6) {
        return "[" + host + "]:" + std::to_string(port);
    }
    return host + ":" + std::to_string(port);
}

}  // namespace KorvelinGameComm
