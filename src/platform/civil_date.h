// Dates of the proleptic Gregorian calendar, as people write them (the
// program's own year calendar has no century rule; these are for telling
// a real date from a mistyped one, and for printing it).
#pragma once

#include <cstdint>
#include <string>

namespace etcross {

// Whether year y has a 29 February.
bool IsLeapYear(std::int64_t y);
// Days since 1970-01-01 of y-m-d.
std::int64_t DayNumber(std::int32_t y, std::int32_t m, std::int32_t d);
// Whether y-m-d is a date: 1 <= m <= 12, 1 <= d <= the month's days.
bool IsValidDate(std::int32_t y, std::int32_t m, std::int32_t d);
// The date of a day number, as YYYY-MM-DD.
std::string IsoDate(std::int64_t day_number);
// y-m-d as YYYY-MM-DD.
std::string IsoDate(std::int64_t y, std::int64_t m, std::int64_t d);
// The same ten characters at out, for a year of 0 to 9999, a month and a
// day of 0 to 99; returns the end.
char* WriteIsoDate(char* out, std::int32_t y, std::int32_t m, std::int32_t d);

}  // namespace etcross
