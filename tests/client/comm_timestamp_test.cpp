// ClientTimestamp: unix time plus the UTC offset the zone had at local midnight, 1 January 1970.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "client/comm/client_timestamp.h"

namespace {

using std::chrono::microseconds;
using std::chrono::seconds;
using std::chrono::system_clock;

// The clock's tick length differs between platforms, so the microseconds are cast to its own
// duration explicitly.
system_clock::time_point at(std::int64_t micros) {
    return system_clock::time_point(
        std::chrono::duration_cast<system_clock::duration>(microseconds(micros)));
}

// Exact halves go to the even neighbour, also before 1970, so neither adding a half and rounding
// down nor rounding halves away from zero would pass.
TEST(ClientTimestamp, RoundsToTheNearestSecondWithHalvesToEven) {
    struct Row {
        std::int64_t micros;
        std::int64_t seconds;
    };
    // The negative rows separate the rules: -1.5 goes to -2, where rounding halves up gives -1,
    // and -0.5 goes to 0, where rounding away from zero gives -1.
    const std::vector<Row> rows = {
        {1'700'000'000'000'000, 1'700'000'000},
        {1'700'000'000'499'999, 1'700'000'000},
        {1'700'000'000'500'000, 1'700'000'000},  // half, even stays
        {1'700'000'001'500'000, 1'700'000'002},  // half, odd goes up
        {1'700'000'000'500'001, 1'700'000'001},
        {-1'500'000, -2},
        {-500'000, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(roundedUnixSeconds(at(row.micros)), row.seconds) << row.micros;
}

TEST(ClientTimestamp, UnderUtcItIsTheUnixTime) {
    const auto now = system_clock::time_point(seconds(1'766'800'000));
    EXPECT_EQ(ClientTimestamp(now, ClientTimeZone::utc()), 1'766'800'000U);
    // UTC looked up by name must behave like the built-in one, with offset 0.
    auto named = ClientTimeZone::named("UTC");
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(ClientTimestamp(now, *named), 1'766'800'000U);
}

TEST(ClientTimestamp, UsesTheOffsetOf1970NotTodays) {
    // London kept British Standard Time (UTC+1) all year from 1968 to 1971; in December it is
    // on UTC today.
    auto london = ClientTimeZone::named("Europe/London");
    // Without zone data there is nothing to test. Once London has loaded, a database is known to
    // exist, so the later zones are asserted, not skipped.
    if (!london)
        GTEST_SKIP() << "no zone database on this machine";
    const std::int64_t december2026 = 1'798'156'800;  // 2026-12-25 00:00 UTC
    // The two lookups must disagree here, 0 against 3600, or the timestamp check below could not
    // tell which one is used.
    EXPECT_EQ(london->offsetAt(december2026), 0);
    EXPECT_EQ(london->offsetAtEpochMidnight(), 3600);
    EXPECT_EQ(ClientTimestamp(system_clock::time_point(seconds(december2026)), *london),
              static_cast<std::uint64_t>(december2026 + 3600));

    // A zone two hours ahead in 1970 sends the unix time + 7200.
    auto cairo = ClientTimeZone::named("Africa/Cairo");
    ASSERT_TRUE(cairo.has_value());
    EXPECT_EQ(cairo->offsetAtEpochMidnight(), 7200);
    // And one west of UTC subtracts.
    auto newYork = ClientTimeZone::named("America/New_York");
    ASSERT_TRUE(newYork.has_value());
    EXPECT_EQ(newYork->offsetAtEpochMidnight(), -5 * 3600);
    // The offset for a summer instant is -14400, yet the one at the epoch stays -18000, and that
    // is the one a timestamp is built with.
    EXPECT_EQ(newYork->offsetAt(1'783'000'000), -4 * 3600) << "summer time today";
}

// A refused name or file gives an empty optional, never a zone with a default offset.
TEST(ClientTimestamp, RefusesNamesThatAreNoZoneAndFilesThatAreNoZoneFile) {
    for (const char* name : {"", "../../etc/passwd", "/etc/localtime", "Europe/../../etc/passwd",
                             "Nowhere/Atlantis", "Europe/London;rm"})
        EXPECT_FALSE(ClientTimeZone::named(name).has_value()) << name;

    // The bad files go in a folder of their own, which is passed to named() so that the names
    // resolve there and not in the system's database.
    const auto folder = std::filesystem::temp_directory_path() / "ccomm-zones";
    std::filesystem::create_directories(folder);
    // The lengths are spelled out because the data contains zero bytes, at which a plain literal
    // would end. "Lying" is 5 + 15 + 24 = 44 bytes, a full header with no body behind it.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"Empty", ""},
        {"Text", "not a zone file at all, just words"},
        {"Short", std::string("TZif2") + std::string(20, '\0')},
        // A header that claims far more data than follows.
        {"Lying", std::string("TZif2") + std::string(15, '\0') +
                      std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x10\0\0\0\0\x01\0\0\0\x04", 24)},
    };
    for (const auto& [name, bytes] : files) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before named() reads the file.
        std::ofstream(folder / name, std::ios::binary) << bytes;
        EXPECT_FALSE(ClientTimeZone::named(name, folder.string()).has_value()) << name;
    }
    std::filesystem::remove_all(folder);
}

// 100 - 3600 is -3500, which as an unsigned number would become a huge timestamp. The result is
// held at 0.
TEST(ClientTimestamp, NeverWrapsBelowZero) {
    EXPECT_EQ(ClientTimestamp(system_clock::time_point(seconds(100)), ClientTimeZone::fixed(-3600)),
              0U);
}

}  // namespace
