/*
 * Turns a network's station table, a delimited text with a header, into checked StationEntry
 * values, and reads the site option and the description files. Opening a table goes through
 * CheckAll, which takes the header, then passes each row that is not blank through ReadRow and the
 * checks on columns, description, time zone and duplicate names, and stops at the first problem.
 * It then rewinds, so that Next reads the rows a second time and hands them out one by one. Both
 * passes share the stream, the delimiter, the column index and the cell buffers, so a row has to
 * be parsed before the next line is read. Problems travel as message strings, where an empty one
 * means success.
 */
#include "input/station_table.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include "input/delimited_text.h"
#include "input/layouts.h"
#include "platform/diagnostic.h"
#include "platform/file_stem.h"
#include "platform/join.h"
#include "platform/local_clock.h"
#include "platform/small_text.h"

namespace etcross {
namespace {

// A number a float holds: a value past the float range would be stored
// as infinite.
bool ParseNumber(std::string_view text, Real32* value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // std::from_chars takes a minus sign but no plus sign, so "+12.5" would be refused if the plus
  // stayed.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double v;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // The text must be read to its end, so "12x" fails. from_chars also accepts "inf" and "nan",
  // which isfinite turns away, and 1e39 is finite as a double but infinite as a float. On failure
  // *value keeps what it held.
  if (text.empty() || res.ec != std::errc() ||
      res.ptr != text.data() + text.size() || !std::isfinite(v) ||
      std::isinf(static_cast<float>(v))) {
    return false;
  }
  *value = v;
  return true;
}

// Why a text is not a number a float holds.
std::string NotANumber(std::string_view name, std::string_view text) {
  // The trimming has to match ParseNumber's, so that the reason given fits the text that was
  // refused. "1e999" leaves the double's range and "1e39" only the float's, and both get the range
  // note. "12x" and "nan" get the plain message, which quotes the text untrimmed.
  std::string_view t = text;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  double d = 0;
  const auto res = std::from_chars(t.data(), t.data() + t.size(), d);
  // Read whole, but out of the double's range or finite past the float's.
  const bool beyond = !t.empty() && res.ptr == t.data() + t.size() &&
                      (res.ec == std::errc::result_out_of_range ||
                       (res.ec == std::errc() && std::isfinite(d)));
  return Join({"cannot read ", name, " from '", text, "'",
               beyond ? ": beyond the range of a 32-bit float" : ""});
}

// The columns of a table, by name.
enum TableColumn : std::size_t {
  // These values index both kTableNames and index_, so a new column needs its name at the same
  // position there and one more element in index_, whose size of 12 is written out in the class.
  kName,
  kFile,
  kTitle,
  kLat,
  kElev,
  kZh,
  kZm,
  kLong,
  kLayout,
  kColumnsCell,
  kMissing,
  kTimeZone,
  kTableColumnCount
};
constexpr std::array<std::string_view, kTableColumnCount> kTableNames = {
    "name", "file", "title",  "lat",     "elev",    "zh",
    "zm",   "long", "layout", "columns", "missing", "time_zone"};

std::string InFolder(std::string_view folder, std::string_view file) {
  // An absolute file stands by itself, and a folder of "." would add nothing to a relative one.
  // Otherwise "net" and "a.csv" give "net/a.csv", as do "net/" and "a.csv".
  if (file.empty() || file.front() == '/' || folder.empty() || folder == ".") {
    return std::string(file);
  }
  std::string path(folder);
  if (path.back() != '/') path += '/';
  path += file;
  return path;
}

// Why a latitude names no place on Earth; empty when it does.
std::string LatitudeProblem(double LAT) {
  // Written as a test for being inside the range, so a NaN, which fails every comparison, is
  // reported too. Both poles are accepted.
  if (LAT >= -90 && LAT <= 90) return {};
  return Join({"LAT = ", ShortNumber(LAT),
               " is outside -90 to 90 degrees: no place on Earth"});
}

// The first control character of a text (a byte below 32, or 127); -1
// when it has none.
int ControlCharacter(std::string_view text) {
  for (const char c : text) {
    // Where char is signed, a UTF-8 byte of 0x80 or more is negative and would pass for a control
    // character without this cast.
    const auto b = static_cast<unsigned char>(c);
    // A NUL byte gives 0, which is why callers test for >= 0 and not for a nonzero result.
    if (b < 0x20 || b == 0x7f) return b;
  }
  return -1;
}

// A name as two stations' names are compared: without its ending slashes
// and with ASCII letters in lower case, on every file system, so that a
// network's folders stay apart where case does not count (and when they
// are copied there).
std::string FoldedName(std::string_view name) {
  std::string folded(NormalisedName(name));
  for (char& c : folded) {
    // Bytes outside A to Z are left alone, so accented letters in UTF-8 keep their case and differ
    // by it.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// 64-bit FNV-1a.
std::uint64_t HashOf(std::string_view text) {
  std::uint64_t h = 14695981039346656037ULL;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  // NameSet marks an empty slot with 0, so no name may hash to it.
  return h == 0 ? 1 : h;
}

}  // namespace

std::string ElevationProblem(double ELEV) {
  // Both limits are allowed, and a NaN fails the test and is reported.
  if (ELEV >= kLowestElevation && ELEV <= kHighestElevation) return {};
  return Join({"ELEV = ", ShortNumber(ELEV), " m is outside ",
               ShortNumber(kLowestElevation), " to ",
               ShortNumber(kHighestElevation),
               " m: no weather station is there"});
}

// The result is a view into the caller's text and lives no longer than it. One character is always
// left, so "/" stays "/" and NameProblem then refuses it for its slash, while "A//" becomes "A".
std::string_view NormalisedName(std::string_view name) {
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  return name;
}

std::string NameProblem(std::string_view name) {
  // The checks look at the normalised name, so "../" is caught as ".." and "A/" is not refused for
  // its ending slash.
  const std::string_view n = NormalisedName(name);
  constexpr std::string_view kRule =
      ": a station's name is its output folder's, one plain folder name";
  if (n.empty()) return Join({"the name is empty", kRule});
  if (n == "." || n == "..") {
    return Join(
        {"the name '", n, "' is a folder's own or its parent's", kRule});
  }
  if (n.find('/') != std::string_view::npos) {
    return Join({"the name '", n, "' has a '/'", kRule});
  }
  if (ControlCharacter(n) >= 0) {
    return Join({"the name '", n, "' holds a control character", kRule});
  }
  if (n.size() > 255) {
    return Join({"the name is longer than 255 bytes", kRule});
  }
  return {};
}

std::string ParseSiteOption(std::string_view text, SiteValues& site) {
  // The pointers follow the order of the text, with LONG last, and not the order of the members in
  // SiteValues. kNames must keep the same order, since one k indexes both.
  std::array<Real32*, 5> values = {&site.LAT, &site.ELEV, &site.ZH, &site.ZM,
                                   &site.LONG};
  constexpr std::array<std::string_view, 5> kNames = {"LAT", "ELEV", "ZH", "ZM",
                                                      "LONG"};
  site.LONG = 0;
  std::size_t k = 0;
  for (;; ++k) {
    const std::size_t comma = text.find(',');
    // Reached with k at 5 only when a comma followed the fifth value, so a sixth is refused before
    // values is indexed past its end.
    if (k == values.size()) {
      return "more than five values (LAT,ELEV,ZH,ZM[,LONG])";
    }
    // Without a comma, substr(0, npos) is the rest of the text. An ending comma leaves an empty
    // last value, which ParseNumber refuses. The values before a bad one are already stored in
    // site by then.
    if (!ParseNumber(text.substr(0, comma), values[k])) {
      return Join({NotANumber(kNames[k], text.substr(0, comma)),
                   " (LAT,ELEV,ZH,ZM[,LONG])"});
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // After the loop k is the index of the last value read: four values leave 3 and five leave 4.
  site.have_long = k == 4;
  // For "45,100" k ends at 1, and kNames[2] names ZH as the first value that is absent.
  if (k < 3) {
    return Join({"no ", kNames[k + 1],
                 ": the site needs LAT,ELEV,ZH,ZM "
                 "(LONG may follow)"});
  }
  std::string why = LatitudeProblem(site.LAT);
  if (why.empty()) why = ElevationProblem(site.ELEV);
  return why;
}

// The hashes of the normalised names seen so far, in open addressing (0:
// an empty slot): 16 bytes or less a station, however long the names.
struct StationTable::NameSet {
  std::vector<std::uint64_t> slots = std::vector<std::uint64_t>(1024, 0);
  std::size_t used = 0;
  // Adds h; false when it was there.
  bool Insert(std::uint64_t h) {
    // Growing before the table is more than half full keeps empty slots in it, and the probe below
    // relies on them to end. With 1024 slots, the 513th insertion gives 1026 > 1024 and doubles
    // the table.
    if (2 * (used + 1) > slots.size()) {
      std::vector<std::uint64_t> old(2 * slots.size(), 0);
      old.swap(slots);
      used = 0;
      // Slots depend on the mask, so each hash is placed anew. The nested Insert calls cannot grow
      // the table again, as it now has twice the slots the old hashes needed.
      for (const std::uint64_t v : old) {
        if (v != 0) Insert(v);
      }
    }
    // The number of slots starts at 1024 and only doubles, so it stays a power of two and the mask
    // acts as a remainder.
    const std::size_t mask = slots.size() - 1;
    for (std::size_t k = h & mask;; k = (k + 1) & mask) {
      // h must not be 0, or an empty slot would count as a match. HashOf sees to that.
      if (slots[k] == h) return false;
      if (slots[k] == 0) {
        slots[k] = h;
        ++used;
        return true;
      }
    }
  }
};

// The constructor and destructor are defined here because unique_ptr needs the complete NameSet to
// delete it, and the header only declares that type.
StationTable::StationTable() : names_(std::make_unique<NameSet>()) {}
StationTable::~StationTable() = default;

std::string StationTable::Open(const std::string& path, std::string_view folder,
                               std::int64_t* error_line) {
  *error_line = 0;
  int fd = -1;
  if (const int error = OpenSmallText(path, kMaxStationTableBytes, &fd);
      error != 0) {
    return ReadProblem("the station table", error, kMaxStationTableBytes);
  }
  src_.Attach(fd, true);
  // Set before CheckAll, whose rows resolve their file and layout names against it.
  folder_ = std::string(folder);
  return CheckAll(error_line);
}

std::string StationTable::OpenText(std::string_view text,
                                   std::string_view folder,
                                   std::int64_t* error_line) {
  *error_line = 0;
  src_.AttachText(text);
  folder_ = std::string(folder);
  return CheckAll(error_line);
}

std::string StationTable::ReadHeader(std::int64_t* error_line) {
  std::string_view line;
  // The header is read again after every rewind, so the positions of the earlier reading are
  // cleared first. -1 marks a column the table does not have.
  index_.fill(-1);
  // NextLine returns false both at the end and on a read error, and src_.error() tells the two
  // apart.
  if (!src_.NextLine(&line)) {
    if (src_.error() != 0) {
      return ReadProblem("the station table", src_.error(), 0);
    }
    return "the table is empty";
  }
  *error_line = 1;
  if (src_.truncated()) {
    return Join({"the header is longer than ",
                 std::to_string(LineSource::kMaxLine), " bytes"});
  }
  // Left in place, the mark would become part of the first column's name, which would then match
  // nothing in kTableNames.
  line = WithoutByteOrderMark(line);
  delimiter_ = FindDelimiter(line);
  // A header with no delimiter in it is split as comma-separated, so that it goes on to the
  // message about the column it lacks.
  if (delimiter_ == 0) delimiter_ = ',';
  if (!SplitCells(line, delimiter_, cells_, scratch_)) {
    return "a quote is not closed";
  }
  for (std::size_t k = 0; k < cells_.size(); ++k) {
    for (std::size_t c = 0; c < kTableColumnCount; ++c) {
      // Names must match exactly, case included. A header cell that matches none is ignored, and
      // of two with the same name the later one counts.
      if (cells_[k] == kTableNames[c]) index_[c] = static_cast<int>(k);
    }
  }
  for (std::size_t c : {kFile, kLat, kElev, kZh, kZm}) {
    if (index_[c] < 0) {
      return Join({"the header has no '", kTableNames[c],
                   "' column (columns: ", kStationTableColumns, ")"});
    }
  }
  *error_line = 0;
  return {};
}

// Has to be called right after NextLine, since it takes the truncation flag and line number from
// src_. Callers reuse one entry for many rows, so every optional field is set or cleared here.
// When it fails, the entry may be partly filled.
std::string StationTable::ReadRow(std::string_view line, StationEntry& entry) {
  if (src_.truncated()) {
    return Join({"the row is longer than ",
                 std::to_string(LineSource::kMaxLine), " bytes"});
  }
  if (!SplitCells(line, delimiter_, cells_, scratch_)) {
    return "a quote is not closed";
  }
  // A column missing from the header and a row shorter than the header both give an empty cell, so
  // later code need not tell them apart.
  auto cell = [&](std::size_t c) -> std::string_view {
    return index_[c] >= 0 && static_cast<std::size_t>(index_[c]) < cells_.size()
               ? cells_[static_cast<std::size_t>(index_[c])]
               : std::string_view();
  };
  entry.line = src_.line_number();
  if (cell(kFile).empty()) return "no file";
  entry.file = InFolder(folder_, cell(kFile));
  const bool named = !cell(kName).empty();
  entry.name = std::string(NormalisedName(
      named ? cell(kName) : std::string_view(FileStem(cell(kFile)))));
  // A name taken from the file gets a longer message, since the user never wrote that name and has
  // to be told where it came from.
  if (std::string why = NameProblem(entry.name); !why.empty()) {
    return named ? why
                 : Join({why,
                         " (it is the file's name without its "
                         "extension: give a name column)"});
  }
  entry.title = std::string(cell(kTitle));
  if (ControlCharacter(entry.title) >= 0) {
    return Join(
        {"station '", entry.name, "' has a control character in its title"});
  }
  const std::array<std::pair<std::size_t, Real32*>, 4> site = {{
      {kLat, &entry.site.LAT},
      {kElev, &entry.site.ELEV},
      {kZh, &entry.site.ZH},
      {kZm, &entry.site.ZM},
  }};
  for (const auto& [c, value] : site) {
    // An empty cell is caught before ParseNumber, which would report it as unreadable and not as
    // missing.
    if (cell(c).empty()) {
      return Join({"station '", entry.name, "' has no ", kTableNames[c],
                   " (a site value is never assumed)"});
    }
    if (!ParseNumber(cell(c), value)) {
      return NotANumber(kTableNames[c], cell(c));
    }
  }
  if (std::string why = LatitudeProblem(entry.site.LAT); !why.empty()) {
    return why;
  }
  if (std::string why = ElevationProblem(entry.site.ELEV); !why.empty()) {
    return why;
  }
  // 0 stands in for a longitude that was not given, and have_long is what tells it from a real 0
  // on the Greenwich meridian.
  entry.site.LONG = 0;
  if (!cell(kLong).empty() && !ParseNumber(cell(kLong), &entry.site.LONG)) {
    return NotANumber("long", cell(kLong));
  }
  entry.site.have_long = !cell(kLong).empty();
  entry.description.clear();
  if (!cell(kLayout).empty()) {
    entry.description = LayoutPath(folder_, cell(kLayout));
  }
  // Kept as written. CheckAll parses the columns cell and looks up the time zone.
  entry.columns = std::string(cell(kColumnsCell));
  entry.missing = std::string(cell(kMissing));
  entry.time_zone = std::string(cell(kTimeZone));
  return {};
}

std::string StationTable::CheckZone(const std::string& zone) {
  for (const std::string& checked : zones_checked_) {
    if (checked == zone) return {};
  }
  // A network's stations share a zone or a few: each is looked up once.
  // Setting a clock sets TZ, which the network's own process keeps as it
  // was (its stations inherit it).
  const char* tz = std::getenv("TZ");
  // A copy is needed because setting TZ may invalidate the pointer that getenv returned.
  const std::string saved = tz != nullptr ? tz : "";
  LocalClock clock;
  std::string why = clock.Set(zone);
  if (tz != nullptr) {
    ::setenv("TZ", saved.c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
  // Looked at only after TZ is restored, so a refused zone leaves the environment as it was too.
  if (!why.empty()) return Join({"its time_zone: ", why});
  // Past 64 zones the check still runs and only the remembering stops, which bounds both the
  // memory and the linear search above.
  if (zones_checked_.size() < 64) zones_checked_.push_back(zone);
  return {};
}

std::string StationTable::CheckDescription(const std::string& path) {
  for (const std::string& checked : descriptions_checked_) {
    if (checked == path) return {};
  }
  ColumnChoice choice;
  std::int64_t line = 0;
  std::string why = ReadDescriptionFile(path, choice, &line);
  if (!why.empty()) {
    return Join({"its description file ", path,
                 line > 0 ? Join({":", std::to_string(line)}) : "", ": ", why});
  }
  // Networks name one description file, or a few: the list stays short.
  if (descriptions_checked_.size() < 64) descriptions_checked_.push_back(path);
  return {};
}

// Moves the shared stream when a hash repeats, and overwrites the cells and header index. The
// entry is unaffected because it owns its strings. CheckAll therefore calls this last for a row.
std::string StationTable::CheckDuplicate(const StationEntry& entry) {
  const std::string folded = FoldedName(entry.name);
  if (names_->Insert(HashOf(folded))) return {};
  // The same hash: the rows before are read again for a name that is the
  // same (two names of one hash are otherwise all but unknown).
  const std::int64_t line = entry.line;
  std::int64_t earlier = 0;
  std::string earlier_name;
  std::int64_t ignored = 0;
  if (!src_.Rewind() || !ReadHeader(&ignored).empty()) {
    return "the table could not be read again";
  }
  std::string_view text;
  StationEntry other;
  // The condition reads the entry's own line before it stops, which leaves the stream just behind
  // that row. If the names turn out to differ, CheckAll goes on with the following row as if
  // nothing had been read again.
  while (src_.NextLine(&text) && src_.line_number() < line) {
    if (text.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    if (ReadRow(text, other).empty() && earlier == 0 &&
        FoldedName(other.name) == folded) {
      earlier = other.line;
      earlier_name = other.name;
    }
  }
  if (earlier == 0) return {};
  // "Oslo" and "oslo" fold to one name but look different to the user, so the rule is explained
  // for them. For identical spellings the line number is enough.
  return Join({"a second station named '", entry.name, "' (line ",
               std::to_string(earlier), "): give each a name column of its ",
               "own",
               earlier_name == entry.name
                   ? std::string()
                   : Join({" ('", earlier_name, "' and '", entry.name,
                           "' are one name: names are compared without "
                           "their ending slashes and the case of their "
                           "letters)"})});
}

std::string StationTable::CheckAll(std::int64_t* error_line) {
  stations_ = 0;
  if (std::string why = ReadHeader(error_line); !why.empty()) return why;
  std::string_view line;
  StationEntry entry;
  while (src_.NextLine(&line)) {
    // A truncated line is not skipped even when the part that was kept is blank, so that ReadRow
    // reports its length.
    if (line.find_first_not_of(" \t") == std::string_view::npos &&
        !src_.truncated()) {
      continue;
    }
    *error_line = src_.line_number();
    std::string why = ReadRow(line, entry);
    if (why.empty() && !entry.columns.empty()) {
      ColumnChoice choice;
      why = ParseColumnEntries(entry.columns, choice);
      if (!why.empty()) {
        why = Join({"station '", entry.name, "': its columns: ", why});
      }
    }
    if (why.empty() && !entry.description.empty()) {
      why = CheckDescription(entry.description);
      if (!why.empty()) why = Join({"station '", entry.name, "': ", why});
    }
    if (why.empty() && !entry.time_zone.empty()) {
      why = CheckZone(entry.time_zone);
      if (!why.empty()) why = Join({"station '", entry.name, "': ", why});
    }
    if (why.empty()) why = CheckDuplicate(entry);
    // *error_line still holds this row's line here. It goes back to 0 only for problems that
    // belong to no row.
    if (!why.empty()) return why;
    ++stations_;
  }
  // The loop also ends on a read error, which must not pass for a complete table.
  if (src_.error() != 0) {
    *error_line = 0;
    return ReadProblem("the station table", src_.error(), 0);
  }
  *error_line = 0;
  if (stations_ == 0) return "the table lists no station";
  names_ = std::make_unique<NameSet>();  // its memory back
  std::int64_t ignored = 0;
  // Reading the header again moves the stream past it, so the first call of Next gets a station
  // row.
  if (!src_.Rewind() || !ReadHeader(&ignored).empty()) {
    return "the table could not be read again";
  }
  return {};
}

// Repeats only ReadRow's checks, as the others were made once by CheckAll. False with an empty
// *error means the end of the table, and false with a text means a failure.
bool StationTable::Next(StationEntry& entry, std::string* error) {
  std::string_view line;
  while (src_.NextLine(&line)) {
    if (line.find_first_not_of(" \t") == std::string_view::npos &&
        !src_.truncated()) {
      continue;
    }
    *error = ReadRow(line, entry);
    return error->empty();
  }
  *error = src_.error() != 0 ? ReadProblem("the station table", src_.error(), 0)
                             : std::string();
  return false;
}

std::string ReadStationTable(std::string_view text, std::string_view folder,
                             std::vector<StationEntry>& stations,
                             std::int64_t* error_line) {
  StationTable table;
  std::string why = table.OpenText(text, folder, error_line);
  // Compared with the exact text CheckAll returns, so the two must change together. A table with a
  // header and no rows is no error here and adds nothing to stations.
  if (why == "the table lists no station") return {};
  if (!why.empty()) return why;
  StationEntry entry;
  while (table.Next(entry, &why)) stations.push_back(entry);
  // Next clears why at the end of the table, so this is empty unless a row or the stream failed.
  // The stations read before a failure stay in the vector.
  return why;
}

// Entries from all lines gather in the one choice, so after a failure it may hold those of the
// lines before.
std::string ReadDescriptionFile(const std::string& path, ColumnChoice& choice,
                                std::int64_t* error_line) {
  *error_line = 0;
  int fd = -1;
  if (const int error = OpenSmallText(path, kMaxDescriptionBytes, &fd);
      error != 0) {
    return ReadProblem("the description file", error, kMaxDescriptionBytes);
  }
  LineSource src;
  src.Attach(fd, true);
  std::string_view line;
  while (src.NextLine(&line)) {
    *error_line = src.line_number();
    if (src.truncated()) {
      return Join({"the line is longer than ",
                   std::to_string(LineSource::kMaxLine), " bytes"});
    }
    // Each call gets a single line, so the position it reports within that text is dropped in
    // favour of the file's line number.
    std::int64_t ignored = 0;
    std::string why = ParseDescription(line, choice, &ignored);
    if (!why.empty()) return why;
  }
  *error_line = 0;
  if (src.error() != 0) {
    return ReadProblem("the description file", src.error(), 0);
  }
  return {};
}

}  // namespace etcross
