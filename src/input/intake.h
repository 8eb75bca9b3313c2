// What the reading of a delimited station file found, said back to the
// user: for every quantity its column, unit and conversion, how many values
// were read, missing and outside the quantity's bounds, and their range in
// SI; the date and humidity forms; the lines read and skipped. Also the
// two findings that stop a run before anything is written: a raw text that
// makes impossible values on several rows (a missing-value code nobody
// declared), and a relative humidity in per cent that never exceeds 1.5
// (a fraction of 1).
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "input/columns.h"

namespace etcross {

// A value outside its quantity's bounds, on the row just read.
struct OutOfBounds {
  Column column;
  std::string text;  // the cell as written, cut to 40 characters
  double si;         // its value after conversion
};

// The values outside their bounds on one row, as the data checks name
// them: fixed room, so that a day's copy for the writer allocates nothing.
struct RowBounds {
  struct Cell {
    Column column;
    std::uint8_t length;        // of the text kept
    std::array<char, 40> text;  // the cell as written, cut
    double si;                  // its value after conversion
  };
  static constexpr std::size_t kKept = 3;
  std::uint8_t count = 0;  // cells outside their bounds (the first kKept kept)
  std::array<Cell, kKept> cells;

  void Set(const std::vector<OutOfBounds>& values);
  // The other's count and the cells it keeps: most days copy one byte.
  void CopyFrom(const RowBounds& other) {
    count = other.count;
    for (std::size_t k = 0; k < count && k < kKept; ++k) {
      cells[k] = other.cells[k];
    }
  }
};

// The rows on which one raw text made an impossible value.
struct SuspectCode {
  std::string text;
  Column column;          // the first column it was found in
  std::int64_t rows = 0;  // rows on which it was outside the bounds
  std::int64_t first_line = 0;
  std::int64_t last_line = 0;  // the last row counted
};

struct ColumnTally {
  std::int64_t values = 0;         // cells read as a value in bounds
  std::int64_t missing = 0;        // cells empty or a missing-value code
  std::int64_t out_of_bounds = 0;  // values outside the bounds
  double min = std::numeric_limits<double>::infinity();  // in SI
  double max = -std::numeric_limits<double>::infinity();
};

// A raw text that made impossible values on this many rows is taken for a
// missing-value code the user did not declare.
inline constexpr std::int64_t kSuspectCodeRows = 3;
// ... when its value lies outside the bounds by more than this share of
// their range (-9999, 999.9 and -99 do; 101 % does not).
inline constexpr double kSuspectMargin = 0.1;
// A relative humidity in per cent whose values never exceed this is a
// fraction of 1.
inline constexpr double kFractionLimit = 1.5;

class Intake {
 public:
  // Begins a tally for the file's header and layout: lines before the
  // header (its preamble), the header's line (0: --no-header).
  void Begin(const StationLayout& layout, std::vector<std::string> header,
             std::int64_t preamble_lines, std::int64_t header_line);
  void CountBlankLine() { ++blank_lines_; }
  void CountCommentLine() { ++comment_lines_; }
  void CountRow() { ++rows_; }
  void CountValue(Column c, double si) {
    ColumnTally& t = tally_[Index(c)];
    ++t.values;
    if (si < t.min) t.min = si;
    if (si > t.max) t.max = si;
  }
  void CountMissing(Column c) { ++tally_[Index(c)].missing; }
  // An impossible value on the row of line `line`.
  void CountOutOfBounds(const OutOfBounds& value, std::int64_t line);

  // Why the run must stop before writing anything, once every row is read;
  // empty when it need not.
  std::string Verdict() const;

  bool begun() const { return begun_; }  // the header was found
  const StationLayout& layout() const { return layout_; }
  const std::vector<std::string>& header() const { return header_; }
  const ColumnTally& tally(Column c) const { return tally_[Index(c)]; }
  std::int64_t rows() const { return rows_; }
  std::int64_t preamble_lines() const { return preamble_lines_; }
  std::int64_t header_line() const { return header_line_; }
  std::int64_t blank_lines() const { return blank_lines_; }
  std::int64_t comment_lines() const { return comment_lines_; }

 private:
  static constexpr std::size_t Index(Column c) {
    return static_cast<std::size_t>(c);
  }
  // Distinct raw texts followed: past this many, new ones are not.
  static constexpr std::size_t kMaxSuspects = 64;

  StationLayout layout_;
  std::vector<std::string> header_;
  std::array<ColumnTally, kColumnCount> tally_{};
  std::vector<SuspectCode> suspects_;
  std::int64_t rows_ = 0, preamble_lines_ = 0, header_line_ = 0;
  std::int64_t blank_lines_ = 0, comment_lines_ = 0;
  bool begun_ = false;
};

// One line of the intake table: an item (a quantity, the date, the
// humidity form, the lines), and what was found of it.
struct IntakeRow {
  std::string item;        // tmax, ..., date, humidity, lines
  std::string header;      // the column's header as written
  std::string position;    // 1-based, as text; empty when none
  std::string found_by;    // "named", "recognised by name", ""
  std::string unit;        // as given; "(none: degC)" when none given
  std::string conversion;  // to SI, in words
  std::string values, missing, out_of_bounds;  // counts, as text
  std::string min, max;                        // in SI, as text
  std::string note;
};

// The table's rows, in the order of kColumns, then humidity and lines.
std::vector<IntakeRow> IntakeTable(const Intake& intake);

// The table as text for a terminal, one line an item.
std::string IntakeText(const Intake& intake, std::string_view file);

}  // namespace etcross
