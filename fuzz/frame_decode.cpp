// Received bytes through the frame reader and the receive path's body decoder (one kept for
// every frame, as a connection keeps it): size fields, header fields, unscrambling and inflating
// as the flags say, for every whole frame in the input. Broken frames must end in a
// WireError, never a crash (a size field below 8 included: the reader must refuse it itself); a
// decoded scrambled body must scramble back to the bytes received.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <simdjson.h>

#include "engine/log.h"
#include "net/wire/encryption.h"
#include "net/wire/frame_body_decoder.h"
#include "net/wire/protocol_message_header.h"
#include "net/wire/wire_error.h"

using namespace KorvelinGameComm;

namespace {

FrameBodyDecoder& decoder() {
    static FrameBodyDecoder kept(simdjson::SIMDJSON_PADDING);
    return kept;
}

void decodeFrame(std::span<const std::uint8_t> frame) {
    MemoryStream reader(frame);
    reader.Seek(2);
    const BaseProtocolMessageHeader header(reader);
    const auto body = reader.ReadRest();
    if (header.IsEncrypted() && !header.IsCompressed() && !body.empty()) {
        const auto plain = decoder().Decode(header, body);
        Bytes again(plain.begin(), plain.end());
        Encryption::encrypt(std::span<std::uint8_t>(again), Encryption::seed());
        if (!std::equal(again.begin(), again.end(), body.begin(), body.end())) {
            __builtin_trap();
        }
        return;
    }
    const auto bytes = decoder().Decode(header, body);
    if (header.messageType ==
            static_cast<std::uint16_t>(ProtocolMessageTypes::CREATE_SESSION_RESP) &&
        !bytes.empty()) {
        // A token taken from the body: the seed either comes out or the token is refused.
        Encryption::hashCode(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    decoder().Trim();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setConsoleEnabled(false);
    // The seed of the scripted test server's default token, so the seed corpus decodes.
    Encryption::setSeed(Encryption::hashCode(std::string_view("test-session-token")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> input(data, size);
    while (input.size() >= 2) {
        const std::size_t sizeField = input[0] | (input[1] << 8);
        if (input.size() < sizeField + 2) {
            break;
        }
        // A size field below 8 leaves no room for the header: the reader itself must refuse it.
        bool refused = false;
        try {
            decodeFrame(input.first(sizeField + 2));
        } catch (const WireError&) {
            // A frame that cannot be decoded is refused; the next one is tried.
            refused = true;
        }
        if (sizeField < 8 && !refused) {
            __builtin_trap();
        }
        input = input.subspan(sizeField + 2);
    }
    return 0;
}
