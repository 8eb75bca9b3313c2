#include "input/delimited_row.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "input/delimited_text.h"
#include "input/humidity.h"
#include "platform/civil_date.h"
#include "platform/join.h"

namespace etcross {
namespace {

constexpr std::size_t Index(Column c) { return static_cast<std::size_t>(c); }

// A cell without the blanks around it.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

bool ParseWhole(std::string_view text, std::int32_t* value) {
  const auto res =
      std::from_chars(text.data(), text.data() + text.size(), *value);
  return !text.empty() && res.ec == std::errc() &&
         res.ptr == text.data() + text.size();
}

// The day of the year of y-m-d.
std::int32_t DayOfYear(std::int32_t y, std::int32_t m, std::int32_t d) {
  return static_cast<std::int32_t>(DayNumber(y, m, d) - DayNumber(y, 1, 1)) + 1;
}

// Month and day of day `doy` of year y; false when the year has no such day.
bool MonthDay(std::int32_t y, std::int32_t doy, Observation& day) {
  if (doy < 1 || doy > (IsLeapYear(y) ? 366 : 365)) return false;
  std::int32_t m = 12;
  while (DayOfYear(y, m, 1) > doy) --m;
  day.M = m;
  day.DAY = doy - DayOfYear(y, m, 1) + 1;
  return true;
}

// The date cell in the layout's form into the day's year, month and day.
bool ParseDate(DateFormat format, std::string_view text, Observation& day) {
  WrittenDate date;
  std::string_view time;
  if (!ReadWrittenDate(format, text, &date, &time)) return false;
  day.YEAR = date.year;
  if (format == DateFormat::kYearDoy) return MonthDay(date.year, date.day, day);
  day.M = date.month;
  day.DAY = date.day;
  return true;
}

std::string Cut(std::string_view text) {
  return std::string(text.substr(0, 40));
}

// The cell's value; false when it is missing (NaN stored) and, in *bad,
// whether it is neither a number nor a missing-value code.
bool ReadCell(const StationLayout& layout, std::string_view cell, double* value,
              bool* bad) {
  *bad = false;
  if (cell.empty()) return false;
  std::string_view number = cell;
  if (number.front() == '+') number.remove_prefix(1);
  const auto res =
      std::from_chars(number.data(), number.data() + number.size(), *value);
  if (res.ec == std::errc() && res.ptr == number.data() + number.size()) {
    if (std::isnan(*value)) return false;
    if (std::isinf(*value)) {
      *bad = true;
      return false;
    }
    for (double code : layout.missing_numbers) {
      if (*value == code) return false;
    }
    return true;
  }
  if (SameIgnoringCase(cell, "NA") || SameIgnoringCase(cell, "N/A")) {
    return false;
  }
  for (const std::string& code : layout.missing_text) {
    if (cell == code) return false;
  }
  *bad = true;
  return false;
}

}  // namespace

namespace {

// The cell of column c in the row; empty when the row has none.
std::string_view CellOf(const StationLayout& layout,
                        std::span<const std::string_view> cells, Column c) {
  const int k = layout.index[Index(c)];
  return k >= 0 && static_cast<std::size_t>(k) < cells.size()
             ? cells[static_cast<std::size_t>(k)]
             : std::string_view();
}

// Fills failure for column c of the row; returns false.
bool Fail(const StationLayout& layout, std::span<const std::string_view> cells,
          RowFailure* failure, Column c, std::string why) {
  if (failure != nullptr) {
    failure->column = c;
    failure->text = Cut(CellOf(layout, cells, c));
    failure->why = std::move(why);
  }
  return false;
}

// The row's date into the day's YEAR, M, DAY and DOY.
bool ReadRowDate(const StationLayout& layout,
                 std::span<const std::string_view> cells, Observation& day,
                 RowFailure* failure) {
  auto cell = [&](Column c) { return CellOf(layout, cells, c); };
  auto fail = [&](Column c, std::string why) {
    return Fail(layout, cells, failure, c, std::move(why));
  };
  // The date.
  switch (layout.date) {
    case DateForm::kDateColumn:
      if (!ParseDate(layout.date_format, cell(Column::kDate), day)) {
        return fail(
            Column::kDate,
            Join({"not a date (", DateFormatName(layout.date_format), ")"}));
      }
      break;
    case DateForm::kYearMonthDay:
      if (!ParseWhole(cell(Column::kYear), &day.YEAR)) {
        return fail(Column::kYear, "not a year");
      }
      if (!ParseWhole(cell(Column::kMonth), &day.M)) {
        return fail(Column::kMonth, "not a month");
      }
      if (!ParseWhole(cell(Column::kDay), &day.DAY)) {
        return fail(Column::kDay, "not a day of the month");
      }
      break;
    case DateForm::kYearDoy: {
      if (!ParseWhole(cell(Column::kYear), &day.YEAR)) {
        return fail(Column::kYear, "not a year");
      }
      std::int32_t doy = 0;
      if (!ParseWhole(cell(Column::kDoy), &doy) ||
          !MonthDay(day.YEAR, doy, day)) {
        return fail(Column::kDoy, "not a day of the year");
      }
      break;
    }
  }
  if (!IsValidDate(day.YEAR, day.M, day.DAY)) {
    return fail(
        layout.date == DateForm::kDateColumn ? Column::kDate : Column::kDay,
        "not a date of the calendar");
  }
  day.DOY = DayOfYear(day.YEAR, day.M, day.DAY);
  return true;
}

// The actual vapour pressure of the humidity form chosen, by the
// standardized method's equations from the stored (rounded) temperatures
// and humidities; false when an input of the form is missing.
bool VapourPressure(const StationLayout& layout,
                    const std::array<double, kColumnCount>& si,
                    const std::array<bool, kColumnCount>& have,
                    const Observation& day, Real32* ea) {
  const bool temperatures =
      have[Index(Column::kTmax)] && have[Index(Column::kTmin)];
  switch (static_cast<Humidity>(layout.humidity)) {
    case Humidity::kEa:
      *ea = si[Index(Column::kEa)];
      return have[Index(Column::kEa)];
    case Humidity::kTdew:
      *ea = VapourPressureFromDewPoint(si[Index(Column::kTdew)]);
      return have[Index(Column::kTdew)];
    case Humidity::kRhExtremes:
      *ea = VapourPressureFromRhExtremes(day.TMAX, day.TMIN, day.RHMAX,
                                         day.RHMIN);
      return have[Index(Column::kRhmax)] && have[Index(Column::kRhmin)] &&
             temperatures;
    case Humidity::kRhMean: {
      const Real32 rhmean = si[Index(Column::kRhmean)];
      *ea = VapourPressureFromRhMean(day.TMAX, day.TMIN, rhmean);
      return have[Index(Column::kRhmean)] && temperatures;
    }
    case Humidity::kTmin:
      *ea = VapourPressureFromDewPoint(day.TMIN);
      return have[Index(Column::kTmin)];
  }
  return false;
}

// The hour of an hourly row: an hour column's label (H, or HHMM with
// MM 00, as 1300; 0 to 23 starting the hour, 1 to 24 ending it), or the
// time of day after a date column's date (HH:MM[:SS], then `Z` or an
// offset `+hh:mm`). Returns why it cannot be read, or an empty string.
std::string ReadRowTime(const StationLayout& layout, std::string_view hour,
                        std::string_view date_cell, RowTime* time) {
  *time = RowTime();
  if (layout.index[Index(Column::kHour)] >= 0) {
    std::int32_t h = 0;
    hour = Trimmed(hour);
    if (!ParseWhole(hour, &h)) {
      const std::size_t colon = hour.find(':');
      std::int32_t m = -1;
      if (colon == std::string_view::npos ||
          !ParseWhole(hour.substr(0, colon), &h) ||
          !ParseWhole(hour.substr(colon + 1), &m) || m != 0) {
        return "not an hour";
      }
    } else if (h >= 100) {
      if (h % 100 != 0) return "not a whole hour";
      h /= 100;
    }
    const std::int32_t low = layout.hour_ending ? 1 : 0;
    if (h < low || h > low + 23) {
      return layout.hour_ending
                 ? "an hour ending the period is 1 to 24 (--hour-ending)"
                 : "an hour starting the period is 0 to 23 (labels 1 to 24 "
                   "ending it: --hour-ending)";
    }
    time->minute = (h - low) * 60;
    return {};
  }
  WrittenDate date;
  std::string_view text;
  if (!ReadWrittenDate(layout.date_format, Trimmed(date_cell), &date, &text) ||
      text.size() < 5 || text[2] != ':') {
    return "not a date and time (YYYY-MM-DD HH:MM or YYYY-MM-DDTHH:MM)";
  }
  std::int32_t h = 0, m = 0;
  if (!ParseWhole(text.substr(0, 2), &h) ||
      !ParseWhole(text.substr(3, 2), &m) || h > 23 || m != 0) {
    return "not the start of a whole hour (HH:00)";
  }
  text.remove_prefix(5);
  if (text.size() >= 3 && text[0] == ':') text.remove_prefix(3);
  // A time that ends its hour (--hour-ending) is an hour after its start.
  time->minute = (h - (layout.hour_ending ? 1 : 0)) * 60;
  if (text.empty()) return {};
  time->has_offset = true;
  if (text == "Z") return {};
  std::int32_t oh = 0, om = 0;
  if ((text[0] != '+' && text[0] != '-') || text.size() != 6 ||
      text[3] != ':' || !ParseWhole(text.substr(1, 2), &oh) ||
      !ParseWhole(text.substr(4, 2), &om) || oh > 14 || om > 59) {
    return "the time's offset is not Z or +hh:mm";
  }
  time->offset = (text[0] == '-' ? -1 : 1) * (oh * 60 + om);
  return {};
}

}  // namespace

namespace {

// The row's value cells, each in SI into si and have, or missing; one
// outside its bounds is missing too, marked in outside and kept in the
// tally. False, with failure filled, at a cell that cannot be read.
bool ReadValues(const StationLayout& layout,
                std::span<const std::string_view> cells, RowFailure* failure,
                RowTally* tally, std::array<double, kColumnCount>& si,
                std::array<bool, kColumnCount>& have,
                std::array<bool, kColumnCount>& outside) {
  if (tally != nullptr) tally->out_of_bounds.clear();
  for (std::size_t v = 0; v < layout.value_count; ++v) {
    const std::size_t c = layout.values[v];
    double value;
    bool bad;
    const auto column = static_cast<Column>(c);
    const std::string_view text = CellOf(layout, cells, column);
    if (ReadCell(layout, text, &value, &bad)) {
      double converted = ToSI(layout.unit[c], value);
      double high = kColumns[c].max;
      // An hourly file's radiation is the hour's: a rate (W/m2) over 24
      // hours, and within an hour's bounds (no hour receives more than the
      // solar constant's 4.92 MJ/m2).
      if (layout.hourly && column == Column::kRs) {
        if (layout.rs_rate) converted = converted / 24;
        high = kHourlyRsMax;
      }
      const bool inside = converted >= kColumns[c].min && converted <= high;
      // A value no float holds would be stored as infinite.
      if (!inside && std::isinf(static_cast<float>(converted))) {
        return Fail(layout, cells, failure, column,
                    "beyond the range of a 32-bit float (about 3.4e38)");
      }
      if (!inside) {
        if (tally != nullptr) {
          tally->out_of_bounds.push_back({column, Cut(text), converted});
        }
        outside[c] = true;
        continue;
      }
      si[c] = converted;
      have[c] = true;
    } else if (bad) {
      return Fail(layout, cells, failure, column,
                  "neither a number nor a missing-value code (--missing "
                  "names codes)");
    }
  }
  return true;
}

}  // namespace

bool NormaliseRow(const StationLayout& layout,
                  std::span<const std::string_view> cells, Observation& day,
                  RowFailure* failure, RowTally* tally, RowTime* time) {
  if (!ReadRowDate(layout, cells, day, failure)) return false;
  if (layout.hourly) {
    RowTime scratch;
    std::string why = ReadRowTime(layout, CellOf(layout, cells, Column::kHour),
                                  CellOf(layout, cells, Column::kDate),
                                  time != nullptr ? time : &scratch);
    if (!why.empty()) {
      return Fail(layout, cells, failure,
                  layout.index[Index(Column::kHour)] >= 0 ? Column::kHour
                                                          : Column::kDate,
                  std::move(why));
    }
  }
  // The values, each in SI or missing; one outside its bounds is missing.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  day.missing = 0;
  std::array<double, kColumnCount> si;
  si.fill(kNaN);
  std::array<bool, kColumnCount> have{};
  std::array<bool, kColumnCount> outside{};
  if (!ReadValues(layout, cells, failure, tally, si, have, outside)) {
    return false;
  }
  // The intake counts the values as converted, before an hourly row's
  // are made the hour's.
  if (tally != nullptr && tally->intake != nullptr) {
    for (std::size_t v = 0; v < layout.value_count; ++v) {
      const std::size_t c = layout.values[v];
      if (outside[c]) continue;
      if (have[c]) {
        tally->intake->CountValue(static_cast<Column>(c), si[c]);
      } else {
        tally->intake->CountMissing(static_cast<Column>(c));
      }
    }
  }
  if (layout.hourly) {
    // The hour's one temperature stands for both extremes (what the
    // humidity forms read).
    for (Column c : {Column::kTmax, Column::kTmin}) {
      si[Index(c)] = si[Index(Column::kTmean)];
      have[Index(c)] = have[Index(Column::kTmean)];
    }
  }
  auto put = [&](Real32& field, Quantity q, Column c) {
    field = si[Index(c)];
    if (!have[Index(c)]) {
      day.missing = static_cast<QuantitySet>(day.missing | Bit(q));
    }
  };
  put(day.TMAX, Quantity::kTMAX, Column::kTmax);
  put(day.TMIN, Quantity::kTMIN, Column::kTmin);
  put(day.RS, Quantity::kRS, Column::kRs);
  put(day.WD, Quantity::kWD, Column::kWind);
  put(day.RF, Quantity::kRF, Column::kRain);
  put(day.RHMAX, Quantity::kRHMAX, Column::kRhmax);
  put(day.RHMIN, Quantity::kRHMIN, Column::kRhmin);
  day.PUBLISHED_ETO = si[Index(Column::kPublishedEto)];
  day.PUBLISHED_ETR = si[Index(Column::kPublishedEtr)];
  Real32 ea;
  const bool ea_known = VapourPressure(layout, si, have, day, &ea);
  day.EDPT = ea_known ? static_cast<double>(ea) : kNaN;
  if (!ea_known) {
    day.missing = static_cast<QuantitySet>(day.missing | Bit(Quantity::kEDPT));
  }
  return true;
}

std::string CutCell(std::string_view text) { return Cut(text); }

}  // namespace etcross
