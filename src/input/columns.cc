/*
 * Turns what the user says of a file's columns into a ColumnChoice, then matches that choice
 * against a header row to fill a StationLayout. The parsers add to the same choice, so several
 * texts can be applied one after another before ResolveLayout reads it. ResolveLayout finds the
 * columns first, then the date, the hour and the humidity, and the later steps rely on indices and
 * flags set by the earlier ones. Failures come back as a sentence for the user, and an empty
 * string means success. After a failure the choice or layout may be partly filled.
 */
#include "input/columns.h"

#include <charconv>

#include "input/delimited_text.h"
#include "platform/join.h"

namespace etcross {
namespace {

// The enum's value is the position in kColumns, in ColumnChoice::entries and in the layout's
// arrays, so the enum and the table must keep the same order.
constexpr std::size_t Index(Column c) { return static_cast<std::size_t>(c); }

// Whether a header cell is one of the '|'-separated names.
bool Recognised(std::string_view cell, std::string_view names) {
  // The comparison comes before the end test, so the last name is tried too. An empty name between
  // two bars counts: "date||datetime|time" tries date, the empty cell, datetime and time.
  for (;;) {
    const std::size_t bar = names.find('|');
    if (SameIgnoringCase(cell, names.substr(0, bar))) return true;
    if (bar == std::string_view::npos) return false;
    names.remove_prefix(bar + 1);
  }
}

// The match is exact and case counts, unlike the match of header cells. humidity and hour_ending
// are not in kColumns, so ParseEntry must deal with them before it calls this.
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
  // For example "rs=Solar:W/m2" gives the name rs, the header Solar and the unit W/m2, while
  // "rs:W/m2" gives a unit only and leaves the header to be recognised. A blank entry is accepted
  // and changes nothing, so a trailing comma does no harm.
  entry = TrimBlanks(entry);
  if (entry.empty()) return {};
  const std::size_t eq = entry.find('=');
  std::string_view name = TrimBlanks(entry.substr(0, eq));
  std::string_view rest =
      eq == std::string_view::npos ? std::string_view() : entry.substr(eq + 1);
  std::string_view unit_name;
  bool has_unit = false;
  if (eq == std::string_view::npos) {
    const std::size_t colon = name.find(':');
    if (colon != std::string_view::npos) {
      unit_name = TrimBlanks(name.substr(colon + 1));
      name = TrimBlanks(name.substr(0, colon));
      has_unit = true;
    }
  } else {
    // The last colon starts the unit, so a header may hold colons itself when a unit follows:
    // "rs=a:b:W/m2" names the header "a:b". Without a unit, the part after the header's own last
    // colon would be taken for one.
    const std::size_t colon = rest.rfind(':');
    if (colon != std::string_view::npos) {
      unit_name = TrimBlanks(rest.substr(colon + 1));
      rest = rest.substr(0, colon);
      has_unit = true;
    }
  }
  // This is a bare flag. With a '=' or a unit it falls through and is refused as an unknown
  // quantity.
  if (name == "hour_ending" && eq == std::string_view::npos && !has_unit) {
    choice.hour_ending = true;
    return {};
  }
  // "humidity" without a '=' leaves rest empty, which matches no form and so ends in the error
  // below.
  if (name == "humidity") {
    for (std::size_t k = 0; k < kHumidityForms.size(); ++k) {
      if (kHumidityForms[k].name == TrimBlanks(rest)) {
        choice.humidity = static_cast<int>(k);
        return {};
      }
    }
    return Join({"unknown humidity form '", TrimBlanks(rest),
                 "' (known: ea, tdew, rh, rhmean, tmin)"});
  }
  const int column = FindColumnName(name);
  if (column < 0) {
    return Join({"unknown quantity '", name, "' (known: ", ColumnNames(),
                 ", humidity)"});
  }
  const ColumnInfo& info = kColumns[static_cast<std::size_t>(column)];
  ColumnChoice::Entry& e = choice.entries[static_cast<std::size_t>(column)];
  // The header changes only when the entry has a '=', so "rs=Solar" followed by "rs:W/m2" keeps
  // the header and adds the unit. FindColumns tests named, not whether the header is empty, so
  // "NAME=" asks for an empty header cell.
  if (eq != std::string_view::npos) {
    e.header = std::string(TrimBlanks(rest));
    e.named = true;
  }
  e.mentioned = e.named || has_unit;
  if (has_unit) {
    std::string error;
    // The text after the colon is a date format for the date column, an error for the other dated
    // columns, and a unit of the column's own measure for the rest.
    if (column == static_cast<int>(Column::kDate)) {
      if (!FindDateFormat(unit_name, &e.date_format, &error)) {
        return Join({name, ": ", error});
      }
    } else if (info.dated) {
      return Join({"the ", name, " column takes no unit"});
    } else if (!ParseScaledUnit(info.measure, unit_name, &e.unit, &error)) {
      return Join({name, ": ", error});
    }
  }
  return {};
}

}  // namespace

// Stops at the first wrong entry, with the entries before it already in choice. The text is cut at
// commas before anything else, so a header that holds a comma can't be named here.
// ParseDescription hands over a whole line and so can name one.
std::string ParseColumnEntries(std::string_view text, ColumnChoice& choice) {
  for (;;) {
    const std::size_t comma = text.find(',');
    std::string error = ParseEntry(text.substr(0, comma), choice);
    if (!error.empty()) return error;
    if (comma == std::string_view::npos) return {};
    text.remove_prefix(comma + 1);
  }
}

// Codes add up over calls rather than replace one another. Blank ones are dropped: "-999,,M" adds
// two codes.
void ParseMissingCodes(std::string_view text, ColumnChoice& choice) {
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view code = TrimBlanks(text.substr(0, comma));
    if (!code.empty()) choice.missing.emplace_back(code);
    if (comma == std::string_view::npos) return;
    text.remove_prefix(comma + 1);
  }
}

std::string ParseDescription(std::string_view text, ColumnChoice& choice,
                             std::int64_t* error_line) {
  std::int64_t line_number = 0;
  while (!text.empty()) {
    // Blank and comment lines are counted too, so the number reported is the line's place in the
    // file.
    ++line_number;
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a newline uses up all the text. Adding 1 to npos would wrap to 0, remove
    // nothing and loop for ever.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    // The comment is cut off first, so neither a header nor a missing code can hold a '#'.
    const std::size_t hash = line.find('#');
    line = TrimBlanks(line.substr(0, hash));
    if (line.empty()) continue;
    const std::size_t eq = line.find('=');
    std::string error;
    // "missing" is no quantity, so it is caught before ParseEntry would refuse it. Without a '='
    // it does reach ParseEntry and is an error.
    if (eq != std::string_view::npos &&
        TrimBlanks(line.substr(0, eq)) == "missing") {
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

namespace {

// The column's SI unit: the first of its measure's units in the table.
ScaledUnit UnitOrSI(const ColumnChoice::Entry& e, const ColumnInfo& info) {
  ScaledUnit unit = e.unit;
  // The search takes the first unit of the measure, so the order of kUnits decides the default. A
  // dated column keeps a null unit, as the measure in its kColumns row is not used.
  if (unit.unit == nullptr && !info.dated) {
    for (const Unit& u : kUnits) {
      if (u.measure == info.measure) {
        unit.unit = &u;
        break;
      }
    }
  }
  return unit;
}

// A 1-based position as --no-header takes a column's header.
int Position(std::string_view text) {
  // Returns the 0-based cell, or -1 for anything but a whole number from 1 up: "3" gives 2, while
  // "0", "3a", an empty text and a number too large for int give -1. The row's width is not
  // checked here.
  int value = 0;
  const auto res =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || res.ec != std::errc() ||
      res.ptr != text.data() + text.size() || value < 1) {
    return -1;
  }
  return value - 1;
}

// Finds each column of choice among the header's cells.
std::string FindColumns(const ColumnChoice& choice,
                        std::span<const std::string_view> header,
                        StationLayout& layout) {
  // The mean temperature of an hour is looked for in hourly files only: a
  // daily file's other columns stay unread as they were.
  bool hourly_header =
      choice.hourly || choice.entries[Index(Column::kHour)].named;
  // This pass has to come before the main loop, which reaches tmean before hour and must already
  // know whether the file is hourly.
  for (const std::string_view cell : header) {
    if (!TrimBlanks(cell).empty() &&
        Recognised(TrimBlanks(cell), kColumns[Index(Column::kHour)].headers)) {
      hourly_header = true;
    }
  }
  for (std::size_t c = 0; c < kColumnCount; ++c) {
    const ColumnChoice::Entry& e = choice.entries[c];
    layout.unit[c] = UnitOrSI(e, kColumns[c]);
    if (c == Index(Column::kTmean) && !hourly_header && !e.named) continue;
    if (choice.no_header) {
      // With no header there is nothing to recognise, so a column without a position given by the
      // user stays unread.
      if (!e.named) continue;
      layout.index[c] = Position(e.header);
      if (layout.index[c] < 0) {
        return Join({"--no-header: the column of ", kColumns[c].name,
                     " is a position, 1 for the first, not '", e.header, "'"});
      }
      continue;
    }
    int found = -1;
    for (std::size_t k = 0; k < header.size(); ++k) {
      const std::string_view cell = TrimBlanks(header[k]);
      // Naming a header switches off recognition for that quantity: with tmax=T2, a cell "tmax" no
      // longer matches it.
      const bool match = e.named
                             ? SameIgnoringCase(cell, e.header)
                             : Recognised(cell, kColumns[c].headers) &&
                                   // An empty header cell is a date only first.
                                   (!cell.empty() || k == 0);
      if (!match) continue;
      // Two matches are refused rather than the first one taken: a header with both "td" and
      // "dewpoint" needs a tdew entry to settle it.
      if (found >= 0) {
        return Join({"two columns could be ", kColumns[c].name, ": '",
                     TrimBlanks(header[static_cast<std::size_t>(found)]),
                     "' and '", cell, "'; name one with --columns ",
                     kColumns[c].name, "=HEADER"});
      }
      found = static_cast<int>(k);
    }
    // A named column must exist. One that is merely not recognised stays at -1, and ResolveLayout
    // decides later whether the file can do without it.
    if (e.named && found < 0) {
      return Join(
          {"no column '", e.header, "' in the header for ", kColumns[c].name});
    }
    layout.index[c] = found;
    layout.by_name[c] = found >= 0 && !e.named;
  }
  return {};
}

// The row's date: a date column, or year, month and day, or year and day
// of the year. An empty first header cell (a data frame's index, or a
// date) gives way to a date the other columns make.
std::string FindDate(const ColumnChoice& choice,
                     std::span<const std::string_view> header,
                     StationLayout& layout) {
  // Reads the index at the time of each call, so once the date column is given up below, the
  // choice of form sees it as absent.
  auto has = [&layout](Column c) { return layout.index[Index(c)] >= 0; };
  const bool other_date =
      (has(Column::kYear) && has(Column::kMonth) && has(Column::kDay)) ||
      (has(Column::kYear) && has(Column::kDoy));
  const int date = layout.index[Index(Column::kDate)];
  // For a header ",year,doy,tmax" the empty first cell was matched as the date, yet year and doy
  // make one. Cell 0 becomes ignored_index and the form is kYearDoy. The no_header test must
  // precede the use of header, since a position typed by the user may lie past its end.
  if (date >= 0 && !choice.no_header &&
      !choice.entries[Index(Column::kDate)].named && other_date &&
      TrimBlanks(header[static_cast<std::size_t>(date)]).empty()) {
    layout.ignored_index = date;
    layout.index[Index(Column::kDate)] = -1;
    layout.by_name[Index(Column::kDate)] = false;
  }
  layout.date_format = choice.entries[Index(Column::kDate)].date_format;
  // A date column wins over year, month and day, and those win over the day of the year, when a
  // file holds more than one form.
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
  return {};
}

// Whether the rows are hours, and how their hour is read: an hour column
// beside the date, or the date column's times. Hours without --time-zone
// are refused: their clock is never guessed.
std::string FindHour(const ColumnChoice& choice,
                     std::span<const std::string_view> header,
                     StationLayout& layout) {
  const int hour = layout.index[Index(Column::kHour)];
  layout.hourly = choice.hourly || hour >= 0;
  layout.hour_ending = choice.hour_ending;
  // choice.hourly stands for a given time zone, so an hour column without it stops the run. The
  // literal "hour" serves when a --no-header position lies beyond the cells in header.
  if (!choice.hourly && hour >= 0) {
    const auto k = static_cast<std::size_t>(hour);
    return Join(
        {"an hourly file (its hour column '",
         k < header.size() ? TrimBlanks(header[k]) : std::string_view("hour"),
         "') needs its local clock: --time-zone ZONE (an IANA name "
         "such as America/Los_Angeles, or UTC-08:00)"});
  }
  if (!choice.hourly && choice.hour_ending) {
    return "hour_ending is for an hourly file (--time-zone)";
  }
  // Without an hour column the time has to come from the date column's cells. Separate year, month
  // and day columns have no place for it.
  if (layout.hourly && hour < 0 && layout.date != DateForm::kDateColumn) {
    return "no hour: an hourly file needs an hour column beside its date, "
           "or a time column of dates and times (--columns hour=HEADER)";
  }
  if (layout.hourly) {
    // Looks at the unit the user gave, not at layout.unit, so the default unit is not a rate. For
    // a rate of 240 W/m2, the daily amount is 20.736 MJ/m2 and the hour's is that over 24, 0.864
    // MJ/m2. The test is by name and must follow the names in the unit table.
    const Unit* rs = choice.entries[Index(Column::kRs)].unit.unit;
    layout.rs_rate =
        rs != nullptr && (rs->name == "W/m2" || rs->name == "MJ/m2/day" ||
                          rs->name == "kWh/m2/day");
  }
  return {};
}

// The humidity form read: the one named (humidity=FORM), else the first
// whose columns the user named, else the first the header holds.
std::string FindHumidity(const ColumnChoice& choice, StationLayout& layout) {
  // A form is present when all its columns were found. Forms of one column list it twice, and
  // column_count keeps the loop to the first.
  auto present = [&layout](const HumidityInfo& form) {
    for (std::size_t k = 0; k < form.column_count; ++k) {
      if (layout.index[Index(form.columns[k])] < 0) return false;
    }
    return true;
  };
  // A form the user names is taken or refused, with no fall back to another. This is also the one
  // way to reach tmin, as the loops below stop at kMeasuredHumidityForms.
  if (choice.humidity >= 0) {
    const HumidityInfo& form =
        kHumidityForms[static_cast<std::size_t>(choice.humidity)];
    if (!present(form)) {
      return Join({"humidity=", form.name,
                   " but the header has no column "
                   "for it"});
    }
    layout.humidity = choice.humidity;
    layout.humidity_why = Join({"named (humidity=", form.name, ")"});
    return {};
  }
  auto mentioned = [&choice](const HumidityInfo& form) {
    for (std::size_t k = 0; k < form.column_count; ++k) {
      if (!choice.entries[Index(form.columns[k])].mentioned) return false;
    }
    return true;
  };
  // An hour has no extremes of relative humidity.
  auto readable = [&layout](std::size_t k) {
    return !(layout.hourly && kHumidityForms[k].columns[0] == Column::kRhmax);
  };
  // With both ea and tdew in the header, an entry for tdew alone picks tdew here, though ea comes
  // first by default. The rh form needs entries for both rhmax and rhmin to be picked this way.
  for (std::size_t k = 0; k < kMeasuredHumidityForms; ++k) {
    if (!readable(k)) continue;
    if (present(kHumidityForms[k]) && mentioned(kHumidityForms[k])) {
      layout.humidity = static_cast<int>(k);
      layout.humidity_why =
          "the first form, of ea, tdew, rh and rhmean, whose columns the "
          "entries name";
      return {};
    }
  }
  for (std::size_t k = 0; k < kMeasuredHumidityForms; ++k) {
    if (!readable(k)) continue;
    if (present(kHumidityForms[k])) {
      layout.humidity = static_cast<int>(k);
      layout.humidity_why =
          "the first form, of ea, tdew, rh and rhmean, the header holds";
      return {};
    }
  }
  layout.humidity = -1;
  return "no humidity: the header needs a column for ea, tdew, rhmax and "
         "rhmin, or rhmean (--columns tdew=HEADER:UNIT and so on), or "
         "--columns humidity=tmin to take the minimum temperature for the "
         "dew point where no humidity was measured";
}

}  // namespace

std::string ResolveLayout(const ColumnChoice& choice,
                          std::span<const std::string_view> header,
                          StationLayout& layout) {
  // The searches skip some columns without writing to them, so all must start as not read, even
  // when the layout was used before.
  layout.index.fill(-1);
  layout.by_name.fill(false);
  layout.ignored_index = -1;
  if (std::string why = FindColumns(choice, header, layout); !why.empty()) {
    return why;
  }
  // A column is read for one quantity only.
  for (std::size_t c = 0; c < kColumnCount; ++c) {
    // Catches two entries with one header or position, such as "tmax=T,tmin=T", and a named header
    // that another quantity also recognises, such as "tdew=tmin". Unread columns share -1 and are
    // left out by the first test.
    for (std::size_t d = c + 1; d < kColumnCount; ++d) {
      if (layout.index[c] >= 0 && layout.index[c] == layout.index[d]) {
        const auto k = static_cast<std::size_t>(layout.index[c]);
        return Join({"column '",
                     k < header.size()
                         ? TrimBlanks(header[k])
                         : std::string_view(choice.entries[c].header),
                     "' is named for both ", kColumns[c].name, " and ",
                     kColumns[d].name});
      }
    }
  }
  // FindDate goes before FindHour, which reads layout.date, and FindHour goes before the block
  // below, which reads layout.hourly.
  if (std::string why = FindDate(choice, header, layout); !why.empty()) {
    return why;
  }
  if (std::string why = FindHour(choice, header, layout); !why.empty()) {
    return why;
  }
  if (layout.hourly) {
    // A day's quantities have no place in an hour's record (its one
    // temperature is tmean): one named would be read and then dropped, so
    // it is refused; one only recognised by its header is not read.
    for (Column c :
         {Column::kTmax, Column::kTmin, Column::kRhmax, Column::kRhmin,
          Column::kPublishedEto, Column::kPublishedEtr}) {
      // An entry that gives only a unit counts as mentioned, so it is refused as well.
      if (choice.entries[Index(c)].mentioned) {
        return Join({kColumns[Index(c)].name,
                     " is a day's quantity, which an hourly file's hours "
                     "have no place for (tmean, a humidity as tdew, ea or "
                     "rhmean, rs, wind and rain)"});
      }
      // Clearing has to happen before FindHumidity and the list of values, or the hourly file's
      // daily columns would still be found there.
      layout.index[Index(c)] = -1;
      layout.by_name[Index(c)] = false;
    }
    if (choice.humidity == static_cast<int>(Humidity::kTmin)) {
      return "humidity=tmin is for a daily file: an hour's temperature is "
             "no dew point";
    }
  }
  const std::array<Column, 4> daily_needs = {Column::kTmax, Column::kTmin,
                                             Column::kRs, Column::kWind};
  // Wind stands twice to fill the fourth place: both arrays need the same type for the conditional
  // in the loop below.
  const std::array<Column, 4> hourly_needs = {Column::kTmean, Column::kRs,
                                              Column::kWind, Column::kWind};
  for (Column c : layout.hourly ? hourly_needs : daily_needs) {
    if (layout.index[Index(c)] < 0) {
      return Join({"no column for ", kColumns[Index(c)].name,
                   ": name it with --columns ", kColumns[Index(c)].name,
                   "=HEADER:UNIT"});
    }
  }
  if (std::string why = FindHumidity(choice, layout); !why.empty()) {
    return why;
  }
  // Lists the value columns found, in kColumns' order, including those of humidity forms that were
  // not chosen. Rain and the published columns are optional and simply don't appear when absent.
  layout.value_count = 0;
  for (std::size_t c = 0; c < kColumnCount; ++c) {
    if (layout.index[c] >= 0 && !kColumns[c].dated) {
      layout.values[layout.value_count++] = static_cast<std::uint8_t>(c);
    }
  }
  layout.missing_text = choice.missing;
  layout.missing_numbers.clear();
  for (const std::string& code : choice.missing) {
    double value;
    const auto res =
        std::from_chars(code.data(), code.data() + code.size(), value);
    // The whole code must parse to count as a number: "-999" is kept both as text and as a value,
    // while "M" or "-999x" stays text only.
    if (res.ec == std::errc() && res.ptr == code.data() + code.size()) {
      layout.missing_numbers.push_back(value);
    }
  }
  return {};
}

}  // namespace etcross
