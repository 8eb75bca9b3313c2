#include "input/delimited_reader.h"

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

bool NormaliseRow(const StationLayout& layout,
                  std::span<const std::string_view> cells, Observation& day,
                  RowFailure* failure) {
  auto cell = [&](Column c) -> std::string_view {
    const int k = layout.index[Index(c)];
    return k >= 0 && static_cast<std::size_t>(k) < cells.size()
               ? cells[static_cast<std::size_t>(k)]
               : std::string_view();
  };
  auto fail = [&](Column c, std::string why) {
    if (failure != nullptr) {
      failure->column = c;
      failure->text = Cut(cell(c));
      failure->why = std::move(why);
    }
    return false;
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

  // The values, each in SI or missing.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  day.missing = 0;
  std::array<double, kColumnCount> si;
  std::array<bool, kColumnCount> have{};
  for (std::size_t c = Index(Column::kTmax); c < kColumnCount; ++c) {
    si[c] = kNaN;
    if (layout.index[c] < 0) continue;
    double value;
    bool bad;
    const std::string_view text = cell(static_cast<Column>(c));
    if (ReadCell(layout, text, &value, &bad)) {
      si[c] = ToSI(layout.unit[c], value);
      // A value no float holds would be stored as infinite.
      if (std::isinf(static_cast<float>(si[c]))) {
        return fail(static_cast<Column>(c),
                    "beyond the range of a 32-bit float (about 3.4e38)");
      }
      have[c] = true;
    } else if (bad) {
      return fail(static_cast<Column>(c),
                  "neither a number nor a missing-value code (--missing "
                  "names codes)");
    }
  }
  auto put = [&day](Real32& field, Quantity q, double value, bool known) {
    field = known ? value : kNaN;
    if (!known) day.missing = static_cast<QuantitySet>(day.missing | Bit(q));
  };
  put(day.TMAX, Quantity::kTMAX, si[Index(Column::kTmax)],
      have[Index(Column::kTmax)]);
  put(day.TMIN, Quantity::kTMIN, si[Index(Column::kTmin)],
      have[Index(Column::kTmin)]);
  put(day.RS, Quantity::kRS, si[Index(Column::kRs)], have[Index(Column::kRs)]);
  put(day.WD, Quantity::kWD, si[Index(Column::kWind)],
      have[Index(Column::kWind)]);
  put(day.RF, Quantity::kRF, si[Index(Column::kRain)],
      have[Index(Column::kRain)]);
  put(day.RHMAX, Quantity::kRHMAX, si[Index(Column::kRhmax)],
      have[Index(Column::kRhmax)]);
  put(day.RHMIN, Quantity::kRHMIN, si[Index(Column::kRhmin)],
      have[Index(Column::kRhmin)]);
  // The humidity form chosen, converted by the standardized method's
  // equations from the stored (rounded) temperatures and humidities.
  bool ea_known = false;
  Real32 ea;
  switch (static_cast<Humidity>(layout.humidity)) {
    case Humidity::kEa:
      ea_known = have[Index(Column::kEa)];
      ea = si[Index(Column::kEa)];
      break;
    case Humidity::kTdew:
      ea_known = have[Index(Column::kTdew)];
      ea = VapourPressureFromDewPoint(si[Index(Column::kTdew)]);
      break;
    case Humidity::kRhExtremes:
      ea_known = have[Index(Column::kRhmax)] && have[Index(Column::kRhmin)] &&
                 have[Index(Column::kTmax)] && have[Index(Column::kTmin)];
      ea = VapourPressureFromRhExtremes(day.TMAX, day.TMIN, day.RHMAX,
                                        day.RHMIN);
      break;
    case Humidity::kRhMean: {
      ea_known = have[Index(Column::kRhmean)] && have[Index(Column::kTmax)] &&
                 have[Index(Column::kTmin)];
      const Real32 rhmean = si[Index(Column::kRhmean)];
      ea = VapourPressureFromRhMean(day.TMAX, day.TMIN, rhmean);
      break;
    }
  }
  put(day.EDPT, Quantity::kEDPT, ea, ea_known);
  return true;
}

std::string DelimitedReader::ReadHeader(LineSource& src,
                                        const ColumnChoice& choice) {
  std::string_view line;
  previous_decimals_ = -1;
  previous_empty_ = true;
  if (!src.NextLine(&line)) return "the file is empty";
  if (src.truncated()) {
    return Join({"the header row is longer than ",
                 std::to_string(LineSource::kMaxLine), " bytes"});
  }
  line = WithoutByteOrderMark(line);
  delimiter_ = FindDelimiter(line);
  if (delimiter_ == '\0' || !SplitCells(line, delimiter_, cells_, scratch_)) {
    return "the first line is not a header row";
  }
  header_.assign(cells_.begin(), cells_.end());
  const std::vector<std::string_view> names(header_.begin(), header_.end());
  return ResolveLayout(choice, names, layout_);
}

ReadOutcome DelimitedReader::Next(LineSource& src, Observation& day,
                                  RowFailure* failure) {
  std::string_view line;
  do {
    if (!src.NextLine(&line)) return ReadOutcome::kEndOfFile;
  } while (line.find_first_not_of(" \t") == std::string_view::npos);
  auto refuse_row = [&](std::string why) {
    if (failure != nullptr) {
      failure->column = Column::kDate;
      failure->text = Cut(line);
      failure->why = std::move(why);
      failure->whole_row = true;
    }
    return ReadOutcome::kUnreadable;
  };
  // A longer row comes cut: its cells after the cut would be lost, and the
  // cell at the cut read short.
  if (src.truncated()) {
    return refuse_row(
        Join({"the row is longer than ", std::to_string(LineSource::kMaxLine),
              " bytes; it was not used"}));
  }
  if (!SplitCells(line, delimiter_, cells_, scratch_)) {
    return refuse_row("a quote is not closed on the line");
  }
  if (src.unterminated()) {
    if (std::string why = CutLastRow(); !why.empty()) {
      return refuse_row(std::move(why));
    }
  }
  const std::string_view last =
      cells_.empty() ? std::string_view() : Trimmed(cells_.back());
  const std::size_t point = last.find('.');
  previous_decimals_ = point == std::string_view::npos
                           ? -1
                           : static_cast<int>(last.size() - point - 1);
  previous_empty_ = last.empty();
  return NormaliseRow(layout_, cells_, day, failure) ? ReadOutcome::kDone
                                                     : ReadOutcome::kUnreadable;
}

std::string DelimitedReader::CutLastRow() const {
  // A download or a copy that stopped mid-row leaves a last row without
  // its line feed, shorter than the rows before: fewer cells, or a last
  // cell with fewer digits after its point (4.9 arrived as 4) or none.
  constexpr std::string_view kCut =
      "; the file seems cut in this row (give the row its line end if it "
      "is whole)";
  if (cells_.size() < header_.size()) {
    return Join({"the last row ends the file without a line end and has ",
                 std::to_string(cells_.size()), " of the header's ",
                 std::to_string(header_.size()), " cells", kCut});
  }
  const std::string_view last = Trimmed(cells_.back());
  const std::size_t point = last.find('.');
  const int decimals = point == std::string_view::npos
                           ? -1
                           : static_cast<int>(last.size() - point - 1);
  if ((last.empty() && !previous_empty_) ||
      (!last.empty() && decimals < previous_decimals_)) {
    return Join(
        {"the last row ends the file without a line end and its "
         "last cell '",
         Cut(last), "' has fewer digits than the row before's", kCut});
  }
  return {};
}

std::string_view DelimitedReader::HeaderOf(Column c) const {
  const int k = layout_.index[Index(c)];
  return k >= 0 ? std::string_view(header_[static_cast<std::size_t>(k)])
                : std::string_view();
}

}  // namespace etcross
