// Which column of a delimited station file holds which quantity, in which
// unit; its dates; its missing-value codes: what the user says of them
// (--columns entries, description files) and what a header row shows.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/dates.h"
#include "input/units.h"

namespace etcross {

// The columns a station file may have.
enum class Column : std::uint8_t {
  kDate,    // the date: YYYY-MM-DD or M/D/YYYY
  kYear,    // the year
  kMonth,   // the month, 1 to 12
  kDay,     // the day of the month
  kDoy,     // the day of the year
  kTmax,    // maximum air temperature
  kTmin,    // minimum air temperature
  kTdew,    // dew point
  kEa,      // actual vapour pressure
  kRhmax,   // maximum relative humidity
  kRhmin,   // minimum relative humidity
  kRhmean,  // mean relative humidity
  kRs,      // solar radiation
  kWind,    // mean wind speed, or the day's wind run, at ZM
  kRain,    // rain
  // The network's own reference ET of the day, short and tall crop: read,
  // bounded and written beside this program's, never used to compute.
  kPublishedEto,
  kPublishedEtr,
  kTmean,  // mean air temperature of an hour
  kHour,   // the hour of an hourly file's row, on the local clock
};
inline constexpr std::size_t kColumnCount = 19;

// A column: its name in --columns and description files, the measure of
// its values (dates have none), the header names that are recognised as it
// without being named (lower case, '|' between them; an empty name is an
// empty header cell), and the physical bounds of its values in the
// measure's SI unit: a value outside is no measurement and counts as
// missing.
struct ColumnInfo {
  std::string_view name;
  bool dated;       // a date column: its cells are whole numbers or a date
  Measure measure;  // of a value's unit; not used for a date column
  std::string_view headers;
  double min = 0, max = 0;  // the bounds, inclusive
};

// An hour's solar radiation, MJ/m2: the extraterrestrial radiation of an
// hour is at most the solar constant's 4.92 (5, with a margin).
inline constexpr double kHourlyRsMax = 5;

inline constexpr std::array<ColumnInfo, kColumnCount> kColumns = {{
    {"date", true, Measure::kTemperature, "date||datetime|time"},
    {"year", true, Measure::kTemperature, "year|yr"},
    {"month", true, Measure::kTemperature, "month|mon|mo"},
    {"day", true, Measure::kTemperature, "day|dom"},
    {"doy", true, Measure::kTemperature, "doy|jul_date|julian|jday"},
    // Air temperature: below the lowest (-89.2 C) and above the highest
    // (56.7 C) ever read, with a margin.
    {"tmax", false, Measure::kTemperature, "tmax|tx|max_temp|tlmax", -90, 60},
    {"tmin", false, Measure::kTemperature, "tmin|tn|min_temp|tlmin", -90, 60},
    // Dew point: no air holds more water than at 35 C saturation, about.
    {"tdew", false, Measure::kTemperature, "tdew|td|dewpoint|dew_point", -90,
     40},
    // Vapour pressure, kPa: the saturation at 40 C is 7.38 kPa.
    {"ea", false, Measure::kVapourPressure, "ea|vp|vapour_pressure", 0, 8},
    {"rhmax", false, Measure::kRelativeHumidity, "rhmax|rh_max", 0, 100},
    {"rhmin", false, Measure::kRelativeHumidity, "rhmin|rh_min", 0, 100},
    {"rhmean", false, Measure::kRelativeHumidity, "rhmean|rhavg|rh_mean", 0,
     100},
    // A day's solar radiation, MJ/m2: the extraterrestrial radiation
    // reaches about 49 at a pole's summer solstice.
    {"rs", false, Measure::kRadiation, "rs|srad|solar", 0, 50},
    // A day's mean wind speed, m/s.
    {"wind", false, Measure::kWindSpeed, "wind|uz|ws|wind_speed", 0, 50},
    // A day's rain, mm: the wettest day read had 1825 mm.
    {"rain", false, Measure::kRain, "rain|precip|prcp|rf", 0, 2000},
    // A day's reference ET, mm: dew can make it slightly negative.
    {"published_eto", false, Measure::kRain, "published_eto", -5, 30},
    {"published_etr", false, Measure::kRain, "published_etr", -5, 30},
    // An hour's air temperature, as the day's extremes.
    {"tmean", false, Measure::kTemperature, "tmean|tavg|t_mean", -90, 60},
    {"hour", true, Measure::kTemperature, "hour|hr"},
}};

// The forms the day's humidity may take, in the order a file that holds
// several is read by default: the vapour pressure itself, then the dew
// point, the day's extremes of relative humidity, its mean. The last,
// the minimum temperature taken for the dew point (the usual estimate
// where no humidity was measured), is only ever read when named.
enum class Humidity : std::uint8_t { kEa, kTdew, kRhExtremes, kRhMean, kTmin };
struct HumidityInfo {
  std::string_view name;  // humidity=NAME
  std::array<Column, 2> columns;
  std::size_t column_count;
};
inline constexpr std::array<HumidityInfo, 5> kHumidityForms = {{
    {"ea", {Column::kEa, Column::kEa}, 1},
    {"tdew", {Column::kTdew, Column::kTdew}, 1},
    {"rh", {Column::kRhmax, Column::kRhmin}, 2},
    {"rhmean", {Column::kRhmean, Column::kRhmean}, 1},
    {"tmin", {Column::kTmin, Column::kTmin}, 1},
}};
// The forms read by default: all but the estimate from TMIN.
inline constexpr std::size_t kMeasuredHumidityForms = 4;

// What the user said of a file's columns, on the command line or in a
// description file. Later entries replace earlier ones.
struct ColumnChoice {
  struct Entry {
    std::string header;  // the column's header; empty: recognise it
    bool named = false;  // the entry names the column's header
    ScaledUnit unit;     // unit.unit nullptr: the measure's SI unit
    // The date column's form; kIsoOrUs when none is given.
    DateFormat date_format = DateFormat::kIsoOrUs;
    // The entry names the column's header or unit: the user said it.
    bool mentioned = false;
  };
  std::array<Entry, kColumnCount> entries;
  int humidity = -1;  // a kHumidityForms index; -1: the default order
  std::vector<std::string> missing;  // codes besides "", NA and NaN
  // --no-header: the file's first line is a row, and every header above
  // is a column's position, 1 for the first.
  bool no_header = false;
  // An hourly file is expected (--time-zone): its rows are hours even
  // without an hour column, their times in the date column.
  bool hourly = false;
  // The hour column's label H names the hour that ends at H:00 (1 to 24),
  // not the one that starts then (--hour-ending, `hour_ending` in a
  // description file).
  bool hour_ending = false;
};

// Adds `NAME[=HEADER][:UNIT],...` entries (and humidity=FORM) to choice;
// returns why the text is wrong, or an empty string.
std::string ParseColumnEntries(std::string_view text, ColumnChoice& choice);
// Adds missing-value codes, separated by commas.
void ParseMissingCodes(std::string_view text, ColumnChoice& choice);
// A network's description file: lines of `NAME[=HEADER][:UNIT]`,
// `humidity = FORM` or `missing = CODE,...`, blanks around each part, '#'
// to the line's end a comment. Returns why a line is wrong, its number in
// *error_line, or an empty string.
std::string ParseDescription(std::string_view text, ColumnChoice& choice,
                             std::int64_t* error_line);

// How the date of a row is found.
enum class DateForm : std::uint8_t { kDateColumn, kYearMonthDay, kYearDoy };

// A file's columns as found in its header.
struct StationLayout {
  std::array<int, kColumnCount> index;  // 0-based cell; -1: not read
  std::array<ScaledUnit, kColumnCount> unit{};
  DateForm date = DateForm::kDateColumn;
  DateFormat date_format = DateFormat::kIsoOrUs;  // of the date column
  int humidity = 0;          // the kHumidityForms index read
  std::string humidity_why;  // why that form, in words
  // Columns found by their header's name alone, not named by the user.
  std::array<bool, kColumnCount> by_name{};
  int ignored_index = -1;  // an unnamed index column left unread; -1: none
  // The value columns read (not the date's), in kColumns' order: what a
  // row's reading goes over.
  std::array<std::uint8_t, kColumnCount> values{};
  std::size_t value_count = 0;
  std::vector<std::string> missing_text;  // codes as written
  std::vector<double> missing_numbers;    // the codes that are numbers
  // Rows are hours: an hour column, or date-times in the date column.
  bool hourly = false;
  bool hour_ending = false;  // as ColumnChoice's
  // The radiation column's unit is a rate (W/m2, or a daily amount such
  // as MJ/m2/day): an hour's amount is its daily conversion over 24.
  bool rs_rate = false;
};

// Finds each column of choice in the header's cells (named ones by their
// header, the others by the names kColumns recognises, neither case nor
// surrounding blanks counting). Returns why the file cannot be read: a
// named header absent, a needed quantity with no column, a column that
// two names could be, no date.
std::string ResolveLayout(const ColumnChoice& choice,
                          std::span<const std::string_view> header,
                          StationLayout& layout);

}  // namespace etcross
