// The forms in which station files write a date, given as the date
// column's unit (`date=YYYYMMDD:YYYYMMDD`), and the reading of one cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace etcross {

enum class DateFormat : std::uint8_t {
  kIsoOrUs,   // no form given: YYYY-MM-DD or M/D/YYYY, whichever the cell is
  kIso,       // YYYY-MM-DD
  kCompact,   // YYYYMMDD
  kDmySlash,  // DD/MM/YYYY
  kMdySlash,  // MM/DD/YYYY
  kDmyDot,    // DD.MM.YYYY
  kYearDoy,   // YYYYDDD, the day of the year in three digits
};

struct DateFormatInfo {
  std::string_view name;  // as written after the date column's ':'
  DateFormat format;
};

// The forms a date column may be given, in the order help lists them.
inline constexpr std::array<DateFormatInfo, 6> kDateFormats = {{
    {"YYYY-MM-DD", DateFormat::kIso},
    {"YYYYMMDD", DateFormat::kCompact},
    {"DD/MM/YYYY", DateFormat::kDmySlash},
    {"MM/DD/YYYY", DateFormat::kMdySlash},
    {"DD.MM.YYYY", DateFormat::kDmyDot},
    {"YYYYDDD", DateFormat::kYearDoy},
}};

// The form of that name; false with *error listing the forms.
bool FindDateFormat(std::string_view name, DateFormat* format,
                    std::string* error);
// The name of a form in the intake table.
std::string_view DateFormatName(DateFormat format);

// A date as written: a year, a month of 1 to 12 (or, in kYearDoy, 0 with
// the day of the year in day), a day.
struct WrittenDate {
  std::int32_t year = 0, month = 0, day = 0;
};

// Reads the date at the start of the cell in the form. What follows the
// date (a time of day after 'T' or blanks: `2020-01-01T00:00`,
// `2020-01-01 00:00:00`) is left in *time, without the separator; a cell
// with anything else after its date is no date. The date is not checked
// against the calendar here. False when the cell is not in the form.
bool ReadWrittenDate(DateFormat format, std::string_view cell,
                     WrittenDate* date, std::string_view* time);

}  // namespace etcross
