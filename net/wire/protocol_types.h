#pragma once
// Frame types and header field keys of the wire protocol. The protocol engine re-exports them
// as its own nested names; the values are fixed by the server.
#include <cstddef>
#include <cstdint>

namespace KorvelinGameComm {

enum class ProtocolMessageTypes : std::uint16_t {
    GENERIC = 0,
    CREATE_SESSION_REQ = 1,
    CREATE_SESSION_RESP = 2,
    PING_REQ = 4,
    PING_RESP = 5,
    RECONNECT_REQ = 7,
    RECONNECT_RESP = 8,
};

// Keys of the header entries of a frame builder; 6 to 11 name body fields of session frames.
enum class HeaderTypes : std::int32_t {
    HEADER_BYTES_SIZE = 0,
    COMPRESSION = 1,
    ENCRYPTION = 2,
    SEQUENCE = 3,
    ACKED_SEQUENCE = 4,
    MESSAGE_TYPE = 5,
    API = 6,
    PROTO = 7,
    PLATFORM_ID = 8,
    LANGUAGE_ID = 9,
    SESSION_ID = 10,
    SIZE_OF_DATA = 11,
};

// Every frame starts with this many header bytes, the size field included.
inline constexpr std::size_t kFrameHeaderSize = 10;
// The size field counts the bytes after itself; it holds at most this.
inline constexpr std::size_t kMaxFrameSizeField = 65535;
// So a frame body (after compression and scrambling) is at most this long.
inline constexpr std::size_t kMaxFrameBody = kMaxFrameSizeField - 8;

}  // namespace KorvelinGameComm
