// Numbers written as the screens compare them: grouped whole numbers and the general form.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/number_format.h"

namespace {

using engine::FormatGeneral;
using engine::FormatGrouped;

// Holds text that is already formatted, so one table can mix int, short, float and double
// arguments, each row choosing its own overload.
struct Case {
    std::string text;
    std::string expected;
};

// The extremes guard the arithmetic: the smallest int64 has no positive counterpart in its own
// type, the largest uint64 must not be read as -1, and 1e20 is beyond any 64-bit integer. The row
// 2.5 to "3" tells half away from zero apart from half to even, which would give 2.
TEST(NumberFormat, GroupedThousands) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        {FormatGrouped(0), "0"},
        {FormatGrouped(7), "7"},
        {FormatGrouped(999), "999"},
        {FormatGrouped(1000), "1,000"},
        {FormatGrouped(1250), "1,250"},
        {FormatGrouped(-1250), "-1,250"},
        {FormatGrouped(-999), "-999"},
        {FormatGrouped(100000), "100,000"},
        {FormatGrouped(1234567), "1,234,567"},
        {FormatGrouped(std::int64_t{9876543210}), "9,876,543,210"},
        {FormatGrouped(std::numeric_limits<std::int64_t>::min()), "-9,223,372,036,854,775,808"},
        {FormatGrouped(std::numeric_limits<std::uint64_t>::max()), "18,446,744,073,709,551,615"},
        {FormatGrouped(short{-32768}), "-32,768"},
        // Fractions round half away from zero; what rounds to zero carries no sign.
        {FormatGrouped(1249.5), "1,250"},
        {FormatGrouped(2.5), "3"},
        {FormatGrouped(-2.5), "-3"},
        {FormatGrouped(1249.49), "1,249"},
        {FormatGrouped(-0.4), "0"},
        {FormatGrouped(1e15), "1,000,000,000,000,000"},
        {FormatGrouped(1e20), "100,000,000,000,000,000,000"},
        {FormatGrouped(12345.0f), "12,345"},
        {FormatGrouped(nan), "NaN"},
        {FormatGrouped(-inf), "-Infinity"},
    };
    // EXPECT lets the loop go on after a failure, so one run reports every wrong row by its index.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].text, cases[i].expected) << "case " << i;
}

// The number is rounded to the given significant digits first, and the form is chosen from the
// result: 9999999.5 becomes 10000000, whose exponent 7 is no longer below the precision 7, hence
// "1E+07". Likewise 1234 at precision 3 has exponent 3 and gives "1.23E+03". On the small side
// 0.0001234 stays plain and 0.00001234 switches. Trailing zeros are dropped, the exponent has at
// least two digits, and precision 0 gives 1.5 the same text as the default.
TEST(NumberFormat, GeneralWithSevenSignificantDigits) {
    const std::vector<Case> cases = {
        {FormatGeneral(0.0), "0"},
        {FormatGeneral(-0.0), "0"},
        {FormatGeneral(1.5), "1.5"},
        {FormatGeneral(1.5f), "1.5"},
        {FormatGeneral(0.1f), "0.1"},  // the float is 0.100000001490116...
        {FormatGeneral(0.3f), "0.3"},
        {FormatGeneral(100), "100"},
        {FormatGeneral(-42.25), "-42.25"},
        {FormatGeneral(1234567.0), "1234567"},
        {FormatGeneral(1234567.4), "1234567"},
        {FormatGeneral(1234567.5), "1234568"},  // half away from zero
        {FormatGeneral(-1234567.5), "-1234568"},
        {FormatGeneral(12345678), "1.234568E+07"},
        {FormatGeneral(9999999.5), "1E+07"},
        {FormatGeneral(10000000), "1E+07"},
        {FormatGeneral(3.14159265358979), "3.141593"},
        {FormatGeneral(2.0 / 3.0), "0.6666667"},
        {FormatGeneral(0.0001234), "0.0001234"},
        {FormatGeneral(0.00001234), "1.234E-05"},
        {FormatGeneral(1e-300), "1E-300"},
        {FormatGeneral(-6.02214076e23), "-6.022141E+23"},
        {FormatGeneral(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {FormatGeneral(std::numeric_limits<double>::infinity()), "Infinity"},
        // Other precisions.
        {FormatGeneral(3.14159265358979, 3), "3.14"},
        {FormatGeneral(1234.0, 3), "1.23E+03"},
        {FormatGeneral(0.1, 17), "0.10000000000000001"},
        {FormatGeneral(1.5, 0), "1.5"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].text, cases[i].expected) << "case " << i;
}

}  // namespace
