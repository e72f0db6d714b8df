// Received chunks through the whole receive path, without sockets: reassembly, decoding,
// session answers, pings and root-key dispatch to every message reader. The first byte of the
// input chooses how the rest is cut into chunks. A broken frame must end in an error out of
// ProcessMessage, never a crash, a hang or a sanitizer report; every message delivered must
// carry a known message number.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/core/signal.h"
#include "engine/log.h"
#include "net/protocol/base_protocol.h"
#include "net/protocol/received_message_log.h"
#include "net/transport/iasync_client.h"
#include "net/wire/encryption.h"

using namespace KorvelinGameComm;

namespace {

// A transport that is never connected: pings answered by the fuzzed frames go nowhere.
class NullTransport : public IAsyncClient {
  public:
    engine::Connection SubscribeConnected(ClientConnectedHandler h) override {
        return connected_.subscribe(std::move(h));
    }
    engine::Connection SubscribeMessageReceived(ClientMessageReceivedHandler h) override {
        return received_.subscribe(std::move(h));
    }
    engine::Connection SubscribeMessageSent(ClientMessageSubmittedHandler h) override {
        return sent_.subscribe(std::move(h));
    }
    engine::Connection SubscribeConnectionClosed(ClientConnectionClosedHandler h) override {
        return closed_.subscribe(std::move(h));
    }
    void StartClient(const std::string&, std::int32_t) override {}
    void Send(std::span<const std::uint8_t>, bool) override {}
    void Dispose() override { closed_.raise(1); }

  private:
    engine::Signal<> connected_;
    engine::Signal<MemoryStream&> received_;
    engine::Signal<> sent_;
    engine::Signal<std::int32_t> closed_;
};

constexpr std::uint32_t kSeed = 0x1F2E3D4Cu;

bool knownType(std::int32_t type) {
    return type == 2 || type == 8 || (type >= 11 && type <= 50);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setConsoleEnabled(false);
    engine::Log::setMinimumLevel(engine::LogLevel::Error);
    SetReceivedMessageLogEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    Encryption::setSeed(kSeed);
    auto protocol = BaseProtocol::Create(std::make_unique<NullTransport>());
    const engine::Connection checking =
        protocol->SubscribeProtocolMessageReceived([](const KMessagePtr& message) {
            if (!message || !knownType(message->MESSAGETYPE)) {
                __builtin_trap();
            }
        });
    // Selector 0: the whole input is one chunk; else chunks of that many bytes.
    const std::size_t chunk = data[0];
    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    try {
        if (chunk == 0) {
            protocol->ProcessMessage(stream);
        } else {
            for (std::size_t pos = 0; pos < stream.size(); pos += chunk) {
                protocol->ProcessMessage(stream.subspan(pos, std::min(chunk, stream.size() - pos)));
            }
        }
    } catch (const std::exception&) {
        // A frame that cannot be decoded: the connection's receive loop would end here.
    }
    protocol->CloseConnection();
    return 0;
}
