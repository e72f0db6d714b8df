#pragma once
// The reassembly buffer of one connection: the bytes of a frame that has begun to arrive but is
// not complete yet. Whole frames are decoded straight from the chunk they arrived in; only the
// incomplete tail of a chunk is kept here, so the buffer never holds more than one frame
// (at most 65536 bytes: a size field of 65535 announces a 65537-byte frame).
#include <cstddef>
#include <cstdint>
#include <span>

#include "net/wire/memory_stream.h"

namespace KorvelinGameComm {

class BufferedProtocolMessage {
  public:
    static constexpr std::int32_t MAX_SIZE = 65535;

    enum class BufferedMessageStates : std::int32_t {
        EMPTY = 0,    // no bytes
        PARTIAL = 1,  // bytes of an incomplete frame
        FULL = 2,     // a whole frame at the front
    };

    BufferedProtocolMessage();

    // Appends bytes at the end, reads the front frame's size field once two bytes are there
    // and sets the state (SetBufferState).
    void AppendData(std::span<const std::uint8_t> stream);
    // FULL when the front frame is complete, PARTIAL when bytes are held, else EMPTY.
    void SetBufferState();
    // Removes bytes fromIndex up to toIndex + 2 (the front frame of size toIndex with its size
    // field) and clears lastReadSize. std::out_of_range for a negative start or an end beyond
    // the bytes held; std::invalid_argument "Removerange : fromIndex > toIndex".
    void Removerange(std::int64_t fromIndex, std::int64_t toIndex);
    // An empty buffer again, capacity MAX_SIZE, lastReadSize 0, state EMPTY.
    void ClearMessageData();

    bool IsEmpty() const { return data_.empty(); }
    BufferedMessageStates GetState() const { return state_; }
    std::size_t GetByteCount() const { return data_.size(); }
    std::uint32_t GetLastReadSize() const { return lastReadSize_; }
    std::span<const std::uint8_t> GetBuffer() const { return data_; }

    void SetEmpty() { state_ = BufferedMessageStates::EMPTY; }
    void SetPartial() { state_ = BufferedMessageStates::PARTIAL; }
    void SetFull() { state_ = BufferedMessageStates::FULL; }
    void SetLastReadSize(std::uint32_t size) { lastReadSize_ = size; }

    // Bytes of the front frame (size field included) once its size is known, else 0.
    std::size_t FrontFrameLength() const;
    // How many more bytes the front frame needs: up to the end of the size field while it is not
    // known, then up to the end of the frame.
    std::size_t MissingBytes() const;

  private:
    Bytes data_;
    std::uint32_t lastReadSize_ = 0;
    bool sizeKnown_ = false;
    BufferedMessageStates state_ = BufferedMessageStates::EMPTY;
};

}  // namespace KorvelinGameComm
