#include "net/wire/send_counter.h"

#include <atomic>

namespace KorvelinGameComm {

namespace {
// Wraps like a two's-complement 32-bit integer; atomic arithmetic is defined to do so.
std::atomic<std::int32_t> g_sendCounter{0};
}  // namespace

std::uint16_t SendCounter::Next() {
    const std::uint32_t produced =
        static_cast<std::uint32_t>(g_sendCounter.fetch_add(1, std::memory_order_relaxed)) + 1u;
    return static_cast<std::uint16_t>(produced & 0xFFFFu);
}

void SendCounter::Reset() {
    g_sendCounter.store(0, std::memory_order_relaxed);
}

std::int32_t SendCounter::Value() {
    return g_sendCounter.load(std::memory_order_relaxed);
}

void SendCounter::Set(std::int32_t value) {
    g_sendCounter.store(value, std::memory_order_relaxed);
}

}  // namespace KorvelinGameComm
