// The site of a station whose file does not hold one (a delimited file),
// given as an option or by a network's station table, which names for
// each station its file, title, site and columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/real32.h"

namespace etcross {

// A station's site as the fixed layout's site line gives it.
struct SiteValues {
  Real32 LAT;   // latitude, decimal degrees, north positive
  Real32 LONG;  // longitude, decimal degrees, east positive; not used
  Real32 ELEV;  // elevation above sea level, m
  Real32 ZH;    // height of the humidity measurement, m
  Real32 ZM;    // height of the wind measurement, m
};

// Reads `LAT,ELEV,ZH,ZM[,LONG]`; returns why the text is not a site, or
// an empty string. Every value but LONG must be given.
std::string ParseSiteOption(std::string_view text, SiteValues& site);

// One station of a network's table.
struct StationEntry {
  std::int64_t line = 0;  // its row's line in the table
  std::string name;       // its output folder's name
  std::string file;       // its station file
  std::string title;      // empty: the file's name
  SiteValues site;
  std::string description;  // its network's description file; may be empty
  std::string columns;      // --columns entries; may be empty
  std::string missing;      // --missing codes; may be empty
};

// The columns of a station table, in the order listed by messages.
inline constexpr std::string_view kStationTableColumns =
    "file, lat, elev, zh, zm (needed); name, title, long, layout, columns, "
    "missing";

// Reads a station table (a delimited file with a header row; relative
// file names are taken from `folder`). Returns why it cannot be used, its
// line in *error_line, or an empty string. A station without a value of lat,
// elev, zh or zm, or two stations of one name, make the table wrong.
std::string ReadStationTable(std::string_view text, std::string_view folder,
                             std::vector<StationEntry>& stations,
                             std::int64_t* error_line);

// The whole text of a small file (a station table, a description file;
// standard input for "-"): 0, or the errno of the failed open or read.
int ReadTextFile(const std::string& path, std::string& text);

}  // namespace etcross
