/*
 * Tallies what a station file's reader finds and turns the tallies into a refusal or a report.
 * Begin must come first, since it clears every count and stores the layout that the later steps
 * look columns up in; the counting calls follow, row by row. Verdict is meant for after the last
 * row, because both of its findings depend on totals. IntakeTable then reads the same tallies into
 * rows of text, and IntakeText lays those rows out for a terminal, telling the special rows apart
 * by their item names.
 */
#include "input/intake.h"

#include <algorithm>

#include "platform/diagnostic.h"
#include "platform/join.h"

namespace etcross {
namespace {

constexpr std::size_t Index(Column c) { return static_cast<std::size_t>(c); }

std::string Count(std::int64_t n) { return std::to_string(n); }

// The measure's SI unit, as the table of units names it.
std::string_view SIUnitName(Measure measure) {
  // The first entry of a measure wins, so kUnits has to list the SI unit ahead of the measure's
  // other units.
  for (const Unit& u : kUnits) {
    if (u.measure == measure) return u.name;
  }
  return {};
}

// The quantities of a humidity form, in words.
std::string_view FormWords(int form) {
  switch (static_cast<Humidity>(form)) {
    case Humidity::kEa:
      return "ea: the vapour pressure as read";
    case Humidity::kTdew:
      return "tdew: the saturation vapour pressure at the dew point";
    case Humidity::kRhExtremes:
      return "rh: from rhmax with tmin and rhmin with tmax";
    case Humidity::kRhMean:
      return "rhmean: from rhmean on the mean saturation of tmax and tmin";
    case Humidity::kTmin:
      return "tmin: the saturation vapour pressure at tmin taken for the "
             "dew point (an estimate; no humidity measured)";
  }
  return {};
}

// Needs a column the file has: a negative index would be turned into a huge subscript below.
// IntakeTable makes that check before calling.
IntakeRow ColumnRow(const Intake& intake, std::size_t c) {
  const StationLayout& layout = intake.layout();
  const ColumnInfo& info = kColumns[c];
  const int k = layout.index[c];
  IntakeRow row;
  row.item = std::string(info.name);
  // The header can hold fewer names than the column's position, or none; the row's header then
  // stays empty.
  if (k < static_cast<int>(intake.header().size())) {
    row.header = intake.header()[static_cast<std::size_t>(k)];
  }
  row.position = Count(k + 1);
  row.found_by = layout.by_name[c] ? "recognised by name" : "named";
  // Date columns leave here with their counts and range blank, as they have no measure to convert
  // or bounds to test.
  if (info.dated) {
    if (c == Index(Column::kDate)) {
      row.unit = std::string(DateFormatName(layout.date_format));
    }
    row.conversion = "as read";
    return row;
  }
  const ScaledUnit& unit = layout.unit[c];
  row.unit = unit.text.empty()
                 ? Join({"(none: ", SIUnitName(info.measure), ")"})
                 : unit.text;
  row.conversion = ConversionText(unit);
  if (row.conversion != "as read") {
    row.conversion += Join({" ", SIUnitName(info.measure)});
  }
  const ColumnTally& t = intake.tally(static_cast<Column>(c));
  row.values = Count(t.values);
  row.missing = Count(t.missing);
  row.out_of_bounds = Count(t.out_of_bounds);
  // With no values the range is still +infinity to -infinity, so both cells stay blank.
  if (t.values > 0) {
    row.min = ShortNumber(t.min);
    row.max = ShortNumber(t.max);
  }
  row.note = Join({"bounds ", ShortNumber(info.min), " to ",
                   ShortNumber(info.max), " ", SIUnitName(info.measure)});
  return row;
}

}  // namespace

// The count stops at 255 to fit its byte, and may exceed the three cells kept: five bad values
// give count 5 and cells for the first three. Readers must stop at the smaller of the two. The
// kept text has no closing null, so its length is the only end mark.
void RowBounds::Set(const std::vector<OutOfBounds>& values) {
  count = static_cast<std::uint8_t>(std::min<std::size_t>(values.size(), 255));
  for (std::size_t k = 0; k < values.size() && k < kKept; ++k) {
    Cell& cell = cells[k];
    cell.column = values[k].column;
    cell.length = static_cast<std::uint8_t>(
        values[k].text.copy(cell.text.data(), cell.text.size()));
    cell.si = values[k].si;
  }
}

// Resetting the tallies also puts each range back to its infinities, so that the first value of
// the new file sets both min and max.
void Intake::Begin(const StationLayout& layout, std::vector<std::string> header,
                   std::int64_t preamble_lines, std::int64_t header_line) {
  begun_ = true;
  layout_ = layout;
  header_ = std::move(header);
  tally_ = {};
  suspects_.clear();
  rows_ = blank_lines_ = comment_lines_ = 0;
  preamble_lines_ = preamble_lines;
  header_line_ = header_line;
}

void Intake::CountOutOfBounds(const OutOfBounds& value, std::int64_t line) {
  ++tally_[Index(value.column)].out_of_bounds;
  // A value just past a bound (a humidity sensor's 101 %, a trace of rain
  // written -1) is a poor measurement, not a code: codes lie far outside.
  const ColumnInfo& info = kColumns[Index(value.column)];
  // With bounds 0 to 100 the margin is 10: 101 is counted as outside but goes no further, while
  // -99 goes on to be followed as a possible code.
  const double margin = kSuspectMargin * (info.max - info.min);
  if (value.si > info.min - margin && value.si < info.max + margin) return;
  for (SuspectCode& s : suspects_) {
    // Texts are matched without regard to column, so one code used in several columns adds up in a
    // single entry, under the column it was first met in.
    if (s.text != value.text) continue;
    // One row counts once, however many of its cells hold the text.
    if (s.last_line != line) ++s.rows;
    s.last_line = line;
    return;
  }
  // Once the list is full, new texts are dropped, but those already in it keep counting.
  if (suspects_.size() < kMaxSuspects) {
    suspects_.push_back({value.text, value.column, 1, line, line});
  }
}

std::string Intake::Verdict() const {
  // Entries stand in the order they were first met, so the earliest text to qualify is reported,
  // not the most frequent one. Codes are looked for before fractions, and only one finding is
  // returned.
  for (const SuspectCode& s : suspects_) {
    if (s.rows < kSuspectCodeRows) continue;
    return Join({"'", s.text, "' makes an impossible ",
                 kColumns[Index(s.column)].name, " on ", Count(s.rows),
                 " rows (the first on line ", Count(s.first_line),
                 "): a missing-value code? Declare it with --missing ", s.text,
                 " (or correct the values); nothing was written"});
  }
  for (Column c : {Column::kRhmax, Column::kRhmin, Column::kRhmean}) {
    const ColumnTally& t = tally_[Index(c)];
    const ScaledUnit& unit = layout_.unit[Index(c)];
    // The order matters: the index is tested before the unit pointer is followed. The test for no
    // values is needed too, since an empty column's maximum is -infinity and would pass for a
    // fraction.
    if (layout_.index[Index(c)] < 0 || t.values == 0 ||
        unit.unit->name != "%" || unit.scaled() || t.max > kFractionLimit) {
      continue;
    }
    const std::string_view name = kColumns[Index(c)].name;
    return Join({name,
                 " is read in per cent but never exceeds 1.5 (its "
                 "largest value ",
                 ShortNumber(t.max),
                 "): a fraction of 1? Say so with --columns ", name,
                 ":fraction; nothing was written"});
  }
  return {};
}

std::vector<IntakeRow> IntakeTable(const Intake& intake) {
  const StationLayout& layout = intake.layout();
  std::vector<IntakeRow> rows;
  for (std::size_t c = 0; c < kColumnCount; ++c) {
    if (layout.index[c] >= 0) rows.push_back(ColumnRow(intake, c));
  }
  // The stored index is 0-based and negative when no column was ignored.
  if (layout.ignored_index >= 0) {
    IntakeRow row;
    row.item = "ignored";
    row.position = Count(layout.ignored_index + 1);
    row.note =
        "an unnamed index column (a data frame's row numbers): the "
        "date comes from the other columns";
    rows.push_back(std::move(row));
  }
  IntakeRow humidity;
  humidity.item = "humidity";
  humidity.found_by = layout.humidity_why;
  humidity.note = std::string(FormWords(layout.humidity));
  rows.push_back(std::move(humidity));
  IntakeRow lines;
  lines.item = "lines";
  lines.position = Count(intake.header_line());
  lines.values = Count(intake.rows());
  lines.note =
      Join({"header on line ", Count(intake.header_line()),
            intake.header_line() == 0 ? " (none: --no-header)" : "", "; ",
            Count(intake.preamble_lines()), " lines before it, ",
            Count(intake.blank_lines()), " blank and ",
            Count(intake.comment_lines()), " '#' lines after it skipped; ",
            Count(intake.rows()), " rows read"});
  rows.push_back(std::move(lines));
  return rows;
}

std::string IntakeText(const Intake& intake, std::string_view file) {
  std::string text = Join({"intake of ", file, "\n"});
  const std::vector<IntakeRow> rows = IntakeTable(intake);
  // Pads but never cuts: a text longer than its width pushes the rest of its line to the right,
  // and the added blank still keeps it apart from the next cell.
  auto pad = [&text](std::string_view s, std::size_t width) {
    text += s;
    if (s.size() < width) text.append(width - s.size(), ' ');
    text += ' ';
  };
  pad("item", 14);
  pad("column", 16);
  pad("unit", 12);
  pad("conversion", 30);
  pad("values", 7);
  pad("missing", 7);
  pad("outside", 7);
  pad("min", 10);
  pad("max", 10);
  text += "found\n";
  for (const IntakeRow& r : rows) {
    // These names must match the ones IntakeTable gives; they are held back for the second loop,
    // which writes them as sentences below the table.
    if (r.item == "humidity" || r.item == "lines" || r.item == "ignored") {
      continue;
    }
    pad(r.item, 14);
    pad(Join({r.position, " '", r.header, "'"}), 16);
    pad(r.unit, 12);
    pad(r.conversion, 30);
    pad(r.values, 7);
    pad(r.missing, 7);
    pad(r.out_of_bounds, 7);
    pad(r.min, 10);
    pad(r.max, 10);
    text += r.found_by;
    text += '\n';
  }
  for (const IntakeRow& r : rows) {
    if (r.item == "humidity") {
      text += Join({"humidity: ", r.note, "; ", r.found_by, "\n"});
    } else if (r.item == "ignored") {
      text += Join({"column ", r.position, " ignored: ", r.note, "\n"});
    } else if (r.item == "lines") {
      text += Join({"lines: ", r.note, "\n"});
    }
  }
  return text;
}

}  // namespace etcross
