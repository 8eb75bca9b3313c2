// The CSV tables for analysis tools: daily values, the comparisons with
// their fit statistics, and monthly and yearly totals. RFC 4180: one
// header row, commas, CR LF line ends, a text field quoted where it needs
// it; every number at full 32-bit precision as the shortest text that
// reads back to the same float; an undefined value (NaN) an empty field.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "comparison/summaries.h"
#include "outputs/csv_row.h"
#include "outputs/daily_files.h"
#include "physics/solar_forms.h"
#include "platform/output_file.h"

namespace etcross {

// The station title as the tables give it: without its trailing blanks.
std::string_view StationName(const SiteHeader& site);

// The station's key in every table: the input file's name without its
// folder and its last extension ("stations/fallon.dat" is "fallon"), so
// that the stations of a network gathered into one table stay apart.
std::string StationKey(std::string_view input_path);

// The station as the tables and the page describe it.
struct StationFacts {
  std::string key;                 // StationKey of the input, or --name
  std::string file;                // the input's name without its folder
  std::string title;               // StationName of the header
  std::int32_t year = 0;           // the header's YEAR
  Real32 LAT, LONG, ELEV, ZH, ZM;  // as the site line gives them
  bool read = false;  // the header was read: the values above are its
  SolarForms solar;   // the run's clear-sky radiation and declination
  // The network's own reference ET the input holds: bit 0 published_eto,
  // bit 1 published_etr (columns of daily.csv and the totals).
  unsigned published = 0;
  bool hourly = false;     // an hourly file: its days' hourly sums are compared
  bool long_given = true;  // LONG was given (else it is 0)
};
StationFacts FactsOfStation(std::string_view input_path, const SiteHeader& site,
                            std::int32_t year);

// A CSV column as the data dictionary describes it: its Table Schema
// type, its unit (empty: none) and what it holds.
enum class ColumnType { kString, kInteger, kNumber, kDate };
struct CsvColumn {
  std::string name;
  ColumnType type;
  std::string_view unit;
  std::string description;
};

// One table of --csv: its file, a name for the data dictionary, what a
// row is, and its columns in order.
struct CsvTable {
  std::string_view file;
  std::string_view name;
  std::string_view rows;
  std::vector<CsvColumn> columns;
};

// The key and the title that lead every table's rows, as the data
// dictionary describes them.
void StationColumns(std::vector<CsvColumn>& columns);

// Every table --csv writes, in the data dictionary's order.
// With hourly, daily.csv has the hourly sums and hourly.csv is listed.
// With intake, intake.csv is listed.
std::vector<CsvTable> CsvTableList(const SolarForms& solar = {},
                                   unsigned published = 0, bool hourly = false,
                                   bool intake = false);

class CsvTables {
 public:
  // The run reads an hourly file: daily.csv gives the day's sums of the
  // hourly values, and the data dictionary describes hourly.csv. Before
  // WriteHeaders.
  void SetHourly(bool hourly) { hourly_ = hourly; }
  // The header rows of daily.csv and comparison.csv.
  void WriteHeaders(OutputFile& daily, OutputFile& comparison,
                    unsigned published = 0);
  // The station of the rows from now on: its key and title lead every row.
  void Begin(const StationFacts& station);
  // One day of the all-years pass in two steps, so that two threads can
  // make rows at once: the day's row of daily.csv, with its CR LF, made by
  // row maker `maker` (0 or 1; each is used by one thread at a time, and
  // neither touches the totals) and good until its next row; and the
  // day's share of the totals, in the days' order.
  static constexpr int kRowMakers = 2;
  std::string_view MakeDayRow(int maker, const DayOutputs& v);
  void CountDay(const DayOutputs& v);
  // The rows of one comparison: a month and a pair compared each.
  void WriteComparison(const ComparisonSummary& c, OutputFile& out);
  // The tables that close the run: totals.csv (the days and the total of
  // each method, mm, per year and month), annual_totals.csv (the same per
  // year), site.csv (the station's one row) and datapackage.json (the
  // data dictionary of every table).
  // intake.csv is written: the data dictionary lists it.
  void DescribeIntake() { intake_ = true; }
  void WriteClosingTables(OutputFile& totals, OutputFile& annual,
                          OutputFile& site, OutputFile& package);

 private:
  struct Totals {
    std::int32_t days = 0;
    std::array<double, kMethodCount> mm{};
    std::array<double, 2> published{};  // the network's own ET, mm
  };
  // The texts kept by day of the year: day 1 to 366 of each such term,
  // day 0 for a day outside them.
  static constexpr std::size_t kDaysOfYearKept = 367;
  bool hourly_ = false;
  CsvRow row_;  // comparison.csv's and the closing tables'
  StationFacts station_;
  // The station's key and title as the fields of a row, made once.
  std::string station_fields_;
  // What makes daily.csv's rows.
  struct DayRowMaker {
    CsvRow row;
    // The last text of the columns that keep it, in their order.
    std::array<FloatText, 8> last;
    std::vector<FloatText> by_day_of_year;
  };
  // The network's own ET totals of t, where the input has them.
  void WritePublished(const Totals& t);
  std::array<DayRowMaker, kRowMakers> makers_;
  unsigned published_ = 0;  // the network's own ET columns written
  bool intake_ = false;     // intake.csv is written
  // comparison.csv's series and pair fields.
  std::array<std::string, kSeriesCount> series_fields_;
  std::array<std::string, kPairs> pair_fields_;
  // Totals by year, months 1 to 12 at 0 to 11 and the year at 12.
  std::map<std::int32_t, std::array<Totals, 13>> totals_;
  // The last day's year and its totals (a map's entries stay put).
  std::int32_t totals_year_ = 0;
  std::array<Totals, 13>* year_totals_ = nullptr;
  // The record's earliest and latest valid dates as YYYYMMDD (0: none),
  // its days, and the days the comparisons left out.
  std::int64_t first_date_ = 0, last_date_ = 0, days_ = 0, left_out_ = 0;
};

}  // namespace etcross
