#include "input/station_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>

#include "input/delimited_text.h"
#include "platform/diagnostic.h"
#include "platform/file_stem.h"
#include "platform/join.h"

namespace etcross {
namespace {

bool ParseNumber(std::string_view text, Real32* value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double v;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || res.ec != std::errc() ||
      res.ptr != text.data() + text.size() || !std::isfinite(v)) {
    return false;
  }
  *value = v;
  return true;
}

// The columns of a table, by name.
enum TableColumn : std::size_t {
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
  kTableColumnCount
};
constexpr std::array<std::string_view, kTableColumnCount> kTableNames = {
    "name", "file", "title",  "lat",     "elev",   "zh",
    "zm",   "long", "layout", "columns", "missing"};

std::string InFolder(std::string_view folder, std::string_view file) {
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
  if (LAT >= -90 && LAT <= 90) return {};
  return Join({"LAT = ", ShortNumber(LAT),
               " is outside -90 to 90 degrees: no place on Earth"});
}

}  // namespace

std::string ParseSiteOption(std::string_view text, SiteValues& site) {
  std::array<Real32*, 5> values = {&site.LAT, &site.ELEV, &site.ZH, &site.ZM,
                                   &site.LONG};
  constexpr std::array<std::string_view, 5> kNames = {"LAT", "ELEV", "ZH", "ZM",
                                                      "LONG"};
  site.LONG = 0;
  std::size_t k = 0;
  for (;; ++k) {
    const std::size_t comma = text.find(',');
    if (k == values.size()) {
      return "more than five values (LAT,ELEV,ZH,ZM[,LONG])";
    }
    if (!ParseNumber(text.substr(0, comma), values[k])) {
      return Join({"cannot read ", kNames[k], " from '", text.substr(0, comma),
                   "' (LAT,ELEV,ZH,ZM[,LONG])"});
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (k < 3) {
    return Join({"no ", kNames[k + 1],
                 ": the site needs LAT,ELEV,ZH,ZM "
                 "(LONG may follow)"});
  }
  return LatitudeProblem(site.LAT);
}

std::string ReadStationTable(std::string_view text, std::string_view folder,
                             std::vector<StationEntry>& stations,
                             std::int64_t* error_line) {
  std::vector<std::string_view> cells;
  std::string scratch;
  std::array<int, kTableColumnCount> index;
  index.fill(-1);
  char delimiter = 0;
  std::int64_t line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    *error_line = line_number;
    if (delimiter == 0) {
      line = WithoutByteOrderMark(line);
      delimiter = FindDelimiter(line);
      if (delimiter == 0) delimiter = ',';
      if (!SplitCells(line, delimiter, cells, scratch)) {
        return "a quote is not closed";
      }
      for (std::size_t k = 0; k < cells.size(); ++k) {
        for (std::size_t c = 0; c < kTableColumnCount; ++c) {
          if (cells[k] == kTableNames[c]) index[c] = static_cast<int>(k);
        }
      }
      for (std::size_t c : {kFile, kLat, kElev, kZh, kZm}) {
        if (index[c] < 0) {
          return Join({"the header has no '", kTableNames[c],
                       "' column (columns: ", kStationTableColumns, ")"});
        }
      }
      continue;
    }
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (!SplitCells(line, delimiter, cells, scratch)) {
      return "a quote is not closed";
    }
    auto cell = [&](std::size_t c) -> std::string_view {
      return index[c] >= 0 && static_cast<std::size_t>(index[c]) < cells.size()
                 ? cells[static_cast<std::size_t>(index[c])]
                 : std::string_view();
    };
    StationEntry entry;
    entry.line = line_number;
    entry.file = InFolder(folder, cell(kFile));
    if (cell(kFile).empty()) return "no file";
    entry.name =
        cell(kName).empty() ? FileStem(cell(kFile)) : std::string(cell(kName));
    entry.title = std::string(cell(kTitle));
    const std::array<std::pair<std::size_t, Real32*>, 4> site = {{
        {kLat, &entry.site.LAT},
        {kElev, &entry.site.ELEV},
        {kZh, &entry.site.ZH},
        {kZm, &entry.site.ZM},
    }};
    for (const auto& [c, value] : site) {
      if (cell(c).empty()) {
        return Join({"station '", entry.name, "' has no ", kTableNames[c],
                     " (a site value is never assumed)"});
      }
      if (!ParseNumber(cell(c), value)) {
        return Join({"cannot read ", kTableNames[c], " from '", cell(c), "'"});
      }
    }
    if (std::string why = LatitudeProblem(entry.site.LAT); !why.empty()) {
      return why;
    }
    entry.site.LONG = 0;
    if (!cell(kLong).empty() && !ParseNumber(cell(kLong), &entry.site.LONG)) {
      return Join({"cannot read long from '", cell(kLong), "'"});
    }
    if (!cell(kLayout).empty()) {
      entry.description = InFolder(folder, cell(kLayout));
    }
    entry.columns = std::string(cell(kColumnsCell));
    entry.missing = std::string(cell(kMissing));
    for (const StationEntry& other : stations) {
      if (other.name == entry.name) {
        return Join({"a second station named '", entry.name, "' (line ",
                     std::to_string(other.line),
                     "): give each a name column of its own"});
      }
    }
    stations.push_back(std::move(entry));
  }
  if (delimiter == 0) {
    *error_line = 0;
    return "the table is empty";
  }
  return {};
}

int ReadTextFile(const std::string& path, std::string& text) {
  text.clear();
  const bool standard_input = path == "-";
  const int fd = standard_input ? STDIN_FILENO
                                : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  char buffer[1 << 16];
  int error = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  if (!standard_input) ::close(fd);
  return error;
}

}  // namespace etcross
