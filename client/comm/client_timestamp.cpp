/*
 * Computes the client's timestamp: the current time rounded to whole seconds plus the zone's UTC
 * offset at local midnight of 1 January 1970, not today's offset. A ClientTimeZone wraps a
 * function from unix seconds to an offset in seconds, which the factories build from a constant,
 * the system's local zone or a TZif file. For a file, named() checks the name, reads the bytes and
 * has parseBlock turn them into a ZoneRules table that the function then searches. Bad input
 * yields nullopt from named() rather than a zone with guessed rules.
 */
#include "client/comm/client_timestamp.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// The transitions of a zone file: at or after transition time i the offset is offsets[i];
// before the first one, the offset of the first standard-time type.
struct ZoneRules {
    // Must be in ascending order for the binary search, with one entry in offsets for each time.
    std::vector<std::int64_t> times;
    std::vector<std::int64_t> offsets;
    std::int64_t initialOffset = 0;

    std::int64_t offsetAt(std::int64_t t) const {
        // Finds the first transition later than t, so the one before it is in force. With times
        // 100 and 200, t = 99 gives initialOffset, t = 100 gives offsets[0] and t = 250 gives
        // offsets[1]. An empty table always gives initialOffset.
        auto it = std::upper_bound(times.begin(), times.end(), t);
        if (it == times.begin())
            return initialOffset;
        return offsets[static_cast<std::size_t>(std::distance(times.begin(), it) - 1)];
    }
};

// Reads a big-endian signed number of 4 or 8 bytes; the caller makes sure that they lie within
// data.
std::int64_t readBig(const std::vector<unsigned char>& data, std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | data[at + static_cast<std::size_t>(i)];
    // The narrow casts restore the sign: FF FF F1 F0 becomes -3600, where the plain 64-bit value
    // would be 4294963696.
    if (bytes == 4)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return static_cast<std::int64_t>(value);
}

// Parses one data block of a TZif file starting at `at` with times of timeBytes each; false
// when the file is too short or inconsistent. `end` receives the offset after the block.
bool parseBlock(const std::vector<unsigned char>& data, std::size_t at, int timeBytes,
                ZoneRules& rules, std::size_t& end) {
    constexpr std::size_t kHeader = 44;
    if (data.size() < at + kHeader || data[at] != 'T' || data[at + 1] != 'Z' ||
        data[at + 2] != 'i' || data[at + 3] != 'f')
        return false;
    // Six 4-byte counts follow one another from byte 20 of the header, in the order in which they
    // are read below.
    auto count = [&](int index) {
        return static_cast<std::size_t>(
            readBig(data, at + 20 + 4 * static_cast<std::size_t>(index), 4));
    };
    const std::size_t isutcnt = count(0), isstdcnt = count(1), leapcnt = count(2),
                      timecnt = count(3), typecnt = count(4), charcnt = count(5);
    const auto tb = static_cast<std::size_t>(timeBytes);
    // A negative count has become a huge size_t by now and fails these limits. Transitions name
    // their type with a single byte, so more than 256 types could not be used.
    if (typecnt == 0 || typecnt > 256 || timecnt > 100000 || charcnt > 100000 || leapcnt > 100000)
        return false;
    std::size_t p = at + kHeader;
    // The parts lie back to back, so this sum also locates the next block. With 4-byte times, 2
    // transitions, 2 types, 8 name characters and nothing else it is 8 + 2 + 12 + 8 = 30, and a
    // block at 0 ends at 74.
    const std::size_t size =
        timecnt * tb + timecnt + typecnt * 6 + charcnt + leapcnt * (tb + 4) + isstdcnt + isutcnt;
    if (data.size() < p + size)
        return false;
    std::vector<std::int64_t> times(timecnt);
    for (std::size_t i = 0; i < timecnt; ++i)
        times[i] = readBig(data, p + i * tb, timeBytes);
    p += timecnt * tb;
    std::vector<std::size_t> indices(timecnt);
    for (std::size_t i = 0; i < timecnt; ++i) {
        indices[i] = data[p + i];
        // Checked here because the index is used on typeOffsets further down without another test.
        if (indices[i] >= typecnt)
            return false;
    }
    p += timecnt;
    std::vector<std::int64_t> typeOffsets(typecnt);
    std::vector<bool> typeDst(typecnt);
    for (std::size_t i = 0; i < typecnt; ++i) {
        // Each type takes 6 bytes: a 4-byte offset, the daylight-saving flag and one byte that is
        // not needed here.
        typeOffsets[i] = readBig(data, p + i * 6, 4);
        typeDst[i] = data[p + i * 6 + 4] != 0;
    }
    // rules is written only after all checks have passed, so a false return leaves it as it was.
    rules.times = std::move(times);
    rules.offsets.clear();
    for (std::size_t index : indices)
        rules.offsets.push_back(typeOffsets[index]);
    // Used only if every type is daylight saving; otherwise the loop replaces it with the first
    // standard one.
    rules.initialOffset = typeOffsets[0];
    for (std::size_t i = 0; i < typecnt; ++i) {
        if (!typeDst[i]) {
            rules.initialOffset = typeOffsets[i];
            break;
        }
    }
    end = at + kHeader + size;
    return true;
}

// The name is appended to a folder, and an absolute path would replace that folder altogether, so
// a leading slash is refused. Names such as Etc/GMT+5 pass.
bool plainZoneName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name.front() == '/')
        return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '/' || c == '_' || c == '-' || c == '+';
        if (!ok)
            return false;
    }
    return name.find("..") == std::string::npos && name.find("//") == std::string::npos;
}

}  // namespace

ClientTimeZone ClientTimeZone::utc() {
    return fixed(0);
}

ClientTimeZone ClientTimeZone::fixed(std::int64_t offsetSeconds) {
    return ClientTimeZone([offsetSeconds](std::int64_t) { return offsetSeconds; });
}

ClientTimeZone ClientTimeZone::local() {
    return ClientTimeZone([](std::int64_t unixSeconds) -> std::int64_t {
        const auto t = static_cast<std::time_t>(unixSeconds);
        std::tm parts{};
        // localtime_r fills the local parts, so no shared buffer is involved. If the time cannot
        // be converted, the offset counts as 0.
        if (localtime_r(&t, &parts) == nullptr)
            return 0;
        return parts.tm_gmtoff;
    });
}

std::optional<ClientTimeZone> ClientTimeZone::named(const std::string& name,
                                                    const std::string& zoneFolder) {
    // Answered without a file, so UTC works even where no zone data is installed.
    if (name == "UTC" || name == "Etc/UTC")
        return utc();
    if (!plainZoneName(name))
        return std::nullopt;
    std::filesystem::path folder = zoneFolder;
    // An explicit folder wins; only without one does TZDIR count, and an empty TZDIR is treated as
    // unset.
    if (folder.empty()) {
        const char* tzdir = std::getenv("TZDIR");
        folder = (tzdir != nullptr && *tzdir != '\0') ? tzdir : "/usr/share/zoneinfo";
    }
    std::ifstream file(folder / name, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    if (data.size() > (1U << 20))
        return std::nullopt;
    ZoneRules rules;
    std::size_t end = 0;
    // The first block has to parse even when the second is preferred, because its end is where the
    // second begins.
    if (!parseBlock(data, 0, 4, rules, end))
        return std::nullopt;
    // Version 2 and later repeat the data with 64-bit times; prefer it (a "slim" file keeps
    // only that one).
    if (data.size() > 4 && data[4] >= '2') {
        ZoneRules wide;
        std::size_t wideEnd = 0;
        // If the 64-bit block does not parse, the 32-bit rules stay in use.
        if (parseBlock(data, end, 8, wide, wideEnd))
            rules = std::move(wide);
    }
    // Copies of the function share this one table instead of duplicating its vectors.
    auto shared = std::make_shared<const ZoneRules>(std::move(rules));
    return ClientTimeZone([shared](std::int64_t t) { return shared->offsetAt(t); });
}

std::int64_t ClientTimeZone::offsetAtEpochMidnight() const {
    // Local midnight of 1 January 1970 is the unix instant -offset; the offset at that instant
    // is the one sought. One refinement settles it (a zone changing its offset at exactly that
    // instant is taken with the offset in force after the change).
    const std::int64_t first = offsetAt(0);
    return offsetAt(-first);
}

std::int64_t roundedUnixSeconds(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count();
    std::int64_t seconds = micros / 1000000;
    std::int64_t rest = micros % 1000000;
    // Division truncates toward zero, so times before 1970 leave a negative remainder. -1500000
    // microseconds give -1 and -500000, which become -2 and 500000.
    if (rest < 0) {
        rest += 1000000;
        seconds -= 1;
    }
    // Exact halves go to the even second: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. The test is
    // against 0 because an odd negative number leaves -1.
    if (rest > 500000 || (rest == 500000 && (seconds % 2) != 0))
        seconds += 1;
    return seconds;
}

std::uint64_t ClientTimestamp(std::chrono::system_clock::time_point now,
                              const ClientTimeZone& zone) {
    const std::int64_t value = roundedUnixSeconds(now) + zone.offsetAtEpochMidnight();
    // A negative sum would wrap to a huge unsigned number, so it becomes 0: at the epoch itself a
    // zone of -18000 gives 0.
    return value < 0 ? 0 : static_cast<std::uint64_t>(value);
}
