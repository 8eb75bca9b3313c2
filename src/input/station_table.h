// The site of a station whose file does not hold one (a delimited file),
// given as an option or by a network's station table, which names for
// each station its file, title, site and columns.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/columns.h"
#include "input/line_source.h"
#include "platform/real32.h"

namespace etcross {

// A station's site as the fixed layout's site line gives it.
struct SiteValues {
  Real32 LAT;   // latitude, decimal degrees, north positive
  Real32 LONG;  // longitude, decimal degrees, east positive; used by the
                // hourly step alone
  Real32 ELEV;  // elevation above sea level, m
  Real32 ZH;    // height of the humidity measurement, m
  Real32 ZM;    // height of the wind measurement, m
  bool have_long = false;  // LONG was given (an hourly file needs it)
};

// Reads `LAT,ELEV,ZH,ZM[,LONG]`; returns why the text is not a site, or
// an empty string. Every value but LONG must be given, each a number a
// float holds, the latitude and elevation those of a place on Earth.
std::string ParseSiteOption(std::string_view text, SiteValues& site);

// The elevations a station can have, m: from below the shore of the Dead
// Sea (-430 m) to above the highest summit (8849 m). Past 45 km the
// atmospheric pressure of the standard atmosphere has no value.
inline constexpr double kLowestElevation = -1000;
inline constexpr double kHighestElevation = 9000;
// Why an elevation names no place a station can be; empty when it does.
std::string ElevationProblem(double ELEV);

// Why a station's name cannot be its output folder's name: it must be
// one plain path component (not empty, ".", "..", no '/', no control
// character, at most 255 bytes). Empty when it can. Slashes that end it
// are no part of it (see NormalisedName).
std::string NameProblem(std::string_view name);
// The name without the slashes that end it ("A/" is the folder "A").
std::string_view NormalisedName(std::string_view name);

// One station of a network's table.
struct StationEntry {
  std::int64_t line = 0;  // its row's line in the table
  std::string name;       // its output folder's name and its key
  std::string file;       // its station file
  std::string title;      // empty: the file's name
  SiteValues site;
  std::string description;  // its network's description file; may be empty
  std::string columns;      // --columns entries; may be empty
  std::string missing;      // --missing codes; may be empty
  std::string time_zone;    // an hourly file's --time-zone; may be empty
};

// The columns of a station table, in the order listed by messages.
inline constexpr std::string_view kStationTableColumns =
    "file, lat, elev, zh, zm (needed); name, title, long, layout, columns, "
    "missing, time_zone";

// The largest station table and description file read, bytes: far more
// than any network's (a row is some 100 bytes), and a bound on what a
// wrong file (a device, a data file given by mistake) can make the run
// read.
inline constexpr std::int64_t kMaxStationTableBytes = std::int64_t{64} << 20;
inline constexpr std::int64_t kMaxDescriptionBytes = std::int64_t{1} << 20;

// A station table read as a stream, row by row, from a file or standard
// input ("-", copied to an unnamed temporary file): it is read once to
// check every row and once to run them, and never held whole.
class StationTable {
 public:
  StationTable();
  ~StationTable();
  StationTable(const StationTable&) = delete;
  StationTable& operator=(const StationTable&) = delete;

  // Opens the table and checks every row (its values, its name a plain
  // path component unique after normalising, its columns cell, each
  // description file it names); relative file names are taken from
  // `folder`. Returns why it cannot be used, its line in *error_line (0:
  // none), or an empty string; the table is then at its first station.
  std::string Open(const std::string& path, std::string_view folder,
                   std::int64_t* error_line);
  // Checks a table given as text (tests).
  std::string OpenText(std::string_view text, std::string_view folder,
                       std::int64_t* error_line);
  // The number of stations; known once Open succeeded.
  std::int64_t size() const { return stations_; }
  // The next station; false after the last one, or when the table no
  // longer reads as it did (*error says why, with the line in entry.line).
  bool Next(StationEntry& entry, std::string* error);

 private:
  std::string CheckAll(std::int64_t* error_line);
  std::string ReadHeader(std::int64_t* error_line);
  std::string ReadRow(std::string_view line, StationEntry& entry);
  std::string CheckDuplicate(const StationEntry& entry);
  std::string CheckDescription(const std::string& path);
  std::string CheckZone(const std::string& zone);

  LineSource src_;
  std::string folder_;
  char delimiter_ = ',';
  std::array<int, 12> index_{};
  std::int64_t stations_ = 0;
  std::vector<std::string_view> cells_;
  std::string scratch_;
  std::vector<std::string> descriptions_checked_;
  std::vector<std::string> zones_checked_;
  struct NameSet;
  std::unique_ptr<NameSet> names_;
};

// Reads a station table given as text; every station in stations. For
// tests: a network run reads its table with StationTable.
std::string ReadStationTable(std::string_view text, std::string_view folder,
                             std::vector<StationEntry>& stations,
                             std::int64_t* error_line);

// Reads a network's description file (--layout), line by line, into
// choice. Returns why it cannot be read or used (with its line in
// *error_line, 0 for none), or an empty string.
std::string ReadDescriptionFile(const std::string& path, ColumnChoice& choice,
                                std::int64_t* error_line);

}  // namespace etcross
