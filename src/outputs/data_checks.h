// Checks of the weather data: the header and every record of the
// all-years pass, against physical limits, the clear-sky radiation,
// humidity against temperature, and calendar continuity. They change no
// computed value and no exit status; they only report.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "input/free_format.h"
#include "input/intake.h"
#include "input/observation.h"
#include "input/source.h"
#include "input/weather_input.h"
#include "outputs/csv_tables.h"
#include "platform/output_file.h"
#include "platform/real32.h"

namespace etcross {

// One check: its short stable name (checks.csv's `check`), the field it
// looks at, and what it finds.
struct CheckInfo {
  std::string_view name;
  std::string_view field;
  std::string_view finds;
};

// Thresholds, in the units of the input.
inline constexpr double kMinLatitude = -90, kMaxLatitude = 90;  // degrees
inline constexpr double kMinElevation = -430;  // m, the Dead Sea shore
inline constexpr double kMaxElevation = 8850;  // m, Everest's summit
inline constexpr double kMinHeight = 0.5, kMaxHeight = 30;  // m, ZH and ZM
inline constexpr std::int32_t kMinYear = 1800, kMaxYear = 2200;
inline constexpr double kMaxTmax = 60;     // C, above the highest ever read
inline constexpr double kMinTmin = -90;    // C, below the lowest ever read
inline constexpr double kRsoMargin = 1.1;  // RS may exceed RSO by 10 %
inline constexpr double kMaxWind = 20;     // m/s as a daily mean

inline constexpr std::array<CheckInfo, 27> kChecks = {{
    {"title_words", "SITE",
     "a title not quoted that has several words: only the first is kept"},
    {"title_long", "SITE", "a title longer than 20 characters: it is cut"},
    {"site_line_short", "ZM",
     "a site line of fewer than six values: the next line's were read into "
     "it"},
    {"latitude_range", "LAT", "LAT outside -90 to 90 degrees"},
    {"elevation_range", "ELEV", "ELEV outside -430 to 8850 m"},
    {"height_range", "ZH", "ZH or ZM outside 0.5 to 30 m"},
    {"header_year", "YEAR",
     "the header's year differs from the first record's"},
    {"impossible_date", "DAY",
     "a date that does not exist (day 0 or 32, 30 February, 29 February of "
     "a common year)"},
    {"doy_mismatch", "DOY", "a DOY that contradicts YEAR, M and DAY"},
    {"year_range", "YEAR", "a year before 1800 or after 2200"},
    {"repeated_date", "DAY", "a record that repeats the previous date"},
    {"date_backwards", "DAY", "a record dated before the previous one"},
    {"missing_days", "DAY",
     "a gap of missing days between two records (one finding per gap)"},
    {"record_lines", "RHMIN",
     "a record whose first line holds fewer than twelve values: the next "
     "line's values were read into it"},
    {"tmax_below_tmin", "TMAX", "TMAX below TMIN"},
    {"tmax_high", "TMAX", "TMAX above 60 C"},
    {"tmin_low", "TMIN", "TMIN below -90 C"},
    {"edpt_negative", "EDPT", "a negative EDPT"},
    {"edpt_above_saturation", "EDPT",
     "EDPT above the saturation vapour pressure at TMAX"},
    {"rs_negative", "RS", "a negative RS"},
    {"rs_above_ra", "RS", "RS above the extraterrestrial radiation RA"},
    {"rs_above_rso", "RS",
     "RS above the clear-sky radiation RSO by more than 10 %"},
    {"wind_negative", "WD", "a negative WD"},
    {"wind_high", "WD", "WD above 20 m/s as a daily mean"},
    {"rf_negative", "RF", "a negative RF"},
    {"missing_code", "",
     "a value that looks like a missing-value code: -99, -99.9, -999, "
     "-9999 and the like"},
    {"out_of_bounds", "",
     "a value of a delimited file outside its quantity's physical bounds: "
     "taken as missing"},
}};

// A finding as the page lists it: where, and what checks.csv says of it.
struct Finding {
  std::int64_t line;
  std::string date, message;
};

class DataChecks {
 public:
  // The findings kept, in full, for the page: the first few.
  static constexpr std::size_t kFirstKept = 5;

  // With csv, each finding is also written as a row of checks.csv.
  explicit DataChecks(OutputFile* csv);

  // Whether a day on which a method is undefined is left out of its
  // month's fits (the findings say what becomes of the fits).
  void SetSkipUndefined(bool skip) { skip_undefined_ = skip; }
  // The records are days of an hourly file: a radiation out of bounds was
  // an hour's, held to an hour's bounds.
  void SetHourly(bool hourly) { hourly_ = hourly; }

  // The header's checks; header_year is its YEAR.
  void CheckHeader(const SiteHeader& site, std::int32_t header_year,
                   const HeaderFacts& facts);
  // One record of the all-years pass, once its day is computed: its
  // observation (WD at ZM), RA and RSO of its day, and EMX, the saturation
  // vapour pressure at TMAX the day's terms computed (kPa).
  void CheckRecord(const Observation& day, const ReadShape& shape, double RA,
                   double RSO, double EMX);
  // A delimited row's values outside their bounds, each taken as missing.
  void CheckBounds(const Observation& day, const ReadShape& shape,
                   const RowBounds& bounds);
  // The last line of the header: a finding on it or before is the
  // header's (the fixed layout's two lines; a delimited file's header row).
  void SetHeaderEnd(std::int64_t line) { header_end_ = line; }

  std::int64_t findings() const { return findings_; }
  std::int64_t header_findings() const { return header_findings_; }
  std::int64_t records_with_findings() const { return records_; }
  // The findings of each check, in kChecks' order.
  const std::array<std::int64_t, kChecks.size()>& by_check() const {
    return by_check_;
  }
  // The first kFirstKept findings.
  const std::vector<Finding>& first() const { return first_; }

 private:
  class RecordDate;
  // The record's calendar: its year, date, day of the year, and its place
  // after the record before.
  void CheckCalendar(const Observation& day, const ReadShape& shape,
                     RecordDate& date);
  // The record's values, against each other and the day's RA, RSO and EMX.
  void CheckValues(const Observation& day, std::int64_t line, RecordDate& date,
                   double RA, double RSO, double EMX);
  // A finding's message, in pieces joined only when it is written.
  using Message = std::initializer_list<std::string_view>;
  void Add(std::int64_t line, std::string_view date, std::string_view check,
           std::string_view field, double value, Message message);
  void Add(std::int64_t line, std::string_view date, std::string_view check,
           std::string_view field, double value, std::string_view message);
  void AddText(std::int64_t line, std::string_view date, std::string_view check,
               std::string_view field, std::string_view value, Message message);
  void AddText(std::int64_t line, std::string_view date, std::string_view check,
               std::string_view field, std::string_view value,
               std::string_view message);

  OutputFile* csv_;
  CsvRow row_;
  std::int64_t findings_ = 0;
  std::array<std::int64_t, kChecks.size()> by_check_{};
  std::vector<Finding> first_;
  std::int64_t header_findings_ = 0;
  std::int64_t header_end_ = 2;
  std::int64_t records_ = 0;
  std::int64_t counted_line_ = -1;  // last record line counted in records_
  std::int32_t header_year_ = 0;
  bool skip_undefined_ = false;
  bool hourly_ = false;
  bool first_record_ = true;
  bool have_previous_ = false;
  std::int64_t previous_day_ = 0;  // day number of the last valid date
  // Day number of 1 January of year_start_year_: records come a year at a
  // time, so it is computed once a year.
  std::int32_t year_start_year_ = 0;
  std::int64_t year_start_ = 0;
  bool have_year_start_ = false;
};

}  // namespace etcross
