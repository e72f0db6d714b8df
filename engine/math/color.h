#pragma once
// RGBA colour with float channels in [0, 1].
#include <string>

namespace engine {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}

    bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    // Channel-wise interpolation, t clamped to [0, 1].
    static Color Lerp(const Color& a, const Color& b, float t);
    // Same colour with another alpha.
    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Channel-wise product (tinting).
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // "#RRGGBBAA" (for logs and rich-text colour tags).
    std::string toHex() const;
    // Reads "#RGB", "#RRGGBB" or "#RRGGBBAA"; false (and out unchanged) for anything else.
    static bool FromHex(const std::string& text, Color& out);
    // Near-equality for tests of blended colours.
    bool approximately(const Color& o, float tolerance = 1e-4f) const;
};

}  // namespace engine
