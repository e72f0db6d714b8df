/*
 * Blends colours, compares them and converts them to and from hex text. The text form keeps eight
 * bits per channel, so a colour read back from toHex() may differ slightly from the original.
 */
#include "engine/math/color.h"

#include <cmath>
#include <cstdio>

#include "engine/math/mathf.h"

namespace engine {

Color Color::Lerp(const Color& x, const Color& y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

std::string Color::toHex() const {
    // Clamping first keeps each channel to two digits; 0.5 gives 127.5, which rounds to 128 and
    // prints as 80.
    auto byte = [](float v) { return static_cast<unsigned>(std::lround(Mathf::Clamp01(v) * 255)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(r), byte(g), byte(b), byte(a));
    return buf;
}

bool Color::FromHex(const std::string& text, Color& out) {
    if (text.empty() || text[0] != '#')
        return false;
    std::string digits = text.substr(1);
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // Rejecting bad digits here means the sums below never meet the -1 of hexValue.
    for (char c : digits) {
        if (hexValue(c) < 0)
            return false;
    }
    // Alpha stays 1 when the text has no alpha digits.
    float ch[4] = {0, 0, 0, 1};
    if (digits.size() == 3) {
        // Times 17 doubles the digit: 8 becomes 136, the same as 88.
        for (int i = 0; i < 3; ++i)
            ch[i] = static_cast<float>(hexValue(digits[i]) * 17) / 255.0f;
    } else if (digits.size() == 6 || digits.size() == 8) {
        for (std::size_t i = 0; i < digits.size() / 2; ++i) {
            ch[i] = static_cast<float>(hexValue(digits[2 * i]) * 16 + hexValue(digits[2 * i + 1])) /
                    255.0f;
        }
    } else {
        return false;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

bool Color::approximately(const Color& o, float tol) const {
    return std::fabs(r - o.r) <= tol && std::fabs(g - o.g) <= tol && std::fabs(b - o.b) <= tol &&
           std::fabs(a - o.a) <= tol;
}

}  // namespace engine
