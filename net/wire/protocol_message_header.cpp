/*
 * Fills the header by consecutive reads, so the order of the statements is the wire layout.
 */
#include "net/wire/protocol_message_header.h"

namespace KorvelinGameComm {

BaseProtocolMessageHeader::BaseProtocolMessageHeader(MemoryStream& reader) {
    compression = reader.ReadByte();
    encryption = reader.ReadByte();
    sequence = reader.ReadUInt16();
    ackedSequence = reader.ReadUInt16();
    messageType = reader.ReadUInt16();
}

}  // namespace KorvelinGameComm
