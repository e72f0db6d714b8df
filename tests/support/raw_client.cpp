/*
 * Talks to the server over one blocking loopback socket, turning whole requests into frames and
 * the byte stream back into frames. Request methods build a frame and pass it to send; answers
 * come through readFrame, which feeds each chunk from readOnce to the splitter until a frame is
 * complete. The seed returned by createSession is what sendJson and readJson need for scrambled
 * bodies. Bytes taken directly with readOnce or readToEnd bypass the splitter, so readFrame never
 * sees them.
 */
#include "tests/support/raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {

RawClient::RawClient(std::uint16_t port, std::chrono::milliseconds timeout) : timeout_(timeout) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connect leaves fd_ open, so success is kept separately and the destructor goes by
    // fd_ alone.
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

RawClient::~RawClient() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool RawClient::send(const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // The kernel may take only part of the data, hence the loop over the rest. MSG_NOSIGNAL
        // makes a vanished peer an error return instead of a SIGPIPE that would end the test
        // process.
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

ReadEnd RawClient::readOnce(Bytes& into, std::optional<std::chrono::milliseconds> timeout) {
    pollfd p{fd_, POLLIN, 0};
    // A poll error also counts as Timeout. The limit covers this one wait, so readFrame and
    // readToEnd start it afresh with each chunk.
    if (::poll(&p, 1, static_cast<int>(timeout.value_or(timeout_).count())) <= 0)
        return ReadEnd::Timeout;
    std::uint8_t buffer[65536];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n == 0)
        return ReadEnd::Closed;
    if (n < 0)
        return (errno == ECONNRESET || errno == EPIPE) ? ReadEnd::Reset : ReadEnd::Closed;
    into.insert(into.end(), buffer, buffer + n);
    ++reads_;
    return ReadEnd::Data;
}

std::optional<Bytes> RawClient::readFrame() {
    while (true) {
        // Asks the splitter before the socket, since one read may have brought several frames and
        // waiting for more data could then time out.
        if (auto frame = splitter_.next())
            return frame;
        Bytes chunk;
        if (readOnce(chunk) != ReadEnd::Data)
            return std::nullopt;
        splitter_.append(chunk);
    }
}

ReadEnd RawClient::readToEnd(Bytes& into) {
    while (true) {
        const ReadEnd end = readOnce(into);
        if (end != ReadEnd::Data)
            return end;
    }
}

std::optional<std::uint32_t> RawClient::createSession(std::uint16_t sequence) {
    // The size is given as 0 because buildFrame fills it in: 12 body bytes make it 20, and the
    // frame 22.
    if (!send(buildFrame({0, 0, 0, sequence, 0, 1}, fromHex("00000000 02000000 0100 0100"))))
        return std::nullopt;
    const auto answer = readFrame();
    if (!answer ||
        decodeHeader(*answer).type != static_cast<std::uint16_t>(FrameType::CreateSessionAnswer)) {
        return std::nullopt;
    }
    try {
        const auto body = std::span<const std::uint8_t>(*answer).subspan(kHeaderSize);
        if (body.empty() || body[0] != 0)
            return std::nullopt;
        // The result byte is at 0, the session id at 1 to 4, the length at 5 and 6, the token from
        // 7. A length of 4 thus needs an 11-byte body.
        const std::size_t length = getU16(body, 5);
        if (body.size() < 7 + length)
            return std::nullopt;
        return tokenSeed(std::string(reinterpret_cast<const char*>(body.data() + 7), length));
    } catch (const CodecError&) {
        return std::nullopt;
    }
}

std::optional<std::uint8_t> RawClient::resumeSession(std::int32_t sessionId,
                                                     const std::string& token) {
    Bytes body;
    putI32(body, sessionId);
    putU16(body, static_cast<std::uint16_t>(token.size()));
    body.insert(body.end(), token.begin(), token.end());
    if (!send(buildFrame({0, 0, 0, 0, 0, static_cast<std::uint16_t>(FrameType::ResumeRequest)},
                         body)))
        return std::nullopt;
    const auto answer = readFrame();
    if (!answer || answer->size() < kHeaderSize + 1 ||
        decodeHeader(*answer).type != static_cast<std::uint16_t>(FrameType::ResumeAnswer))
        return std::nullopt;
    return (*answer)[kHeaderSize];
}

bool RawClient::sendJson(const std::string& json, std::uint32_t seed, std::uint16_t sequence) {
    const Bytes plain(json.begin(), json.end());
    // Both header flags must match the two true arguments, as the receiver decodes by the flags.
    return send(buildFrame({0, 1, 1, sequence, 0, 0}, encodeBody(plain, true, true, seed)));
}

std::string RawClient::readJson(std::uint32_t seed) {
    const auto frame = readFrame();
    if (!frame)
        return "<nothing>";
    try {
        const auto header = decodeHeader(*frame);
        const auto body = decodeBody(std::span<const std::uint8_t>(*frame).subspan(kHeaderSize),
                                     header.compression != 0, header.scrambling != 0, seed);
        return std::string(body.begin(), body.end());
    } catch (const CodecError& error) {
        return std::string("<undecodable: ") + error.what() + ">";
    }
}

}  // namespace testsupport
