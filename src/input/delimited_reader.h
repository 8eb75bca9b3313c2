// The rows of a delimited station file read one after the other: its
// header found, its preamble and comment lines skipped, its reading tallied.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/columns.h"
#include "input/delimited_row.h"
#include "input/free_format.h"
#include "input/intake.h"
#include "input/line_source.h"
#include "input/observation.h"

namespace etcross {

// Lines among which a file's header row is looked for.
inline constexpr std::int64_t kHeaderSearchLines = 1000;
// The most columns a header row may have: far more than any network's
// file, and a bound on the memory a header's names take.
inline constexpr std::size_t kMaxHeaderColumns = 1024;

// Whether the file read from src looks delimited: a line that looks like a
// header row, followed by a row of as many cells or by the file's end. The
// header is the first line, or with a preamble allowed (the user described
// the file's columns) any of the first kHeaderSearchLines. A title of the
// fixed layout with commas in it is followed by its site line, no row of
// its cells. src is left anywhere: rewind it.
bool LooksDelimited(LineSource& src, bool preamble_allowed);

// Reads a delimited station file's rows, one observation each, from a
// line source at the file's start. The header row is the first line in
// which every column needed is found (a leading '#' and blanks dropped);
// lines before it are its preamble. After it, blank lines and lines that
// begin with '#' are skipped. The first pass's reading is tallied in the
// intake; later passes read the same rows again uncounted.
class DelimitedReader {
 public:
  // Reads up to the header and finds choice's columns in it (with
  // --no-header, by their positions). Returns why the file cannot be read,
  // header_line() the line to name, or an empty string.
  std::string ReadHeader(LineSource& src, const ColumnChoice& choice);
  // The next row's observation. kUnreadable with failure saying why;
  // kEndOfFile at the end (or a read error: the source's error() tells).
  // A peek (count_row false) leaves the row out of the intake: it is read
  // again.
  ReadOutcome Next(LineSource& src, Observation& day, RowFailure* failure,
                   bool count_row = true);
  // The header of a column as the file writes it.
  std::string_view HeaderOf(Column c) const;
  // The header's line (0 with --no-header); the line of a header's error.
  std::int64_t header_line() const { return header_line_; }
  // The values of the row just read that were outside their bounds.
  const std::vector<OutOfBounds>& out_of_bounds() const {
    return tally_.out_of_bounds;
  }
  // The published ET columns read: bit 0 published_eto, bit 1 _etr.
  unsigned PublishedET() const {
    return (layout_.index[static_cast<std::size_t>(Column::kPublishedEto)] >= 0
                ? 1U
                : 0U) |
           (layout_.index[static_cast<std::size_t>(Column::kPublishedEtr)] >= 0
                ? 2U
                : 0U);
  }
  // Whether this pass's reading is tallied (the first pass's).
  bool counting() const { return tally_.intake != nullptr; }
  // The layout the header showed.
  const StationLayout& layout() const { return layout_; }
  // The time of the row Next read last, in an hourly file.
  const RowTime& time() const { return time_; }
  // What the first pass read.
  const Intake& intake() const { return intake_; }
  Intake& intake() { return intake_; }

 private:
  // Why the row just split, the last of the file and without its line
  // feed, looks cut; empty when it looks whole.
  std::string CutLastRow() const;

  // Finds the header among the first lines; the source is left after it.
  std::string FindHeader(LineSource& src, const ColumnChoice& choice);
  // With --no-header: the delimiter of the first row, the source left
  // before it.
  std::string FirstRow(LineSource& src, const ColumnChoice& choice);

  char delimiter_ = ',';
  StationLayout layout_;
  Intake intake_;
  RowTally tally_;
  int passes_ = 0;  // ReadHeader's calls: the first pass is tallied
  std::int64_t header_line_ = 0;
  std::vector<std::string> header_;
  std::vector<std::string_view> cells_;
  std::string scratch_;
  RowTime time_;
  // The last cell of the row before: its digits after the decimal point
  // (-1: none), and whether it was empty. A last row that ends the file
  // without a line feed and has fewer is taken for a cut one.
  int previous_decimals_ = -1;
  bool previous_empty_ = true;
};

}  // namespace etcross
