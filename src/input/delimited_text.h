// Delimited station files as networks publish them: a header row naming
// the columns, then one row per day, cells separated by a comma, a
// semicolon or a tab (whichever the header uses), a cell optionally in
// double quotes (a quote inside doubled). A UTF-8 byte-order mark before
// the header is skipped. A quoted cell holds no line end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace etcross {

// The delimiter a header row uses: the one of comma, semicolon and tab
// that occurs most often outside quotes; 0 when none occurs.
char FindDelimiter(std::string_view header);

// The number of cells of a row: its delimiters outside quotes, and one.
// Counted without splitting, so that a row too wide to take is known
// before any cell of it is kept.
std::size_t CellCount(std::string_view row, char delimiter);

// The line without a UTF-8 byte-order mark at its start.
std::string_view WithoutByteOrderMark(std::string_view line);

// Splits a row into cells, blanks around each cell trimmed and quotes
// removed. A cell is a view of the row, or of scratch when its quotes held
// a doubled quote; both stay valid until the next call with the same
// scratch. Returns false when a quote is not closed on the row.
bool SplitCells(std::string_view row, char delimiter,
                std::vector<std::string_view>& cells, std::string& scratch);

// Whether the first line of a file is a header row of a delimited file:
// with a delimiter, three cells or more, none of them a number, and at
// least one beginning with a letter. A first line that is not is the
// title of the fixed layout.
bool IsDelimitedHeader(std::string_view first_line);

// The text without blanks, tabs and a carriage return around it.
inline std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}
// Whether two texts are equal but for the case of ASCII letters.
bool SameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace etcross
