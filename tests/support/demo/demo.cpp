// korvelin-demo: a short exchange with the test game server through the network library's
// frame builders and codec: connect, create a session, send a scrambled and compressed log-in,
// read the answer and a notification, close.
//
//     korvelin-demo --port N [--host 127.0.0.1]
//
// Prints one short line per step; exits 0 when the whole exchange went through.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "net/requests/login_requests.h"
#include "net/wire/encryption.h"
#include "net/wire/memory_stream.h"
#include "net/wire/message_base.h"
#include "net/wire/protocol_message_header.h"
#include "net/wire/settings.h"

namespace kgc = KorvelinGameComm;

namespace {

// One blocking TCP connection that reads whole frames.
class Connection {
  public:
    Connection(const std::string& host, int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        if (fd_ < 0 || ::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
            ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("cannot connect to " + host + ":" + std::to_string(port));
        }
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~Connection() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void send(const kgc::Bytes& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                throw std::runtime_error("send failed");
            done += static_cast<std::size_t>(n);
        }
    }

    // The next whole frame (size field included); throws when none comes within two seconds.
    kgc::Bytes readFrame() {
        while (true) {
            if (buffer_.size() >= 2) {
                const std::size_t length =
                    static_cast<std::size_t>(buffer_[0] | (buffer_[1] << 8)) + 2;
                if (buffer_.size() >= length) {
                    kgc::Bytes frame(buffer_.begin(),
                                     buffer_.begin() + static_cast<std::ptrdiff_t>(length));
                    buffer_.erase(buffer_.begin(),
                                  buffer_.begin() + static_cast<std::ptrdiff_t>(length));
                    return frame;
                }
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0)
                throw std::runtime_error("no answer from the server");
            std::uint8_t chunk[4096];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0)
                throw std::runtime_error("the server closed the connection");
            buffer_.insert(buffer_.end(), chunk, chunk + n);
        }
    }

  private:
    int fd_ = -1;
    kgc::Bytes buffer_;
};

struct Frame {
    kgc::BaseProtocolMessageHeader header;
    kgc::MemoryStream body;
};

// Reads the header and decodes the body as the flags say, with the library's codec.
Frame decode(const kgc::Bytes& bytes) {
    kgc::MemoryStream reader(bytes);
    reader.Seek(2);
    Frame frame;
    frame.header = kgc::BaseProtocolMessageHeader(reader);
    frame.body = kgc::DecodeFrameBody(frame.header, kgc::MemoryStream(reader.ReadRest()));
    return frame;
}

std::string flags(const kgc::BaseProtocolMessageHeader& h) {
    std::string out;
    if (h.IsEncrypted())
        out += " scrambled";
    if (h.IsCompressed())
        out += " compressed";
    return out.empty() ? " plain" : out;
}

std::string shortText(std::string text) {
    if (text.size() > 90)
        text = text.substr(0, 87) + "...";
    return text;
}

int run(const std::string& host, int port) {
    Connection connection(host, port);
    std::cout << "demo: connected to " << host << ":" << port << std::endl;

    std::uint16_t acked = 0;
    const kgc::CreateSessionMessage create;
    connection.send(create.ToArray());
    std::cout << "demo: -> create-session seq=" << create.Sequence() << " (" << create.Capacity()
              << " bytes)" << std::endl;

    Frame answer = decode(connection.readFrame());
    acked = answer.header.sequence;
    if (answer.header.messageType !=
        static_cast<std::uint16_t>(kgc::ProtocolMessageTypes::CREATE_SESSION_RESP))
        throw std::runtime_error("expected a create-session answer, got type " +
                                 std::to_string(answer.header.messageType));
    const int result = answer.body.ReadByte();
    if (result != 0)
        throw std::runtime_error("create-session refused with result " + std::to_string(result));
    const std::int32_t sessionId = answer.body.ReadInt32();
    const std::uint16_t tokenLength = answer.body.ReadUInt16();
    const auto tokenBytes = answer.body.ReadBytes(tokenLength);
    kgc::Encryption::setSeed(
        kgc::Encryption::hashCode(std::string(tokenBytes.begin(), tokenBytes.end())));
    std::cout << "demo: <- create-session answer seq=" << answer.header.sequence
              << " result=0 session=" << sessionId << " (seed set from the token)" << std::endl;

    kgc::KLoginRequest login;
    login.LoginRequest().Mail("demo@example.com");
    login.LoginRequest().LoginName("Demo");
    const std::string json = login.ToString();
    const kgc::GenericMessage request(kgc::Settings::CompressionEnabled(),
                                      kgc::Settings::EncryptionEnabled(), json, acked);
    connection.send(request.ToArray());
    std::cout << "demo: -> loginRequest seq=" << request.Sequence() << " scrambled compressed ("
              << request.Capacity() << " bytes)" << std::endl;

    for (int i = 0; i < 2; ++i) {
        Frame message = decode(connection.readFrame());
        acked = message.header.sequence;
        const auto text = message.body.ReadRest();
        std::cout << "demo: <- json seq=" << message.header.sequence << flags(message.header)
                  << ": " << shortText(std::string(text.begin(), text.end())) << std::endl;
    }
    std::cout << "demo: closing" << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    int port = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--port") {
            port = std::atoi(argv[i + 1]);
        } else if (arg == "--host") {
            host = argv[i + 1];
        }
    }
    if (port <= 0 || port > 65535) {
        std::cerr << "usage: korvelin-demo --port N [--host 127.0.0.1]\n";
        return 2;
    }
    try {
        return run(host, port);
    } catch (const std::exception& error) {
        std::cerr << "demo: failed: " << error.what() << "\n";
        return 1;
    }
}
