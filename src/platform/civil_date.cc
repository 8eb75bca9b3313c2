/*
 * Converts between civil dates and day counts from 1970-01-01, checks dates and prints them. Both
 * conversions split time into 400-year eras of 146097 days whose years begin in March, so
 * DayNumber and the one-argument IsoDate invert each other and must keep the same constants.
 */
#include "platform/civil_date.h"

#include <string>

namespace etcross {
bool IsLeapYear(std::int64_t y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

namespace {

std::int32_t DaysInMonth(std::int32_t y, std::int32_t m) {
  static constexpr std::int32_t kDays[] = {31, 28, 31, 30, 31, 30,
                                           31, 31, 30, 31, 30, 31};
  return kDays[m - 1] + (m == 2 && IsLeapYear(y) ? 1 : 0);
}

}  // namespace

std::int64_t DayNumber(std::int32_t y, std::int32_t m, std::int32_t d) {
  // Days from the civil date, counting years from March so that the leap
  // day ends a year.
  const std::int64_t yy = static_cast<std::int64_t>(y) - (m <= 2 ? 1 : 0);
  // Integer division truncates toward zero, so a negative year is shifted first to round down: yy
  // = -1 gives era -1 and yoe 399.
  const std::int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
  const std::int64_t yoe = yy - era * 400;
  const std::int64_t mp = (m + 9) % 12;
  // With March as month 0, the fraction gives the days before the month: 31 for April (mp = 1), 61
  // for May (mp = 2).
  const std::int64_t doy = (153 * mp + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool IsValidDate(std::int32_t y, std::int32_t m, std::int32_t d) {
  // The month is tested first because DaysInMonth indexes its table with m - 1 unchecked.
  return m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

std::string IsoDate(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Leap days are taken out before dividing, so the era's last day, doe = 146096, becomes 145999 /
  // 365 = 399 and not 400.
  const std::int64_t yoe =
      (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February close the March-based year, so they belong to the next civil year.
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return IsoDate(y, m, d);
}

std::string IsoDate(std::int64_t y, std::int64_t m, std::int64_t d) {
  if (y >= 0 && y <= 9999 && m >= 0 && m <= 99 && d >= 0 && d <= 99) {
    char text[10];
    // The end pointer bounds the string, as text has no room for a terminating null.
    return std::string(text, WriteIsoDate(text, static_cast<std::int32_t>(y),
                                          static_cast<std::int32_t>(m),
                                          static_cast<std::int32_t>(d)));
  }
  std::string text = std::to_string(y);
  if (text.size() < 4) text.insert(0, 4 - text.size(), '0');
  text += m < 10 ? "-0" : "-";
  text += std::to_string(m);
  text += d < 10 ? "-0" : "-";
  text += std::to_string(d);
  return text;
}

char* WriteIsoDate(char* out, std::int32_t y, std::int32_t m, std::int32_t d) {
  const auto digit = [](std::int32_t v) { return static_cast<char>('0' + v); };
  out[0] = digit(y / 1000 % 10);
  out[1] = digit(y / 100 % 10);
  out[2] = digit(y / 10 % 10);
  out[3] = digit(y % 10);
  out[4] = '-';
  out[5] = digit(m / 10 % 10);
  out[6] = digit(m % 10);
  out[7] = '-';
  out[8] = digit(d / 10 % 10);
  out[9] = digit(d % 10);
  return out + 10;
}

}  // namespace etcross
