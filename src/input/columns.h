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
};
inline constexpr std::size_t kColumnCount = 15;

// A column: its name in --columns and description files, the measure of
// its values (dates have none), and the header names that are recognised
// as it without being named (lower case, '|' between them; an empty name
// is an empty header cell).
struct ColumnInfo {
  std::string_view name;
  bool dated;       // a date column: its cells are whole numbers or a date
  Measure measure;  // of a value's unit; not used for a date column
  std::string_view headers;
};

inline constexpr std::array<ColumnInfo, kColumnCount> kColumns = {{
    {"date", true, Measure::kTemperature, "date||datetime|time"},
    {"year", true, Measure::kTemperature, "year|yr"},
    {"month", true, Measure::kTemperature, "month|mon|mo"},
    {"day", true, Measure::kTemperature, "day|dom"},
    {"doy", true, Measure::kTemperature, "doy|jul_date|julian|jday"},
    {"tmax", false, Measure::kTemperature, "tmax|tx|max_temp"},
    {"tmin", false, Measure::kTemperature, "tmin|tn|min_temp"},
    {"tdew", false, Measure::kTemperature, "tdew|td|dewpoint|dew_point"},
    {"ea", false, Measure::kVapourPressure, "ea|vp|vapour_pressure"},
    {"rhmax", false, Measure::kRelativeHumidity, "rhmax|rh_max"},
    {"rhmin", false, Measure::kRelativeHumidity, "rhmin|rh_min"},
    {"rhmean", false, Measure::kRelativeHumidity, "rhmean|rhavg|rh_mean|rh"},
    {"rs", false, Measure::kRadiation, "rs|srad|solar"},
    {"wind", false, Measure::kWindSpeed, "wind|uz|ws|wind_speed"},
    {"rain", false, Measure::kRain, "rain|precip|prcp|rf"},
}};

// The forms the day's humidity may take, in the order a file that holds
// several is read by default: the vapour pressure itself, then the dew
// point, the day's extremes of relative humidity, its mean.
enum class Humidity : std::uint8_t { kEa, kTdew, kRhExtremes, kRhMean };
struct HumidityInfo {
  std::string_view name;  // humidity=NAME
  std::array<Column, 2> columns;
  std::size_t column_count;
};
inline constexpr std::array<HumidityInfo, 4> kHumidityForms = {{
    {"ea", {Column::kEa, Column::kEa}, 1},
    {"tdew", {Column::kTdew, Column::kTdew}, 1},
    {"rh", {Column::kRhmax, Column::kRhmin}, 2},
    {"rhmean", {Column::kRhmean, Column::kRhmean}, 1},
}};

// What the user said of a file's columns, on the command line or in a
// description file. Later entries replace earlier ones.
struct ColumnChoice {
  struct Entry {
    std::string header;  // the column's header; empty: recognise it
    bool named = false;  // the entry names the column's header
    ScaledUnit unit;     // unit.unit nullptr: the measure's SI unit
    // The date column's form; kIsoOrUs when none is given.
    DateFormat date_format = DateFormat::kIsoOrUs;
  };
  std::array<Entry, kColumnCount> entries;
  int humidity = -1;  // a kHumidityForms index; -1: the default order
  std::vector<std::string> missing;  // codes besides "", NA and NaN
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
  int humidity = 0;                       // the kHumidityForms index read
  std::vector<std::string> missing_text;  // codes as written
  std::vector<double> missing_numbers;    // the codes that are numbers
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
