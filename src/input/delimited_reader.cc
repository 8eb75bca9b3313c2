#include "input/delimited_reader.h"

#include "input/delimited_text.h"
#include "platform/join.h"

namespace etcross {
namespace {

constexpr std::size_t Index(Column c) { return static_cast<std::size_t>(c); }

// A cell without the blanks around it.
std::string_view Trimmed(std::string_view text) { return TrimBlanks(text); }

std::string Cut(std::string_view text) { return CutCell(text); }

}  // namespace

namespace {

// A line after the header that holds no row: blank, or a '#' comment.
enum class Skipped { kNone, kBlank, kComment };
Skipped SkippedLine(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return Skipped::kBlank;
  return line[first] == '#' ? Skipped::kComment : Skipped::kNone;
}

// A header line without its byte-order mark, a leading '#' and blanks.
std::string_view HeaderText(std::string_view line) {
  line = TrimBlanks(WithoutByteOrderMark(line));
  if (!line.empty() && line.front() == '#') {
    line = TrimBlanks(line.substr(1));
  }
  return line;
}

}  // namespace

bool LooksDelimited(LineSource& src, bool preamble_allowed) {
  std::vector<std::string_view> cells;
  std::string scratch;
  std::string_view line;
  std::size_t header_cells = 0;
  char delimiter = '\0';
  while (src.line_number() < kHeaderSearchLines && src.NextLine(&line)) {
    if (header_cells > 0) {
      if (SkippedLine(line) != Skipped::kNone) continue;
      // A row too long to judge: the reader refuses it with its line.
      if (src.truncated()) return true;
      if (SplitCells(line, delimiter, cells, scratch) &&
          cells.size() == header_cells) {
        return true;
      }
      header_cells = 0;
    }
    const std::string_view text =
        preamble_allowed ? HeaderText(line) : WithoutByteOrderMark(line);
    // A line of more cells than a header may have: the reader refuses it
    // with its line, and no cell of it is kept meanwhile.
    if (const char d = FindDelimiter(text);
        d != '\0' && CellCount(text, d) > kMaxHeaderColumns) {
      return true;
    }
    if (IsDelimitedHeader(text)) {
      // A header too long to read whole: refused with its line.
      if (src.truncated()) return true;
      delimiter = FindDelimiter(text);
      SplitCells(text, delimiter, cells, scratch);
      header_cells = cells.size();
    } else if (!preamble_allowed) {
      return false;
    }
  }
  // A header row that ends the file, its rows none.
  return header_cells > 0 && src.error() == 0;
}

std::string DelimitedReader::FindHeader(LineSource& src,
                                        const ColumnChoice& choice) {
  std::string first_error;
  std::int64_t first_error_line = 0;
  bool first_closer = false;
  std::string_view line;
  while (src.line_number() < kHeaderSearchLines && src.NextLine(&line)) {
    if (src.truncated()) {
      header_line_ = src.line_number();
      return Join({"the header row is longer than ",
                   std::to_string(LineSource::kMaxLine), " bytes"});
    }
    const std::string_view text = HeaderText(line);
    const char delimiter = FindDelimiter(text);
    if (delimiter == '\0') continue;
    if (const std::size_t n = CellCount(text, delimiter);
        n > kMaxHeaderColumns) {
      if (first_error.empty()) {
        first_error = Join({"the line has ", std::to_string(n),
                            " cells: a header row has at most ",
                            std::to_string(kMaxHeaderColumns), " columns"});
        first_error_line = src.line_number();
      }
      continue;
    }
    if (!SplitCells(text, delimiter, cells_, scratch_)) continue;
    std::string why = ResolveLayout(choice, cells_, layout_);
    if (why.empty()) {
      delimiter_ = delimiter;
      header_line_ = src.line_number();
      header_.assign(cells_.begin(), cells_.end());
      return {};
    }
    // The line that names every column the user named comes closest: its
    // error says what is missing.
    const bool closer = why.rfind("no column '", 0) != 0;
    if (first_error.empty() || (closer && !first_closer)) {
      first_error = std::move(why);
      first_error_line = src.line_number();
      first_closer = closer;
    }
  }
  header_line_ = first_error_line == 0 ? 1 : first_error_line;
  if (src.line_number() == 0) return "the file is empty";
  return first_error.empty() ? "the first line is not a header row"
                             : first_error;
}

std::string DelimitedReader::FirstRow(LineSource& src,
                                      const ColumnChoice& choice) {
  header_line_ = 0;
  header_.clear();
  std::string why = ResolveLayout(choice, {}, layout_);
  if (!why.empty()) return why;
  std::string_view line;
  while (src.NextLine(&line)) {
    if (SkippedLine(line) != Skipped::kNone) continue;
    delimiter_ = FindDelimiter(WithoutByteOrderMark(line));
    if (delimiter_ == '\0') delimiter_ = ',';
    return src.Rewind() ? std::string() : "cannot return to the file's start";
  }
  if (src.line_number() == 0) return "the file is empty";
  return src.Rewind() ? std::string() : "cannot return to the file's start";
}

std::string DelimitedReader::ReadHeader(LineSource& src,
                                        const ColumnChoice& choice) {
  previous_decimals_ = -1;
  previous_empty_ = true;
  ++passes_;
  std::string why =
      choice.no_header ? FirstRow(src, choice) : FindHeader(src, choice);
  if (!why.empty()) return why;
  if (passes_ == 1) {
    intake_.Begin(layout_, header_, header_line_ > 0 ? header_line_ - 1 : 0,
                  header_line_);
  }
  tally_.intake = passes_ == 1 ? &intake_ : nullptr;
  return {};
}

ReadOutcome DelimitedReader::Next(LineSource& src, Observation& day,
                                  RowFailure* failure, bool count_row) {
  std::string_view line;
  for (;;) {
    if (!src.NextLine(&line)) return ReadOutcome::kEndOfFile;
    const Skipped skipped = SkippedLine(line);
    if (skipped == Skipped::kNone) break;
    if (tally_.intake == nullptr) continue;
    if (skipped == Skipped::kBlank) {
      tally_.intake->CountBlankLine();
    } else {
      tally_.intake->CountCommentLine();
    }
  }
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
  Intake* const intake = tally_.intake;
  if (!count_row) tally_.intake = nullptr;
  const bool read =
      NormaliseRow(layout_, cells_, day, failure, &tally_, &time_);
  tally_.intake = intake;
  if (!read) return ReadOutcome::kUnreadable;
  if (tally_.intake != nullptr && count_row) {
    tally_.intake->CountRow();
    for (const OutOfBounds& value : tally_.out_of_bounds) {
      tally_.intake->CountOutOfBounds(value, src.line_number());
    }
  }
  return ReadOutcome::kDone;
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
  return k >= 0 && static_cast<std::size_t>(k) < header_.size()
             ? std::string_view(header_[static_cast<std::size_t>(k)])
             : std::string_view();
}

}  // namespace etcross
