#pragma once
// ClientTimestamp of the log-in: the seconds from local midnight at the start of 1 January 1970
// to now, that is the unix time plus the UTC offset the device's zone had on that date (not
// today's), rounded to the nearest second (halves to even).
//
//   ClientTimeZone::utc()                      offset 0
//   ClientTimeZone::named("Europe/London")     from the system's zone files (+3600 in 1970)
//   ClientTimeZone::local()                    the zone of this process (TZ or /etc/localtime)
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class ClientTimeZone {
  public:
    // UTC offset in seconds at a unix instant.
    using OffsetAt = std::function<std::int64_t(std::int64_t unixSeconds)>;

    static ClientTimeZone utc();
    static ClientTimeZone local();
    // A zone of the system's zone database (/usr/share/zoneinfo, or $TZDIR); nullopt when the
    // name is not a plain zone name or its file cannot be read.
    static std::optional<ClientTimeZone> named(const std::string& name,
                                               const std::string& zoneFolder = {});
    static ClientTimeZone fixed(std::int64_t offsetSeconds);
    explicit ClientTimeZone(OffsetAt offsetAt) : offsetAt_(std::move(offsetAt)) {}

    std::int64_t offsetAt(std::int64_t unixSeconds) const { return offsetAt_(unixSeconds); }
    // The offset in force at local midnight of 1 January 1970.
    std::int64_t offsetAtEpochMidnight() const;

  private:
    OffsetAt offsetAt_;
};

// now rounded to whole unix seconds, halves to even.
std::int64_t roundedUnixSeconds(std::chrono::system_clock::time_point now);
// The log-in's ClientTimestamp for now in zone (0 if the sum would be negative).
std::uint64_t ClientTimestamp(std::chrono::system_clock::time_point now,
                              const ClientTimeZone& zone);
