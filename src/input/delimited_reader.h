// The rows of a delimited station file, each normalised into a day's
// observation in SI units.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/columns.h"
#include "input/free_format.h"
#include "input/line_source.h"
#include "input/observation.h"

namespace etcross {

// Where a row could not be read.
struct RowFailure {
  Column column = Column::kDate;
  std::string text;  // the cell as written, cut to 40 characters
  std::string why;
  bool whole_row = false;  // the row itself is wrong, not one cell: why says
};

// The observation of one row: its date and every quantity in SI, a
// missing cell (empty, NA, NaN or one of the codes) marked missing and
// NaN, EDPT from the chosen humidity form (missing when any of its inputs
// is). False when the date cannot be read or a cell is neither a number
// nor a missing-value code.
bool NormaliseRow(const StationLayout& layout,
                  std::span<const std::string_view> cells, Observation& day,
                  RowFailure* failure);

// Reads a delimited station file's rows, one observation each, from a
// line source whose first line is its header.
class DelimitedReader {
 public:
  // Reads the header from the source's next line and finds choice's columns
  // in it. Returns why the file cannot be read, or an empty string.
  std::string ReadHeader(LineSource& src, const ColumnChoice& choice);
  // The next row's observation; blank lines are skipped. kUnreadable with
  // failure saying why; kEndOfFile at the end (or a read error: the
  // source's error() tells).
  ReadOutcome Next(LineSource& src, Observation& day, RowFailure* failure);
  // The header of a column as the file writes it.
  std::string_view HeaderOf(Column c) const;

 private:
  // Why the row just split, the last of the file and without its line
  // feed, looks cut; empty when it looks whole.
  std::string CutLastRow() const;

  char delimiter_ = ',';
  StationLayout layout_;
  std::vector<std::string> header_;
  std::vector<std::string_view> cells_;
  std::string scratch_;
  // The last cell of the row before: its digits after the decimal point
  // (-1: none), and whether it was empty. A last row that ends the file
  // without a line feed and has fewer is taken for a cut one.
  int previous_decimals_ = -1;
  bool previous_empty_ = true;
};

}  // namespace etcross
