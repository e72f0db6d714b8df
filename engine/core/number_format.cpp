/*
 * Writes numbers as text in two forms. The grouped form turns the magnitude into plain digits,
 * inserts commas and puts the sign back last, so the comma logic sees digits alone. The general
 * form first reduces the magnitude to rounded significant digits and a decimal exponent, then uses
 * that exponent to choose between plain and scientific layout. Non-finite values are answered
 * before either path starts.
 */
#include "engine/core/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace engine {

namespace {

// "1234567" -> "1,234,567".
std::string groupDigits(std::string_view digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: "1234567" gets one with 6
        // left and one with 3 left. The i > 0 test keeps "123" from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

// Expects a NaN or an infinity; a finite value would be reported as an infinity.
const char* notFinite(double value) {
    if (std::isnan(value))
        return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

// The decimal digits of |value| rounded half away from zero to `count` significant digits, and
// the decimal exponent of the first one (value = 0.d1d2... x 10^(exponent + 1)).
struct Digits {
    std::string digits;
    int exponent = 0;
};

// Needs a finite magnitude and a count from 1 to 17. The text holds 41 digits, so the digit after
// the last kept one exists. With count 7, 12345678 keeps "1234567", sees 8 next and becomes
// "1234568" with exponent 7.
Digits significant(double magnitude, int count) {
    // glibc writes the exact binary value; 40 digits decide every half-way case.
    char buf[80];
    std::snprintf(buf, sizeof buf, "%.40e", magnitude);
    std::string_view text(buf);
    const std::size_t e = text.find('e');
    std::string all;
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            all += text[i];
    Digits d;
    d.exponent = std::atoi(buf + e + 1);
    d.digits = all.substr(0, static_cast<std::size_t>(count));
    if (all[static_cast<std::size_t>(count)] >= '5') {
        // Carries through trailing nines: 12996 at four digits goes from "1299" to "1300".
        int i = count - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9')
            d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {  // 9.99... rounded up to 10.0...
            // Dropping the last zero keeps the length at count, while the raised exponent holds
            // the scale.
            d.digits.insert(d.digits.begin(), '1');
            d.digits.pop_back();
            ++d.exponent;
        }
    }
    // The exponent still carries the size, so 1000 can shrink to "1" with exponent 3.
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

}  // namespace

std::string FormatGrouped(std::int64_t value) {
    // Through the unsigned magnitude, so the most negative value is written too.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string grouped = groupDigits(std::to_string(magnitude));
    return value < 0 ? "-" + grouped : grouped;
}

std::string FormatGroupedUnsigned(std::uint64_t value) {
    return groupDigits(std::to_string(value));
}

std::string FormatGrouped(double value) {
    if (!std::isfinite(value))
        return notFinite(value);
    const double rounded = std::round(value);  // half away from zero
    // Also catches -0.4, which rounds to negative zero and would otherwise print as "-0".
    if (rounded == 0.0)
        return "0";
    // The largest double has 309 digits before the point, so it fits.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", std::fabs(rounded));
    const std::string grouped = groupDigits(buf);
    return rounded < 0 ? "-" + grouped : grouped;
}

std::string FormatGeneral(double value, int significantDigits) {
    if (!std::isfinite(value))
        return notFinite(value);
    if (value == 0.0)
        return "0";
    if (significantDigits < 1 || significantDigits > 17)
        significantDigits = 7;
    const Digits d = significant(std::fabs(value), significantDigits);
    std::string out = value < 0 ? "-" : "";
    const int count = static_cast<int>(d.digits.size());
    // Tested after rounding: 9999999.9 at seven digits becomes "1" with exponent 7 and so prints
    // as "1E+07".
    if (d.exponent > -5 && d.exponent < significantDigits) {
        if (d.exponent < 0) {
            out += "0.";
            // 0.00123 has exponent -3, so two zeros go before "123".
            out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
            out += d.digits;
        } else if (count <= d.exponent + 1) {
            out += d.digits;
            // 1200 is held as "12" with exponent 3, so two zeros are put back.
            out.append(static_cast<std::size_t>(d.exponent + 1 - count), '0');
        } else {
            // 12.5 is held as "125" with exponent 1, so two digits go before the point.
            out.append(d.digits, 0, static_cast<std::size_t>(d.exponent + 1));
            out += '.';
            out.append(d.digits, static_cast<std::size_t>(d.exponent + 1));
        }
        return out;
    }
    out += d.digits[0];
    if (count > 1) {
        out += '.';
        out.append(d.digits, 1);
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", d.exponent < 0 ? '-' : '+',
                  std::abs(d.exponent));
    return out + exponent;
}

}  // namespace engine
