/*
 * Finds the delimiter of a header row, cuts rows into cells and decides whether a first line is a
 * delimited header at all. IsDelimitedHeader runs the whole path: mark removed, delimiter found,
 * cells split, each cell tested. Nothing is kept between calls; the cells point into memory the
 * caller owns, so the row and scratch must outlive them.
 */
#include "input/delimited_text.h"

#include <array>
#include <charconv>

namespace etcross {
namespace {

constexpr std::array<char, 3> kDelimiters = {',', ';', '\t'};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view cell, char delimiter) {
  // A tab is a blank only when it does not separate the cells.
  auto blank = [delimiter](char c) {
    return c == ' ' || (c == '\t' && delimiter != '\t');
  };
  while (!cell.empty() && blank(cell.front())) cell.remove_prefix(1);
  while (!cell.empty() && blank(cell.back())) cell.remove_suffix(1);
  return cell;
}

// The whole cell must be consumed, so "1e5" is a number and "2m" is not. from_chars takes no plus
// sign, hence its removal, but it does take "nan" and "inf", which therefore count as numbers; a
// value beyond the range of double does not.
bool IsNumber(std::string_view cell) {
  if (!cell.empty() && cell.front() == '+') cell.remove_prefix(1);
  double value;
  const auto res =
      std::from_chars(cell.data(), cell.data() + cell.size(), value);
  return !cell.empty() && res.ec == std::errc() &&
         res.ptr == cell.data() + cell.size();
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

char FindDelimiter(std::string_view header) {
  std::array<int, kDelimiters.size()> counts{};
  bool quoted = false;
  for (char c : header) {
    // A doubled quote flips the state twice and leaves it as it was, so in "a"",b" the comma still
    // counts as quoted.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    for (std::size_t k = 0; k < kDelimiters.size(); ++k) {
      if (c == kDelimiters[k]) ++counts[k];
    }
  }
  std::size_t best = 0;
  for (std::size_t k = 1; k < kDelimiters.size(); ++k) {
    // Strictly greater, so a tie goes to the earlier entry of kDelimiters: one comma and one
    // semicolon give the comma.
    if (counts[k] > counts[best]) best = k;
  }
  return counts[best] > 0 ? kDelimiters[best] : '\0';
}

std::size_t CellCount(std::string_view row, char delimiter) {
  std::size_t count = 1;
  bool quoted = false;
  for (const char c : row) {
    if (c == '"') quoted = !quoted;
    if (!quoted && c == delimiter) ++count;
  }
  return count;
}

std::string_view WithoutByteOrderMark(std::string_view line) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (line.substr(0, kMark.size()) == kMark) line.remove_prefix(kMark.size());
  return line;
}

// Every quoted cell is copied into scratch, doubled quote or not; the others are views of the row.
// An empty row gives one empty cell, and "a,b," gives three, the last empty. On false, cells holds
// only those before the unclosed quote.
bool SplitCells(std::string_view row, char delimiter,
                std::vector<std::string_view>& cells, std::string& scratch) {
  cells.clear();
  scratch.clear();
  // Room for every cell's text at once: a cell unquoted into scratch is
  // shorter than its row, so scratch never moves while cells point into it.
  scratch.reserve(row.size());
  std::size_t pos = 0;
  for (;;) {
    // Leading blanks are passed over so that a quote after them still opens a quoted cell. A tab
    // that is the delimiter must stop the loop, or the empty cell between two tabs would be lost.
    while (pos < row.size() && IsBlank(row[pos]) && row[pos] != delimiter) {
      ++pos;
    }
    if (pos < row.size() && row[pos] == '"') {
      // A quoted cell: up to the closing quote, "" standing for one.
      const std::size_t begin = scratch.size();
      ++pos;
      for (;;) {
        const std::size_t quote = row.find('"', pos);
        if (quote == std::string_view::npos) return false;
        // Text within quotes is taken as it stands, blanks included: "a ""b"" " becomes a "b" with
        // its last blank kept.
        scratch.append(row.data() + pos, quote - pos);
        pos = quote + 1;
        if (pos < row.size() && row[pos] == '"') {
          scratch.push_back('"');
          ++pos;
          continue;
        }
        break;
      }
      cells.push_back(
          std::string_view(scratch).substr(begin, scratch.size() - begin));
      // Anything between the closing quote and the delimiter is dropped.
      const std::size_t next = row.find(delimiter, pos);
      if (next == std::string_view::npos) break;
      pos = next + 1;
      continue;
    }
    const std::size_t next = row.find(delimiter, pos);
    const std::size_t end = next == std::string_view::npos ? row.size() : next;
    cells.push_back(Trimmed(row.substr(pos, end - pos), delimiter));
    if (next == std::string_view::npos) break;
    pos = next + 1;
  }
  return true;
}

bool IsDelimitedHeader(std::string_view first_line) {
  const std::string_view line = WithoutByteOrderMark(first_line);
  const char delimiter = FindDelimiter(line);
  if (delimiter == '\0') return false;
  std::vector<std::string_view> cells;
  std::string scratch;
  if (!SplitCells(line, delimiter, cells, scratch) || cells.size() < 3) {
    return false;
  }
  bool named = false;
  for (std::string_view cell : cells) {
    if (IsNumber(cell)) return false;
    // Empty cells are let through but name nothing, so a line of delimiters alone is no header.
    if (!cell.empty() && IsLetter(cell.front())) named = true;
  }
  return named;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (Lower(a[k]) != Lower(b[k])) return false;
  }
  return true;
}

}  // namespace etcross
