/*
 * Builds the client's outgoing frames. Each builder fixes the frame length first, takes a number
 * from the process-wide send counter, then collects header entries and perhaps a body; ToArray
 * joins them and compares the result with that length. A JSON message is encoded, compressed,
 * scrambled and measured before its base class is constructed, so a failure there uses up no
 * number. The resume request restarts the numbering and leaves its last bytes to be appended
 * later.
 */
#include "net/wire/message_base.h"

#include <cstring>
#include <string>

#include "net/wire/compression.h"
#include "net/wire/encryption.h"
#include "net/wire/send_counter.h"
#include "net/wire/settings.h"
#include "net/wire/wire_error.h"

namespace KorvelinGameComm {

// The capacity counts the whole frame, size field included. It must be at least 2, because ToArray
// subtracts 2 from this unsigned value.
MessageBase::MessageBase(std::size_t capacity)
    : capacity_(capacity), sequence_(SendCounter::Next()) {
    // The longest header here, create-session, has nine entries, so adding them does not
    // reallocate.
    headers_.reserve(10);
}

void MessageBase::AddByte(HeaderTypes key, std::uint8_t value) {
    headers_.emplace_back(key, Bytes{value});
}

void MessageBase::AddUInt16(HeaderTypes key, std::uint16_t value) {
    Bytes bytes;
    AppendUInt16(bytes, value);
    headers_.emplace_back(key, std::move(bytes));
}

void MessageBase::AddInt32(HeaderTypes key, std::int32_t value) {
    Bytes bytes;
    AppendInt32(bytes, value);
    headers_.emplace_back(key, std::move(bytes));
}

// Call this before adding other fields, since entries go out in the order they were added. Two
// flag bytes and three 16-bit values make 8 bytes, which with the size field give
// kFrameHeaderSize.
void MessageBase::AddCommonHeader(bool compression, bool encryption, std::uint16_t sequence,
                                  std::uint16_t ackedSequence, ProtocolMessageTypes type) {
    AddByte(HeaderTypes::COMPRESSION, compression ? 1 : 0);
    AddByte(HeaderTypes::ENCRYPTION, encryption ? 1 : 0);
    AddUInt16(HeaderTypes::SEQUENCE, sequence);
    AddUInt16(HeaderTypes::ACKED_SEQUENCE, ackedSequence);
    AddUInt16(HeaderTypes::MESSAGE_TYPE, static_cast<std::uint16_t>(type));
}

Bytes MessageBase::ToArray() const {
    Bytes out;
    out.reserve(capacity_);
    // The size field does not count its own two bytes: a 22-byte frame announces 20.
    AppendUInt16(out, static_cast<std::uint16_t>(capacity_ - 2));
    for (const auto& entry : headers_) {
        out.insert(out.end(), entry.second.begin(), entry.second.end());
    }
    out.insert(out.end(), body_.begin(), body_.end());
    // Catches a builder whose fields do not add up to its announced length. For a resume request,
    // the 16 bytes written plus n token bytes must equal 16 + n.
    if (out.size() + appendedBySender_ != capacity_) {
        throw WireError("frame builder wrote " + std::to_string(out.size()) +
                        " bytes for a frame of " + std::to_string(capacity_));
    }
    return out;
}

namespace {

// The length of the run of ASCII bytes at the start of text.
std::size_t AsciiPrefixLength(std::string_view text) {
    std::size_t end = 0;
    // Eight bytes at a time while none has its top bit set.
    while (end + 8 <= text.size()) {
        std::uint64_t word;
        // Copying into a word avoids an unaligned read. Byte order does not matter, as the mask
        // tests the top bit of all eight bytes alike.
        std::memcpy(&word, text.data() + end, sizeof word);
        if ((word & 0x8080808080808080ull) != 0) {
            break;
        }
        end += 8;
    }
    // Finds the exact end: either inside the word that stopped the loop above or among the last
    // seven bytes or fewer.
    while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) {
        ++end;
    }
    return end;
}

}  // namespace

Bytes EncodeAscii(std::string_view text) {
    Bytes out;
    // Enough for any input, since each '?' replaces at least one byte.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // A run of ASCII (nearly all of a request) is copied whole.
        const std::size_t end = i + AsciiPrefixLength(text.substr(i));
        out.insert(out.end(), text.data() + i, text.data() + end);
        i = end;
        // The text ended with an ASCII run, so there is no byte at i to read.
        if (i == text.size()) {
            break;
        }
        const auto lead = static_cast<unsigned char>(text[i]);
        out.push_back('?');
        // Skip the continuation bytes of one UTF-8 sequence; a stray byte counts alone.
        ++i;
        // The skip takes however many continuation bytes follow, not the number the lead calls
        // for: C3 A9 A9 gives one '?', while 80 80 without a lead gives two.
        if (lead >= 0xC0) {
            while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
                ++i;
            }
        }
    }
    return out;
}

Bytes GenericMessage::Compress(std::span<const std::uint8_t> bytes) {
    return Compression::Compress(bytes);
}

GenericMessage::Payload GenericMessage::Encode(bool compression, bool encryption,
                                               std::string_view json) {
    // The flags travel with the bytes so that the header describes the body as it was really made.
    Payload payload{{}, compression, encryption};
    if (compression && AsciiPrefixLength(json) == json.size()) {
        // Plain ASCII text (nearly every request) is its own encoding: deflated as it lies.
        payload.bytes =
            Compress(std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()));
    } else {
        payload.bytes = EncodeAscii(json);
        if (compression) {
            payload.bytes = Compress(payload.bytes);
        }
    }
    // Scrambling comes last and works in place; through a span it cannot change the length.
    if (encryption) {
        Encryption::encrypt(std::span<std::uint8_t>(payload.bytes), Encryption::seed());
    }
    // The limit is 65535 - 8 = 65527 bytes. Past it, ToArray's cast to 16 bits would silently cut
    // the size field.
    if (payload.bytes.size() > kMaxFrameBody) {
        throw WireError("request too long for one frame: payload of " +
                        std::to_string(payload.bytes.size()) + " bytes, at most " +
                        std::to_string(kMaxFrameBody));
    }
    return payload;
}

// Encode runs as an argument of the delegated constructor, thus before MessageBase takes a
// sequence number.
GenericMessage::GenericMessage(bool compression, bool encryption, std::string_view json,
                               std::uint16_t ackedSequence)
    : GenericMessage(Encode(compression, encryption, json), ackedSequence) {}

GenericMessage::GenericMessage(Payload payload, std::uint16_t ackedSequence)
    : MessageBase(payload.bytes.size() + kFrameHeaderSize) {
    AddCommonHeader(payload.compressed, payload.encrypted, Sequence(), ackedSequence,
                    ProtocolMessageTypes::GENERIC);
    // Moving the bytes is fine only here, after the base constructor has read their size.
    SetBody(std::move(payload.bytes));
}

// 22 is the 10-byte common header plus 4 + 4 + 2 + 2 for the fields below.
CreateSessionMessage::CreateSessionMessage() : MessageBase(22) {
    AddCommonHeader(false, false, Sequence(), 0, ProtocolMessageTypes::CREATE_SESSION_REQ);
    AddInt32(HeaderTypes::API, Settings::API_VERSION);
    AddInt32(HeaderTypes::PROTO, Settings::PROTOCOL_VERSION);
    AddUInt16(HeaderTypes::PLATFORM_ID, Settings::PLATFORM_ID);
    AddUInt16(HeaderTypes::LANGUAGE_ID, Settings::LANGUAGE_ID);
}

ReconnectRequestMessage::ReconnectRequestMessage(std::uint16_t tokenByteCount,
                                                 std::uint16_t ackedSequence,
                                                 std::int32_t sessionId)
    // The size field counts the token the sender appends; this builder writes the 16-byte head.
    : MessageBase(16u + tokenByteCount), tokenByteCount_(tokenByteCount) {
    // The size field would hold 14 + n, so the longest token is 65521 bytes. Checking before the
    // reset keeps a refused token from restarting the numbering.
    if (14u + tokenByteCount > kMaxFrameSizeField) {
        throw WireError("resume token too long for one frame: " + std::to_string(tokenByteCount) +
                        " bytes");
    }
    SetAppendedBySender(tokenByteCount);
    // The base constructor has already taken a number. Resetting afterwards discards that step, so
    // this frame carries 0 and the next one 1.
    SendCounter::Reset();
    SetSequence(0);
    AddCommonHeader(false, false, 0, ackedSequence, ProtocolMessageTypes::RECONNECT_REQ);
    AddInt32(HeaderTypes::SESSION_ID, sessionId);
    AddUInt16(HeaderTypes::SIZE_OF_DATA, tokenByteCount);
}

Bytes ReconnectRequestMessage::ToArrayWithToken(std::span<const std::uint8_t> token) const {
    // The head already announces the token's length, so another length would make the frame
    // contradict itself.
    if (token.size() != tokenByteCount_) {
        throw WireError("resume token of " + std::to_string(token.size()) +
                        " bytes for a head announcing " + std::to_string(tokenByteCount_));
    }
    Bytes out = ToArray();
    out.insert(out.end(), token.begin(), token.end());
    return out;
}

Bytes ReconnectRequestMessage::ToArrayWithToken(std::string_view tokenUtf8) const {
    return ToArrayWithToken(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(tokenUtf8.data()), tokenUtf8.size()));
}

PingBaseMessage::PingBaseMessage(std::uint16_t ackedSequence, ProtocolMessageTypes pingType)
    : MessageBase(kFrameHeaderSize) {
    if (pingType != ProtocolMessageTypes::PING_REQ && pingType != ProtocolMessageTypes::PING_RESP) {
        throw WireError("a ping frame is of type 4 or 5, not " +
                        std::to_string(static_cast<unsigned>(pingType)));
    }
    AddCommonHeader(false, false, Sequence(), ackedSequence, pingType);
}

}  // namespace KorvelinGameComm
