#include "net/wire/protocol_message_header.h"

#include "net/wire/compression.h"
#include "net/wire/encryption.h"

namespace KorvelinGameComm {

BaseProtocolMessageHeader::BaseProtocolMessageHeader(MemoryStream& reader) {
    compression = reader.ReadByte();
    encryption = reader.ReadByte();
    sequence = reader.ReadUInt16();
    ackedSequence = reader.ReadUInt16();
    messageType = reader.ReadUInt16();
}

MemoryStream DecodeFrameBody(const BaseProtocolMessageHeader& header, MemoryStream body) {
    if (body.Length() == 0) {
        return body;
    }
    if (header.IsEncrypted()) {
        Bytes bytes = body.Release();
        Encryption::decrypt(std::span<std::uint8_t>(bytes), Encryption::seed());
        body = MemoryStream(std::move(bytes));
    }
    if (header.IsCompressed()) {
        body = Compression::Decompress(body);
    }
    body.Seek(0);
    return body;
}

}  // namespace KorvelinGameComm
