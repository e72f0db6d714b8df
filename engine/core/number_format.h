#pragma once
// Numbers as the screens write them, in the invariant culture (a '.' for the decimals, ',' to
// group thousands), the same on every platform and standard library.
//
//   FormatGrouped(1250)          "1,250"        the "#,##0" pattern: whole number, thousands
//   FormatGrouped(-1234567)      "-1,234,567"   grouped, no decimals (a fraction is rounded
//   FormatGrouped(2.5)           "3"            half away from zero)
//   FormatGeneral(1.5f)          "1.5"          the general "G7" form: at most 7 significant
//   FormatGeneral(0.1f)          "0.1"          digits (rounded half away from zero), no
//   FormatGeneral(1234567.0)     "1234567"      trailing zeros, scientific ("1.234568E+07")
//   FormatGeneral(12345678)      "1.234568E+07" when the exponent is below -4 or reaches the
//                                               number of digits
// Zero is "0" whatever its sign; not-a-number is "NaN", infinities "Infinity" / "-Infinity".
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

std::string FormatGrouped(std::int64_t value);
std::string FormatGroupedUnsigned(std::uint64_t value);
std::string FormatGrouped(double value);
// Any other whole-number type.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) std::string FormatGrouped(T value) {
    if constexpr (std::is_unsigned_v<T>)
        return FormatGroupedUnsigned(value);
    else
        return FormatGrouped(static_cast<std::int64_t>(value));
}
// significantDigits from 1 to 17; others count as 7.
std::string FormatGeneral(double value, int significantDigits = 7);

}  // namespace engine
