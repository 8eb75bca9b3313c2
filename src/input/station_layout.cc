/*
 * Turns the rows of a delimited station file into observations in SI units. Column entries,
 * missing-value codes and description files are first gathered into a ColumnChoice; ResolveLayout
 * then matches that choice against the header row and fixes, for each quantity, its column index
 * and unit, along with the date form and the humidity form. DelimitedReader::ReadHeader does this
 * once and must succeed before Next, which splits each row and hands it to NormaliseRow with the
 * stored layout. The functions that return a string report an error with it, and an empty string
 * means success.
 */
#include "input/station_layout.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "input/delimited.h"
#include "platform/civil_date.h"
#include "platform/join.h"

namespace etcross {
namespace {

constexpr std::size_t Index(Column c) { return static_cast<std::size_t>(c); }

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

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (Lower(a[k]) != Lower(b[k])) return false;
  }
  return true;
}

// Whether a header cell is one of the '|'-separated names.
bool Recognised(std::string_view cell, std::string_view names) {
  // When no bar is left, substr takes the whole remainder, so the last name is compared before the
  // loop ends. An empty name in the list matches an empty cell.
  for (;;) {
    const std::size_t bar = names.find('|');
    if (SameIgnoringCase(cell, names.substr(0, bar))) return true;
    if (bar == std::string_view::npos) return false;
    names.remove_prefix(bar + 1);
  }
}

// The match is exact, case included, unlike the match of header cells. Returns -1 when no column
// has the name.
int FindColumnName(std::string_view name) {
  for (std::size_t k = 0; k < kColumns.size(); ++k) {
    if (kColumns[k].name == name) return static_cast<int>(k);
  }
  return -1;
}

std::string ColumnNames() {
  std::string names;
  for (const ColumnInfo& c : kColumns) {
    if (!names.empty()) names += ", ";
    names += c.name;
  }
  return names;
}

// One entry NAME[=HEADER][:UNIT] or humidity=FORM.
std::string ParseEntry(std::string_view entry, ColumnChoice& choice) {
  // Returns an error text, or an empty string when the entry was taken or was blank. On an error
  // the choice may already hold part of the entry, such as its header.
  entry = Trimmed(entry);
  if (entry.empty()) return {};
  const std::size_t eq = entry.find('=');
  std::string_view name = Trimmed(entry.substr(0, eq));
  std::string_view rest =
      eq == std::string_view::npos ? std::string_view() : entry.substr(eq + 1);
  std::string_view unit_name;
  bool has_unit = false;
  if (eq == std::string_view::npos) {
    const std::size_t colon = name.find(':');
    if (colon != std::string_view::npos) {
      unit_name = Trimmed(name.substr(colon + 1));
      name = Trimmed(name.substr(0, colon));
      has_unit = true;
    }
  } else {
    // The last colon splits off the unit, so a header may hold colons itself when a unit follows:
    // tdew=Dew: mean:UNIT gives the header "Dew: mean" and the unit UNIT.
    const std::size_t colon = rest.rfind(':');
    if (colon != std::string_view::npos) {
      unit_name = Trimmed(rest.substr(colon + 1));
      rest = rest.substr(0, colon);
      has_unit = true;
    }
  }
  if (name == "humidity") {
    for (std::size_t k = 0; k < kHumidityForms.size(); ++k) {
      if (kHumidityForms[k].name == Trimmed(rest)) {
        choice.humidity = static_cast<int>(k);
        return {};
      }
    }
    return Join({"unknown humidity form '", Trimmed(rest),
                 "' (known: ea, tdew, rh, rhmean)"});
  }
  const int column = FindColumnName(name);
  if (column < 0) {
    return Join({"unknown quantity '", name, "' (known: ", ColumnNames(),
                 ", humidity)"});
  }
  const ColumnInfo& info = kColumns[static_cast<std::size_t>(column)];
  // An entry replaces only the parts it states. After tdew=Dew, a later tdew:UNIT sets the unit
  // and keeps the header Dew, so choices can be laid one over another.
  ColumnChoice::Entry& e = choice.entries[static_cast<std::size_t>(column)];
  if (eq != std::string_view::npos) {
    e.header = std::string(Trimmed(rest));
    e.named = true;
  }
  if (has_unit) {
    if (info.dated) {
      return Join({"the ", name, " column takes no unit"});
    }
    std::string error;
    e.unit = FindUnit(info.measure, unit_name, &error);
    if (e.unit == nullptr) return Join({name, ": ", error});
  }
  return {};
}

// The whole text must be one integer: "07" gives 7, while "7x", " 7", "+7", an empty text and a
// number too large for 32 bits all fail. *value may have changed even on failure.
bool ParseWhole(std::string_view text, std::int32_t* value) {
  const auto res =
      std::from_chars(text.data(), text.data() + text.size(), *value);
  return !text.empty() && res.ec == std::errc() &&
         res.ptr == text.data() + text.size();
}

// YYYY-MM-DD or M/D/YYYY.
bool ParseDate(std::string_view text, Observation& day) {
  // Only the shape is checked here; NormaliseRow checks the calendar afterwards.
  // "2024-07-05T12:00" has dashes at 4 and 7, leaving "05T12:00", which is cut at the T to give
  // day 5. On failure some of the fields may already be set.
  const std::size_t dash = text.find('-');
  if (dash != std::string_view::npos) {
    const std::size_t dash2 = text.find('-', dash + 1);
    if (dash2 == std::string_view::npos) return false;
    std::string_view d = text.substr(dash2 + 1);
    // A time of day after the date is allowed and ignored.
    const std::size_t t = d.find_first_of("T ");
    if (t != std::string_view::npos) d = d.substr(0, t);
    return ParseWhole(text.substr(0, dash), &day.YEAR) &&
           ParseWhole(text.substr(dash + 1, dash2 - dash - 1), &day.M) &&
           ParseWhole(d, &day.DAY);
  }
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return false;
  const std::size_t slash2 = text.find('/', slash + 1);
  if (slash2 == std::string_view::npos) return false;
  std::string_view y = text.substr(slash2 + 1);
  const std::size_t t = y.find(' ');
  if (t != std::string_view::npos) y = y.substr(0, t);
  return ParseWhole(text.substr(0, slash), &day.M) &&
         ParseWhole(text.substr(slash + 1, slash2 - slash - 1), &day.DAY) &&
         ParseWhole(y, &day.YEAR);
}

// The day of the year of y-m-d.
std::int32_t DayOfYear(std::int32_t y, std::int32_t m, std::int32_t d) {
  // Counting from 1 January of the same year takes care of leap years: 1 March is day 60 in 2023
  // and day 61 in 2024.
  return static_cast<std::int32_t>(DayNumber(y, m, d) - DayNumber(y, 1, 1)) + 1;
}

// Month and day of day `doy` of year y; false when the year has no such day.
bool MonthDay(std::int32_t y, std::int32_t doy, Observation& day) {
  if (doy < 1 || doy > (IsLeapYear(y) ? 366 : 365)) return false;
  // Walks back from December to the last month that starts on or before doy. Day 60 of 2024 passes
  // March, which starts on day 61, and stops at February, which starts on day 32: 60 - 32 + 1 =
  // 29. The range check above guarantees a stop at January at the latest.
  std::int32_t m = 12;
  while (DayOfYear(y, m, 1) > doy) --m;
  day.M = m;
  day.DAY = doy - DayOfYear(y, m, 1) + 1;
  return true;
}

// Keeps what a failure message quotes to at most 40 bytes, however long the cell or line is.
std::string Cut(std::string_view text) {
  return std::string(text.substr(0, 40));
}

// The cell's value; false when it is missing (NaN stored) and, in *bad,
// whether it is neither a number nor a missing-value code.
bool ReadCell(const StationLayout& layout, std::string_view cell, double* value,
              bool* bad) {
  *bad = false;
  // This return leaves *value unwritten, so a caller must rely on the result and not on the value.
  // NormaliseRow fills its own array with NaN beforehand for this reason.
  if (cell.empty()) return false;
  std::string_view number = cell;
  // std::from_chars takes a leading minus but not a plus, so "+3.5" would otherwise be refused.
  if (number.front() == '+') number.remove_prefix(1);
  const auto res =
      std::from_chars(number.data(), number.data() + number.size(), *value);
  if (res.ec == std::errc() && res.ptr == number.data() + number.size()) {
    // std::from_chars also reads the words nan and inf. The first counts as a missing value, the
    // second as a bad cell; a number too large for a double fails the test above and ends as bad
    // too, unless it is a listed code.
    if (std::isnan(*value)) return false;
    if (std::isinf(*value)) {
      *bad = true;
      return false;
    }
    // Codes are compared as numbers and before any unit conversion, so the code -999 also catches
    // a cell written -999.0.
    for (double code : layout.missing_numbers) {
      if (*value == code) return false;
    }
    return true;
  }
  if (SameIgnoringCase(cell, "NA") || SameIgnoringCase(cell, "N/A")) {
    return false;
  }
  // Unlike NA and N/A, the listed codes must match the cell exactly, case included.
  for (const std::string& code : layout.missing_text) {
    if (cell == code) return false;
  }
  *bad = true;
  return false;
}

}  // namespace

// Stops at the first error, with the entries before it already applied. Blank entries are passed
// over, so a trailing comma does no harm. Since commas separate entries, a header that holds one
// can only be named in a description file, where each entry has its own line.
std::string ParseColumnEntries(std::string_view text, ColumnChoice& choice) {
  for (;;) {
    const std::size_t comma = text.find(',');
    std::string error = ParseEntry(text.substr(0, comma), choice);
    if (!error.empty()) return error;
    if (comma == std::string_view::npos) return {};
    text.remove_prefix(comma + 1);
  }
}

// Codes are added to those already in the choice, so repeated calls gather them; blank ones are
// dropped.
void ParseMissingCodes(std::string_view text, ColumnChoice& choice) {
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view code = Trimmed(text.substr(0, comma));
    if (!code.empty()) choice.missing.emplace_back(code);
    if (comma == std::string_view::npos) return;
    text.remove_prefix(comma + 1);
  }
}

std::string ParseDescription(std::string_view text, ColumnChoice& choice,
                             std::int64_t* error_line) {
  std::int64_t line_number = 0;
  while (!text.empty()) {
    // Blank lines and comment lines are counted too, so the number reported is the line's place in
    // the file.
    ++line_number;
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    // A '#' starts a comment wherever it stands on the line, even within a header name.
    const std::size_t hash = line.find('#');
    line = Trimmed(line.substr(0, hash));
    if (line.empty()) continue;
    const std::size_t eq = line.find('=');
    std::string error;
    // Missing codes are picked out before ParseEntry, which has no case for them. A line such as
    // missing = -999, M adds two codes.
    if (eq != std::string_view::npos &&
        Trimmed(line.substr(0, eq)) == "missing") {
      ParseMissingCodes(line.substr(eq + 1), choice);
    } else {
      error = ParseEntry(line, choice);
    }
    if (!error.empty()) {
      *error_line = line_number;
      return error;
    }
  }
  return {};
}

// Fills layout step by step, so after an error it is only partly set and must not be used to read
// rows.
std::string ResolveLayout(const ColumnChoice& choice,
                          std::span<const std::string_view> header,
                          StationLayout& layout) {
  layout.index.fill(-1);
  for (std::size_t c = 0; c < kColumnCount; ++c) {
    const ColumnChoice::Entry& e = choice.entries[c];
    layout.unit[c] = e.unit;
    if (layout.unit[c] == nullptr && !kColumns[c].dated) {
      // The measure's SI unit: the first of its units in the table.
      for (const Unit& u : kUnits) {
        if (u.measure == kColumns[c].measure) {
          layout.unit[c] = &u;
          break;
        }
      }
    }
    int found = -1;
    for (std::size_t k = 0; k < header.size(); ++k) {
      const std::string_view cell = Trimmed(header[k]);
      const bool match = e.named
                             ? SameIgnoringCase(cell, e.header)
                             : Recognised(cell, kColumns[c].headers) &&
                                   // An empty header cell is a date only first.
                                   (!cell.empty() || k == 0);
      if (!match) continue;
      // A second match is refused rather than settled by position, since either column could be
      // the one meant.
      if (found >= 0) {
        return Join({"two columns could be ", kColumns[c].name, ": '",
                     Trimmed(header[static_cast<std::size_t>(found)]),
                     "' and '", cell, "'; name one with --columns ",
                     kColumns[c].name, "=HEADER"});
      }
      found = static_cast<int>(k);
    }
    // Only a header the user named must exist. A quantity that was merely looked for keeps -1, and
    // the checks below decide whether the file can do without it.
    if (e.named && found < 0) {
      return Join(
          {"no column '", e.header, "' in the header for ", kColumns[c].name});
    }
    layout.index[c] = found;
  }
  // A column is read for one quantity only.
  for (std::size_t c = 0; c < kColumnCount; ++c) {
    for (std::size_t d = c + 1; d < kColumnCount; ++d) {
      if (layout.index[c] >= 0 && layout.index[c] == layout.index[d]) {
        return Join({"column '",
                     Trimmed(header[static_cast<std::size_t>(layout.index[c])]),
                     "' is named for both ", kColumns[c].name, " and ",
                     kColumns[d].name});
      }
    }
  }
  auto has = [&layout](Column c) { return layout.index[Index(c)] >= 0; };
  // A full date column wins over separate parts, and month and day win over the day of the year,
  // when the header offers more than one form.
  if (has(Column::kDate)) {
    layout.date = DateForm::kDateColumn;
  } else if (has(Column::kYear) && has(Column::kMonth) && has(Column::kDay)) {
    layout.date = DateForm::kYearMonthDay;
  } else if (has(Column::kYear) && has(Column::kDoy)) {
    layout.date = DateForm::kYearDoy;
  } else {
    return "no date: the header needs a date column, year, month and day "
           "columns, or year and doy columns (name them with --columns "
           "date=HEADER and so on)";
  }
  // These four must have a column, though single cells in it may be missing. Rain has no such
  // check: without a column it is marked missing on each day.
  for (Column c : {Column::kTmax, Column::kTmin, Column::kRs, Column::kWind}) {
    if (!has(c)) {
      return Join({"no column for ", kColumns[Index(c)].name,
                   ": name it with --columns ", kColumns[Index(c)].name,
                   "=HEADER:UNIT"});
    }
  }
  auto form_present = [&has](const HumidityInfo& form) {
    for (std::size_t k = 0; k < form.column_count; ++k) {
      if (!has(form.columns[k])) return false;
    }
    return true;
  };
  // A form asked for must have all its columns. Otherwise the first form in kHumidityForms whose
  // columns are all present is taken, so the table's order is the order of preference.
  // NormaliseRow casts this index to Humidity, so the table and that enum must keep the same
  // order.
  if (choice.humidity >= 0) {
    const HumidityInfo& form =
        kHumidityForms[static_cast<std::size_t>(choice.humidity)];
    if (!form_present(form)) {
      return Join({"humidity=", form.name,
                   " but the header has no column "
                   "for it"});
    }
    layout.humidity = choice.humidity;
  } else {
    layout.humidity = -1;
    for (std::size_t k = 0; k < kHumidityForms.size(); ++k) {
      if (form_present(kHumidityForms[k])) {
        layout.humidity = static_cast<int>(k);
        break;
      }
    }
    if (layout.humidity < 0) {
      return "no humidity: the header needs a column for ea, tdew, rhmax "
             "and rhmin, or rhmean (--columns tdew=HEADER:UNIT and so on)";
    }
  }
  layout.missing_text = choice.missing;
  layout.missing_numbers.clear();
  // Codes that read as numbers are parsed once here for ReadCell's numeric comparison. They stay
  // in missing_text as well, while a code such as M is found there only.
  for (const std::string& code : choice.missing) {
    double value;
    const auto res =
        std::from_chars(code.data(), code.data() + code.size(), value);
    if (res.ec == std::errc() && res.ptr == code.data() + code.size()) {
      layout.missing_numbers.push_back(value);
    }
  }
  return {};
}

bool NormaliseRow(const StationLayout& layout,
                  std::span<const std::string_view> cells, Observation& day,
                  RowFailure* failure) {
  // A row shorter than the header gives an empty cell for the columns it lacks. A value is then
  // missing, but a date part fails the row.
  auto cell = [&](Column c) -> std::string_view {
    const int k = layout.index[Index(c)];
    return k >= 0 && static_cast<std::size_t>(k) < cells.size()
               ? cells[static_cast<std::size_t>(k)]
               : std::string_view();
  };
  // Returns false so that a caller can report and leave in one statement; failure may be null when
  // the reason is not wanted.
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
      if (!ParseDate(cell(Column::kDate), day)) {
        return fail(Column::kDate, "not a date (YYYY-MM-DD or M/D/YYYY)");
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
  // The parsers accept any whole numbers, so a month of 13 or 30 February is caught here, before
  // DayOfYear relies on the date.
  if (!IsValidDate(day.YEAR, day.M, day.DAY)) {
    return fail(
        layout.date == DateForm::kDateColumn ? Column::kDate : Column::kDay,
        "not a date of the calendar");
  }
  day.DOY = DayOfYear(day.YEAR, day.M, day.DAY);

  // The values, each in SI or missing.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // The set is cleared first because day may still hold an earlier row's bits, and put only adds
  // to it.
  day.missing = 0;
  std::array<double, kColumnCount> si;
  std::array<bool, kColumnCount> have{};
  // The loop relies on Column listing the date columns before kTmax: those have no unit in the
  // layout, and ToSI is given the unit by dereferencing it.
  for (std::size_t c = Index(Column::kTmax); c < kColumnCount; ++c) {
    si[c] = kNaN;
    if (layout.index[c] < 0) continue;
    double value;
    bool bad;
    const std::string_view text = cell(static_cast<Column>(c));
    if (ReadCell(layout, text, &value, &bad)) {
      si[c] = ToSI(*layout.unit[c], value);
      have[c] = true;
    } else if (bad) {
      // A cell that cannot be understood fails the whole row, while a missing one only marks its
      // quantity.
      return fail(static_cast<Column>(c),
                  "neither a number nor a missing-value code (--missing "
                  "names codes)");
    }
  }
  // Sets the NaN and the missing bit together, so that a field and its bit cannot disagree.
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
  // ea is computed even from NaN inputs; ea_known alone decides whether put stores it. With TMAX
  // missing, the two relative humidity forms therefore lose EDPT as well, while ea and tdew still
  // give it.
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
      // The mean humidity has no field in Observation, so it is rounded to Real32 here, as the
      // stored humidities are.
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
  if (!src.NextLine(&line)) return "the file is empty";
  // A byte order mark left in place would become part of the first header cell and keep it from
  // matching its name.
  line = WithoutByteOrderMark(line);
  delimiter_ = FindDelimiter(line);
  if (delimiter_ == '\0' || !SplitCells(line, delimiter_, cells_, scratch_)) {
    return "the first line is not a header row";
  }
  // The header cells are kept apart from cells_, which Next fills again with each row, because
  // HeaderOf quotes them later.
  header_.assign(cells_.begin(), cells_.end());
  const std::vector<std::string_view> names(header_.begin(), header_.end());
  return ResolveLayout(choice, names, layout_);
}

// A failed read ends in kEndOfFile just as the real end does, so the caller has to look at
// src.error() to tell them apart.
ReadOutcome DelimitedReader::Next(LineSource& src, Observation& day,
                                  RowFailure* failure) {
  std::string_view line;
  // Lines of only spaces and tabs are skipped, so in a tab-delimited file a row of empty cells
  // counts as blank.
  do {
    if (!src.NextLine(&line)) return ReadOutcome::kEndOfFile;
  } while (line.find_first_not_of(" \t") == std::string_view::npos);
  if (!SplitCells(line, delimiter_, cells_, scratch_)) {
    if (failure != nullptr) {
      // No cell can be blamed when the split fails, so the date column stands in and the start of
      // the line is quoted.
      failure->column = Column::kDate;
      failure->text = Cut(line);
      failure->why = "a quote is not closed on the line";
    }
    return ReadOutcome::kUnreadable;
  }
  return NormaliseRow(layout_, cells_, day, failure) ? ReadOutcome::kDone
                                                     : ReadOutcome::kUnreadable;
}

// Gives the header cell matched to c, or an empty view when the file has no column for it.
std::string_view DelimitedReader::HeaderOf(Column c) const {
  const int k = layout_.index[Index(c)];
  return k >= 0 ? std::string_view(header_[static_cast<std::size_t>(k)])
                : std::string_view();
}

}  // namespace etcross
