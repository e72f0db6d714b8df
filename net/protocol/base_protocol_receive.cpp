// The receive path: chunks to frames, frames to bodies, bodies to messages.
#include <stdexcept>
#include <string>

#include "engine/log.h"
#include "net/messages/local_error.h"
#include "net/protocol/base_protocol.h"
#include "net/protocol/connection_states.h"
#include "net/protocol/klog.h"
#include "net/protocol/protocol_error.h"
#include "net/protocol/received_message_log.h"
#include "net/protocol/session_responses.h"
#include "net/protocol/session_state.h"
#include "net/wire/encryption.h"
#include "net/wire/utf8.h"

namespace KorvelinGameComm {

namespace {

// Little-endian: the bytes 34 12 read as 0x1234. The range is not checked, so the caller must know
// that offset + 1 lies inside bytes.
std::uint16_t readU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::int32_t readI32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // The bytes are widened to unsigned before the shifts, so a high top byte does not shift into
    // the sign of an int. FF FF FF FF becomes -1.
    const std::uint32_t value = static_cast<std::uint32_t>(bytes[offset]) |
                                (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
                                (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
                                (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
    return static_cast<std::int32_t>(value);
}

// A size field below 8 leaves no room for the frame's own header: no such frame exists.
void checkSizeField(std::uint32_t size) {
    if (size < 8) {
        throw ProtocolError("frame size field below its header: " + std::to_string(size));
    }
}

// Reads `count` UTF-16 code units' worth of UTF-8 characters from the start of bytes. Gives
// the UTF-8 text and the code units; ProtocolError when the bytes end first or are no UTF-8.
void readUtf8Characters(std::span<const std::uint8_t> bytes, std::size_t count, std::string& text,
                        std::u16string& units) {
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t i = 0;
    // The count is in UTF-16 units while the bytes are UTF-8, so the end of the token can only be
    // found by decoding. With a count of 3, the letter "a" and an emoji that needs a surrogate
    // pair give 1 + 2 units from 1 + 4 bytes, and the loop stops there.
    while (units.size() < count) {
        if (i >= all.size()) {
            throw ProtocolError("create session answer shorter than its token");
        }
        const Utf8Sequence sequence = Utf8SequenceAt(all, i);
        if (sequence.length == 0) {
            throw ProtocolError(sequence.truncated ? "create session answer shorter than its token"
                                                   : "create session answer token is no UTF-8");
        }
        AppendUtf16(units, sequence.codePoint);
        text.append(all.substr(i, sequence.length));
        i += sequence.length;
    }
}

}  // namespace

void BaseProtocol::MessageReceivedHandle(MemoryStream& stream) {
    KLog::Instance().Info("MessageReceivedHandle!");
    try {
        ProcessMessage(stream.View());
    } catch (const std::exception& error) {
        // Ends the transport's receive loop, which writes this reason.
        throw ProtocolError(std::string("receive loop ended: frame could not be decoded: ") +
                            error.what());
    }
}

void BaseProtocol::ProcessMessage(std::span<const std::uint8_t> stream) {
    if (engine::Log::enabled(engine::LogLevel::Info)) {
        engine::Log::info("client received message: " + std::to_string(stream.size()));
    }
    try {
        ProcessChunk(stream);
    } catch (...) {
        // After an error the frame boundary is lost, so bytes kept from the broken frame must not
        // be joined to the next chunk.
        bufferedData.ClearMessageData();
        throw;
    }
}

void BaseProtocol::ProcessChunk(std::span<const std::uint8_t> stream) {
    std::size_t position = 0;
    const std::size_t length = stream.size();

    // A frame begun in an earlier chunk comes first: take just the bytes it still lacks.
    if (!bufferedData.IsEmpty()) {
        // This may take several rounds, since the frame's length is unknown while its size field
        // is itself split between chunks. The size is checked as soon as it can be read, before
        // the rest is collected.
        while (position < length &&
               bufferedData.GetState() != BufferedProtocolMessage::BufferedMessageStates::FULL) {
            const std::size_t take = std::min(bufferedData.MissingBytes(), length - position);
            bufferedData.AppendData(stream.subspan(position, take));
            position += take;
            if (bufferedData.FrontFrameLength() != 0) {
                checkSizeField(bufferedData.GetLastReadSize());
            }
        }
        if (bufferedData.GetState() != BufferedProtocolMessage::BufferedMessageStates::FULL) {
            return;
        }
        ParseMessage(bufferedData.GetBuffer());
        bufferedData.ClearMessageData();
    }

    // Whole frames are decoded where they lie in the chunk.
    while (length - position >= 2 && !closed_.load()) {
        const std::uint16_t size = readU16(stream, position);
        checkSizeField(size);
        const std::size_t frameLength = static_cast<std::size_t>(size) + 2;
        // With 25 bytes left and a size of 10, a frame of 12 bytes is parsed. If the next size is
        // 20, its 22 bytes are not all there, so the loop ends and the remaining 13 bytes are
        // buffered.
        if (length - position < frameLength) {
            break;
        }
        // Message handlers run synchronously inside this call and may close the connection, which
        // is why the loop tests closed_ again before the next frame.
        ParseMessage(stream.subspan(position, frameLength));
        position += frameLength;
    }

    // The start of the next frame waits for the rest.
    if (position < length && !closed_.load()) {
        bufferedData.AppendData(stream.subspan(position));
    }
}

// Reads bytes 0 to 9 unchecked and relies on checkSizeField having refused sizes below 8: the
// smallest frame is 8 + 2 = 10 bytes and has an empty body.
void BaseProtocol::ParseMessage(std::span<const std::uint8_t> frame) {
    const std::uint16_t size = readU16(frame, 0);
    BaseProtocolMessageHeader header;
    header.compression = frame[2];
    header.encryption = frame[3];
    header.sequence = readU16(frame, 4);
    header.ackedSequence = readU16(frame, 6);
    header.messageType = readU16(frame, 8);

    // Stored before dispatch, so a request sent from a message handler already acknowledges this
    // frame. A resume answer leaves the stored value alone.
    if (!IsReconnectMessage(header.messageType)) {
        SessionState::SetAckedSequence(header.sequence);
    }
    remoteSequence_.store(header.ackedSequence);

    // The size field counts the eight header bytes after it but not itself: size 20 gives a body
    // of 12 bytes from offset 10, 22 bytes in all.
    const std::size_t n = static_cast<std::size_t>(size) - 8;
    ParsePackageType(header.messageType, bodies_.Decode(header, frame.subspan(10, n)));
    // Comes after dispatch, because until then the body may lie in the decoder's own buffer.
    bodies_.Trim();
}

void BaseProtocol::ParsePackageType(std::uint16_t type, std::span<const std::uint8_t> body) {
    switch (static_cast<ProtocolMessageTypes>(type)) {
        case ProtocolMessageTypes::GENERIC:
            ParseGenericMessage(body);
            KLog::Instance().Debug("GENERIC message!!!");
            return;
        case ProtocolMessageTypes::CREATE_SESSION_RESP:
            ParseCreateSessionResponseMessage(body);
            KLog::Instance().Debug("CREATE_SESSION_RESP message!!!");
            return;
        case ProtocolMessageTypes::PING_REQ:
        case ProtocolMessageTypes::PING_RESP: {
            const std::shared_ptr<PingManager> manager = CurrentPingManager();
            // Before the first session answer there is no keep-alive to answer for.
            if (manager) {
                manager->ResponsePingMessage(static_cast<ProtocolMessageTypes>(type));
            }
            KLog::Instance().Debug("PING message!!!");
            return;
        }
        case ProtocolMessageTypes::RECONNECT_RESP:
            ParseReconnectMessage(body);
            KLog::Instance().Debug("RECONNECT_RESP message!!!");
            return;
        default:
            break;
    }
    engine::Log::warning("Unknown message type " + std::to_string(type));
    // An unknown frame type is an error, unlike an unknown root key. It passes through
    // ProcessMessage, which drops the buffered bytes, and on the transport's path
    // MessageReceivedHandle rethrows it to end the receive loop.
    throw std::invalid_argument("Unknown message type " + std::to_string(type));
}

void BaseProtocol::ParseGenericMessage(std::span<const std::uint8_t> body) {
    const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    // simdjson may read past the end of the text, so the body is parsed in place only when the
    // decoder confirms the padding behind it.
    const bool padded = bodies_.IsPadded(body);
    std::string error;
    if (!(padded ? document_.parsePadded(text, &error) : document_.parse(text, &error))) {
        LogUnreadableMessage(body.size());
        throw ProtocolError("received message is no JSON: " + error);
    }
    // This value reads from document_, which the next generic message parses over, so it has to be
    // used up within this call.
    const JsonValue root = document_.root();
    LogReceivedMessage(root);
    SendMessageToClient(BuildResponseMessage(root));
}

KMessagePtr BaseProtocol::BuildResponseMessage(const JsonValue& root) const {
    // The member of lowest value whose name is a non-null root key and that has a reader.
    // Walking the root's keys finds the same member as walking the members in order. The
    // root's members are walked where they lie, each looked up once.
    std::optional<KResponseMessageTypes::eMessageTypes> best;
    ResponseMessageFactory factory = nullptr;
    simdjson::dom::object members;
    if (root.isObject() && root.element().get_object().get(members) == simdjson::SUCCESS) {
        for (const auto field : members) {
            const auto member = KResponseMessageTypes::FromName(field.key);
            // If members 5 and 3 are both usable, 5 is kept first and then replaced by 3; in the
            // other order 5 is skipped. A lower member without a reader never becomes best, so it
            // does not hide a higher one.
            if (!member || field.value.is_null() || (best && *member >= *best)) {
                continue;
            }
            const auto found = _ResponseMessageList.find(static_cast<std::int32_t>(*member));
            if (found != _ResponseMessageList.end()) {
                best = member;
                factory = found->second;
            }
        }
    }
    // A message without a usable root key still reaches the handler, as an UNK_MESSAGE error, and
    // the connection goes on.
    if (!best) {
        return std::make_shared<const LocalError>(ErrorTable::ErrorCode::UNK_MESSAGE);
    }
    return factory(ResponsePair{KResponseMessageTypes::Name(*best), root});
}

// Raises on the calling thread and lets no handler exception out, so a failure in game code is not
// taken for a decoding error and does not end the receive loop.
void BaseProtocol::SendMessageToClient(const KMessagePtr& message) {
    try {
        if (!ProtocolMessageReceived.raise(message)) {
            KLog::Instance().Warn("ProtocolIPCMessageRceived is NULL!");
        }
    } catch (const std::exception& error) {
        // The game's handler failed; the connection goes on with the next message.
        engine::Log::error(std::string("received message handler failed: ") + error.what());
    } catch (...) {
        engine::Log::error("received message handler failed");
    }
}

void BaseProtocol::ParseCreateSessionResponseMessage(std::span<const std::uint8_t> body) {
    if (body.empty()) {
        throw ProtocolError("create session answer without result");
    }
    const std::int32_t result = body[0];
    engine::Log::info("create session result: " + std::to_string(result));
    if (result == 0) {
        // The whole answer is read before anything of the session changes.
        if (body.size() < 7) {
            throw ProtocolError("create session answer too short");
        }
        // The seven bytes checked above are one for the result, four for the session id and two
        // for the token's length in UTF-16 units; the token follows from offset 7.
        const std::int32_t sessionId = readI32(body, 1);
        const std::uint16_t count = readU16(body, 5);
        std::string token;
        std::u16string units;
        readUtf8Characters(body.subspan(7), count, token, units);
        const std::uint32_t seed = Encryption::hashCode(std::u16string_view(units));

        // Session, seed and state are set before the answer is raised below, so a handler that
        // sends a request at once already uses the new session.
        SessionState::SetSession(sessionId, std::move(token));
        if (enableEncryption) {
            Encryption::setSeed(seed);
        }
        ConnectionStates::Instance().SetServerConnectionState(
            ConnectionStates::ServerConnectionState::INITIALIZED);
        StartPingProcess();
    }
    SendMessageToClient(std::make_shared<const CreateSessionResponse>(result));
}

void BaseProtocol::ParseReconnectMessage(std::span<const std::uint8_t> body) {
    if (body.empty()) {
        throw ProtocolError("reconnect answer without result");
    }
    const std::int32_t result = body[0];
    engine::Log::info("reconnect result: " + std::to_string(result));
    // A resumed session keeps its stored id, token and encryption seed; only the state and the
    // pings are renewed. A refusal changes neither, but is still raised below so the game learns
    // of it.
    if (result == 0) {
        ConnectionStates::Instance().SetServerConnectionState(
            ConnectionStates::ServerConnectionState::INITIALIZED);
        StartPingProcess();
    }
    SendMessageToClient(std::make_shared<const ReconnectResponse>(result));
}

}  // namespace KorvelinGameComm
