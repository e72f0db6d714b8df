#pragma once
// Small helpers for the wire tests: an independent inflate (plain zlib) and byte literals.
#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace wiretest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

inline std::string textOf(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Inflates with zlib's one-shot call, so the codec is checked against a second reader.
inline Bytes zlibInflate(const Bytes& deflated, std::size_t expectedMax) {
    Bytes out(expectedMax);
    uLongf length = static_cast<uLongf>(out.size());
    const int rc = uncompress(out.data(), &length, deflated.data(), deflated.size());
    if (rc != Z_OK) {
        throw std::runtime_error("uncompress failed: " + std::to_string(rc));
    }
    out.resize(length);
    return out;
}

inline Bytes zlibDeflate(const Bytes& plain, int level = 6) {
    uLongf length = compressBound(plain.size());
    Bytes out(length);
    if (compress2(out.data(), &length, plain.data(), plain.size(), level) != Z_OK) {
        throw std::runtime_error("compress2 failed");
    }
    out.resize(length);
    return out;
}

inline std::uint16_t u16At(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

}  // namespace wiretest
