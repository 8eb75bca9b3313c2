/*
 * Matches a date cell by consuming it from the front: small helpers take a run of digits or one
 * separator off a shared view and pass on what is left. ReadDate chains them in the order the form
 * sets, and ReadWrittenDate then judges the remainder as a time. Two lookups over kDateFormats
 * turn a form's name into its value and back.
 */
#include "input/dates.h"

#include "platform/join.h"

namespace etcross {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number of `min` to `max` digits at the start of text, taken off.
bool TakeNumber(std::string_view& text, std::size_t min, std::size_t max,
                std::int32_t* value) {
  std::size_t n = 0;
  std::int32_t v = 0;
  while (n < text.size() && n < max && IsDigit(text[n])) {
    v = v * 10 + (text[n] - '0');
    ++n;
  }
  // A digit left over after max fails the number, so with max 4 `20200` is refused, not read as
  // 2020. Failure leaves text and *value untouched.
  if (n < min || (n < text.size() && IsDigit(text[n]))) return false;
  text.remove_prefix(n);
  *value = v;
  return true;
}

bool TakeChar(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// Three numbers with a separator between them, in the order given.
bool TakeThree(std::string_view& text, char separator, std::int32_t* a,
               std::size_t a_max, std::int32_t* b, std::size_t b_max,
               std::int32_t* c, std::size_t c_max) {
  return TakeNumber(text, 1, a_max, a) && TakeChar(text, separator) &&
         TakeNumber(text, 1, b_max, b) && TakeChar(text, separator) &&
         TakeNumber(text, 1, c_max, c);
}

bool ReadDate(DateFormat format, std::string_view& text, WrittenDate* d) {
  switch (format) {
    case DateFormat::kIsoOrUs:
      // Most cells are ISO, their fifth character the first '-'.
      if (text.size() > 4 && text[4] == '-') {
        return ReadDate(DateFormat::kIso, text, d);
      }
      // find gives npos, the largest value, for an absent separator, so the one present wins:
      // `1/5/2020` compares npos with 1 and reads as M/D/YYYY.
      return text.find('-') < text.find('/')
                 ? ReadDate(DateFormat::kIso, text, d)
                 : ReadDate(DateFormat::kMdySlash, text, d);
    case DateFormat::kIso:
      return TakeThree(text, '-', &d->year, 4, &d->month, 2, &d->day, 2);
    case DateFormat::kCompact:
      // The year field first holds all eight digits, so it is reduced last: 20240315 gives month
      // 202403 % 100 = 3, day 15, then year 2024.
      return TakeNumber(text, 8, 8, &d->year) &&
             (d->month = d->year / 100 % 100, d->day = d->year % 100,
              d->year /= 10000, true);
    case DateFormat::kDmySlash:
      return TakeThree(text, '/', &d->day, 2, &d->month, 2, &d->year, 4);
    case DateFormat::kMdySlash:
      return TakeThree(text, '/', &d->month, 2, &d->day, 2, &d->year, 4);
    case DateFormat::kDmyDot:
      return TakeThree(text, '.', &d->day, 2, &d->month, 2, &d->year, 4);
    case DateFormat::kYearDoy:
      // 2024060 splits into day 60 and year 2024.
      return TakeNumber(text, 7, 7, &d->year) &&
             (d->month = 0, d->day = d->year % 1000, d->year /= 1000, true);
  }
  return false;
}

}  // namespace

bool FindDateFormat(std::string_view name, DateFormat* format,
                    std::string* error) {
  std::string known;
  for (const DateFormatInfo& f : kDateFormats) {
    if (f.name == name) {
      *format = f.format;
      return true;
    }
    if (!known.empty()) known += ", ";
    known += f.name;
  }
  *error = Join({"unknown date form '", name, "' (known: ", known, ")"});
  return false;
}

std::string_view DateFormatName(DateFormat format) {
  for (const DateFormatInfo& f : kDateFormats) {
    if (f.format == format) return f.name;
  }
  // kIsoOrUs has no entry in kDateFormats and ends here.
  return "YYYY-MM-DD or M/D/YYYY";
}

bool ReadWrittenDate(DateFormat format, std::string_view cell,
                     WrittenDate* date, std::string_view* time) {
  std::string_view text = cell;
  // On failure *date may be partly filled and *time is not set.
  if (!ReadDate(format, text, date)) return false;
  if (!text.empty()) {
    if (text.front() != 'T' && text.front() != ' ') return false;
    // A whole run of separators goes, so a cell ending in `T` leaves an empty time, as a bare date
    // does.
    while (!text.empty() && (text.front() == 'T' || text.front() == ' ')) {
      text.remove_prefix(1);
    }
  }
  *time = text;
  return true;
}

}  // namespace etcross
