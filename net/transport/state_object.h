#pragma once
// The receive thread's state: one read buffer and the chunk being collected. A chunk is handed
// over once it holds kMaxChunkSize bytes at most, so a server that never pauses cannot make it
// grow: reassembly works on each chunk as the bytes are read. The chunk is handed over where it
// lies (the handler reads it during the call and keeps nothing of it) and its storage is kept.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "net/wire/memory_stream.h"

namespace KorvelinGameComm {

class StateObjectImp {
  public:
    static constexpr std::size_t kBufferSize = 4096;
    // A few frames' worth (a frame is at most 65,537 bytes with its size field).
    static constexpr std::size_t kMaxChunkSize = 4 * 65535;
    static_assert(kMaxChunkSize >= kBufferSize);

    std::array<std::uint8_t, kBufferSize> SocketMessageBuffer{};

    MemoryStream& GetReceivedMessage() { return received_; }
    // True when one more read could take the chunk past kMaxChunkSize.
    bool ChunkFull() const { return received_.Length() + kBufferSize > kMaxChunkSize; }
    // Appends byteReadCount bytes of messageBuffer to the current chunk.
    void ReceivedMessageBuilder(const std::uint8_t* messageBuffer, std::size_t byteReadCount) {
        received_.Write(std::span<const std::uint8_t>(messageBuffer, byteReadCount));
    }
    // Ends the current chunk once it was handed over: the next one is collected in the same
    // storage, so a connection allocates no buffer per chunk.
    void StreamReset() {
        Bytes storage = received_.Release();
        storage.clear();
        received_ = MemoryStream(std::move(storage));
    }

  private:
    MemoryStream received_;
};

}  // namespace KorvelinGameComm
