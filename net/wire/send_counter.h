#pragma once
// The process-wide send counter that numbers every frame the client builds. Every frame builder
// takes its own increment; the resume request sets it back to 0.
#include <cstdint>

namespace KorvelinGameComm {

class SendCounter {
  public:
    // Increments the counter and gives the low 16 bits of the value this increment produced.
    static std::uint16_t Next();
    // Sets the counter to 0 (the resume request); the next frame then carries 1.
    static void Reset();
    // The counter as it stands (signed 32 bits, as stored).
    static std::int32_t Value();
    // Puts the counter at a given value; lets tests reach the 16-bit wrap.
    static void Set(std::int32_t value);
};

}  // namespace KorvelinGameComm
