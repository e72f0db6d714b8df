#pragma once
// The receive thread's state: one read buffer and the chunk being collected.
#include <array>
#include <cstddef>
#include <cstdint>

#include "net/wire/memory_stream.h"

namespace KorvelinGameComm {

class StateObjectImp {
  public:
    static constexpr std::size_t kBufferSize = 4096;

    std::array<std::uint8_t, kBufferSize> SocketMessageBuffer{};

    MemoryStream& GetReceivedMessage() { return received_; }
    // Appends byteReadCount bytes of messageBuffer to the current chunk.
    void ReceivedMessageBuilder(const std::uint8_t* messageBuffer, std::size_t byteReadCount) {
        received_.Write(std::span<const std::uint8_t>(messageBuffer, byteReadCount));
    }
    // Takes the current chunk out and starts a new empty one.
    MemoryStream StreamReset() {
        MemoryStream handed = std::move(received_);
        received_ = MemoryStream();
        return handed;
    }

  private:
    MemoryStream received_;
};

}  // namespace KorvelinGameComm
