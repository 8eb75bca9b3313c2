// The local clock of a station's hourly file: a zone of the system's
// time-zone database (daylight saving as the database has it) or a fixed
// offset from UTC, and what that clock shows around its changes.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

namespace etcross {

// What the clock shows at one local time of day.
struct ClockReading {
  // How often the local time occurs: once, never (the clock skips it when
  // it goes forward) or twice (the clock shows it again when it goes back).
  enum class Occurs : std::uint8_t { kOnce, kSkipped, kTwice };
  Occurs occurs = Occurs::kOnce;
  // For each occurrence in order (one or two): its instant, seconds since
  // 1970-01-01 00:00 UTC; the clock's offset from UTC, minutes (-420 for
  // UTC-07:00); the zone's standard offset then, minutes (without daylight
  // saving: the standard meridian's). A skipped time has none.
  std::array<std::int64_t, 2> utc{};
  std::array<std::int32_t, 2> offset{};
  std::array<std::int32_t, 2> standard_offset{};
};

class LocalClock {
 public:
  // Sets the clock from --time-zone's text: an IANA name of the system's
  // time-zone database (`America/Los_Angeles`), `UTC` or a fixed offset
  // `UTC-08:00` / `UTC+05:30` (hours 0 to 14). Returns why the text names
  // no zone, or an empty string. A zone of the database sets the process's
  // TZ: the C library's reader of the database is the one used.
  std::string Set(std::string_view zone);
  bool fixed() const { return fixed_; }
  const std::string& name() const { return name_; }

  // The local time `local` (seconds since 1970-01-01 00:00 on the local
  // clock, as if that clock were UTC).
  ClockReading Read(std::int64_t local) const;
  // The local time the clock shows at the instant `utc` (seconds since
  // 1970-01-01 00:00 UTC), in the seconds Read takes.
  std::int64_t LocalAt(std::int64_t utc) const {
    return utc + std::int64_t{OffsetAt(utc, nullptr)} * 60;
  }
  // How many hours the local day of day number `day` (days since
  // 1970-01-01) lasts: 24, or 23 and 25 (or another length) on a day the
  // clock changes.
  std::int32_t HoursInDay(std::int64_t day) const;

 private:
  // The zone's offset from UTC at an instant, and whether it is daylight
  // saving time then.
  std::int32_t OffsetAt(std::int64_t utc, bool* dst) const;
  // The zone's standard offset at an instant.
  std::int32_t StandardOffsetAt(std::int64_t utc) const;
  // The instant a local time begins: its first occurrence, or for a
  // skipped time the instant the clock went forward past it.
  std::int64_t Start(std::int64_t local) const;

  // Whether local day `day` (days since 1970-01-01) has no change of the
  // clock, its offsets then in the cache below.
  bool UniformDay(std::int64_t day) const;

  bool fixed_ = true;
  std::int32_t fixed_offset_ = 0;  // minutes, for a fixed offset
  std::string name_ = "UTC";
  // The last local day asked of a zone of the database: whether the clock
  // keeps one offset all day, and that offset and its standard one. An
  // hourly file asks of each day 24 times, the C library's conversion
  // being the cost of reading an hour.
  mutable std::int64_t cached_day_ = INT64_MIN;
  mutable bool cached_uniform_ = false;
  mutable bool cached_dst_ = false;
  mutable std::int32_t cached_offset_ = 0, cached_standard_ = 0;
};

// `±hh:mm` for an offset of minutes ("+00:00" for none).
std::string OffsetText(std::int32_t minutes);
// Writes the six characters of OffsetText at out; returns the end.
char* WriteOffset(char* out, std::int32_t minutes);

}  // namespace etcross
