#include "platform/local_clock.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/join.h"

namespace etcross {
namespace {

constexpr std::int64_t kDay = 86400;

// Floor division, for instants before 1970.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// The folder of the system's time-zone database: TZDIR, as the C library
// reads it, or the system's.
std::string ZoneFolder() {
  const char* dir = std::getenv("TZDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/usr/share/zoneinfo";
}

// Whether `name` is a zone of the database: a relative name without ".."
// whose file there is a compiled zone (it starts with "TZif"). The C
// library would read an unknown name as UTC without a word.
bool IsDatabaseZone(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == ':' ||
      name.find("..") != std::string_view::npos) {
    return false;
  }
  for (const char c : name) {
    if (c <= ' ' || c > '~' || c == ',') return false;
  }
  const std::string path = Join({ZoneFolder(), "/", std::string(name)});
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char magic[4] = {};
  const bool ok = std::fread(magic, 1, 4, f) == 4 && magic[0] == 'T' &&
                  magic[1] == 'Z' && magic[2] == 'i' && magic[3] == 'f';
  std::fclose(f);
  return ok;
}

// Reads `UTC`, `UTC±hh:mm`, `UTC±hh` or `UTC±hhmm` (also `GMT`) into
// minutes; false for anything else.
bool ParseFixedOffset(std::string_view text, std::int32_t* minutes) {
  if (text.size() < 3) return false;
  const std::string_view head = text.substr(0, 3);
  if (head != "UTC" && head != "GMT") return false;
  text.remove_prefix(3);
  if (text.empty()) {
    *minutes = 0;
    return true;
  }
  const char sign = text.front();
  if (sign != '+' && sign != '-') return false;
  text.remove_prefix(1);
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::int32_t h = 0, m = 0;
  if (text.size() < 2 || !digit(text[0]) || !digit(text[1])) return false;
  h = (text[0] - '0') * 10 + (text[1] - '0');
  text.remove_prefix(2);
  if (!text.empty() && text.front() == ':') text.remove_prefix(1);
  if (!text.empty()) {
    if (text.size() != 2 || !digit(text[0]) || !digit(text[1])) return false;
    m = (text[0] - '0') * 10 + (text[1] - '0');
  }
  if (h > 14 || m > 59 || (h == 14 && m > 0)) return false;
  *minutes = (sign == '-' ? -1 : 1) * (h * 60 + m);
  return true;
}

}  // namespace

std::string LocalClock::Set(std::string_view zone) {
  cached_day_ = INT64_MIN;
  std::int32_t minutes = 0;
  if (ParseFixedOffset(zone, &minutes)) {
    fixed_ = true;
    fixed_offset_ = minutes;
    name_ = Join({"UTC", OffsetText(minutes)});
    return {};
  }
  if (!IsDatabaseZone(zone)) {
    return Join({"'", std::string(zone),
                 "' is no zone of the time-zone database (", ZoneFolder(),
                 ") and no fixed offset: give an IANA name such as "
                 "America/Los_Angeles, or UTC-08:00"});
  }
  fixed_ = false;
  name_ = std::string(zone);
  setenv("TZ", name_.c_str(), 1);
  tzset();
  return {};
}

std::int32_t LocalClock::OffsetAt(std::int64_t utc, bool* dst) const {
  if (fixed_) {
    if (dst != nullptr) *dst = false;
    return fixed_offset_;
  }
  const auto t = static_cast<std::time_t>(utc);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) {
    if (dst != nullptr) *dst = false;
    return 0;
  }
  if (dst != nullptr) *dst = tm.tm_isdst > 0;
  return static_cast<std::int32_t>(tm.tm_gmtoff / 60);
}

std::int32_t LocalClock::StandardOffsetAt(std::int64_t utc) const {
  bool dst = false;
  const std::int32_t offset = OffsetAt(utc, &dst);
  if (!dst) return offset;
  // Daylight saving time: the offset of the nearest earlier week of
  // standard time (within two years), else an hour less.
  for (std::int64_t back = 7 * kDay; back <= 730 * kDay; back += 7 * kDay) {
    bool earlier_dst = false;
    const std::int32_t earlier = OffsetAt(utc - back, &earlier_dst);
    if (!earlier_dst) return earlier;
  }
  return offset - 60;
}

bool LocalClock::UniformDay(std::int64_t day) const {
  if (day == cached_day_) return cached_uniform_;
  // The offsets two days before the day and two after it: the same, and
  // the same daylight saving, the clock keeps it all day (no zone changes
  // its clock twice within five days).
  const std::int64_t start = day * kDay;
  bool dst_before = false, dst_after = false;
  const std::int32_t before = OffsetAt(start - 2 * kDay, &dst_before);
  const std::int32_t after = OffsetAt(start + 3 * kDay, &dst_after);
  const bool was_dst = cached_dst_;
  const std::int32_t was_offset = cached_offset_;
  const std::int32_t was_standard = cached_standard_;
  const bool had = cached_day_ != INT64_MIN && cached_uniform_;
  cached_day_ = day;
  cached_uniform_ = before == after && dst_before == dst_after;
  if (!cached_uniform_) return false;
  cached_dst_ = dst_before;
  cached_offset_ = before;
  // The standard offset of daylight saving time is looked for in the
  // weeks before: once for a season, kept while its offset lasts.
  if (!dst_before) {
    cached_standard_ = before;
  } else if (had && was_dst && was_offset == before) {
    cached_standard_ = was_standard;
  } else {
    cached_standard_ = StandardOffsetAt(start - std::int64_t{before} * 60);
  }
  return true;
}

ClockReading LocalClock::Read(std::int64_t local) const {
  ClockReading r;
  if (fixed_) {
    r.utc[0] = local - std::int64_t{fixed_offset_} * 60;
    r.offset[0] = r.standard_offset[0] = fixed_offset_;
    return r;
  }
  if (UniformDay(FloorDiv(local, kDay))) {
    r.utc[0] = local - std::int64_t{cached_offset_} * 60;
    r.offset[0] = cached_offset_;
    r.standard_offset[0] = cached_standard_;
    return r;
  }
  // The offsets a day before and a day after: a local time is the instant
  // local - offset for each of them that the zone confirms. No zone
  // changes its clock twice within two days.
  const std::int32_t before = OffsetAt(local - 2 * kDay, nullptr);
  const std::int32_t after = OffsetAt(local + 2 * kDay, nullptr);
  std::int32_t n = 0;
  for (const std::int32_t offset : {before, after}) {
    if (n == 1 && offset == r.offset[0]) continue;
    const std::int64_t utc = local - std::int64_t{offset} * 60;
    if (OffsetAt(utc, nullptr) != offset) continue;
    r.utc[static_cast<std::size_t>(n)] = utc;
    r.offset[static_cast<std::size_t>(n)] = offset;
    r.standard_offset[static_cast<std::size_t>(n)] = StandardOffsetAt(utc);
    ++n;
  }
  if (n == 2 && r.utc[1] < r.utc[0]) {
    std::swap(r.utc[0], r.utc[1]);
    std::swap(r.offset[0], r.offset[1]);
    std::swap(r.standard_offset[0], r.standard_offset[1]);
  }
  r.occurs = n == 0   ? ClockReading::Occurs::kSkipped
             : n == 1 ? ClockReading::Occurs::kOnce
                      : ClockReading::Occurs::kTwice;
  return r;
}

std::int64_t LocalClock::Start(std::int64_t local) const {
  const ClockReading r = Read(local);
  if (r.occurs != ClockReading::Occurs::kSkipped) return r.utc[0];
  // Skipped: the clock went forward from the offset before it.
  return local - std::int64_t{OffsetAt(local - 2 * kDay, nullptr)} * 60;
}

std::int32_t LocalClock::HoursInDay(std::int64_t day) const {
  if (fixed_) return 24;
  const std::int64_t seconds = Start((day + 1) * kDay) - Start(day * kDay);
  return static_cast<std::int32_t>(FloorDiv(seconds + 1800, 3600));
}

char* WriteOffset(char* out, std::int32_t minutes) {
  *out++ = minutes < 0 ? '-' : '+';
  const std::int32_t m = minutes < 0 ? -minutes : minutes;
  const std::int32_t h = m / 60;
  *out++ = static_cast<char>('0' + h / 10);
  *out++ = static_cast<char>('0' + h % 10);
  *out++ = ':';
  *out++ = static_cast<char>('0' + (m % 60) / 10);
  *out++ = static_cast<char>('0' + m % 10);
  return out;
}

std::string OffsetText(std::int32_t minutes) {
  char text[6];
  WriteOffset(text, minutes);
  return {text, 6};
}

}  // namespace etcross
