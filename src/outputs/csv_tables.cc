/*
 * Defines the columns of the CSV tables and writes their rows. CsvTableList is the one source of
 * names, units and meanings, but the row writers put out their fields by hand in the same order,
 * so a column must be changed in both places. WriteHeaders and Begin come before the first day;
 * MakeDayRow then formats a day while CountDay adds it to the dates and totals, and
 * WriteComparison writes the fits. WriteClosingTables comes last, as it writes what the others
 * have gathered.
 */
#include "outputs/csv_tables.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "outputs/data_package.h"
#include "outputs/hourly_csv.h"
#include "outputs/intake_output.h"
#include "platform/civil_date.h"
#include "platform/file_stem.h"
#include "platform/join.h"
#include "platform/shortest_float.h"
#include "platform/utf8.h"

namespace etcross {
namespace {

// Which text of a column is kept to be copied when its float comes again:
// none; the last (a term that is the same most days: the site's
// constants, the 1982 Kimberly Penman's coefficients); the last on each
// day of the year (a function of the day at the site: the sun's geometry,
// the seasonal curves of the 1982 Kimberly Penman).
enum class Kept { kNone, kLast, kByDayOfYear };

// A weather term of daily.csv: its name, as the fixed-column files head
// it, where it is, which of its texts are kept, its unit and meaning.
struct TermColumn {
  // The heading can differ from the member it reads: LHEAT is taken from XLTHT, and EST_RS from
  // RSKRS.
  std::string_view name;
  // A pointer to member lets the single loop in MakeDayRow write all the terms in the table's
  // order.
  Real32 DayOutputs::*value;
  // This affects speed only, not the text: CsvRow copies a kept text only when the float's bits
  // are equal.
  Kept kept;
  std::string_view unit;
  std::string_view means;
};

constexpr std::string_view kRadiation = "MJ/m2/day";

// The terms of ELEMENTS (without EDPT and RS, which come with the record),
// in its order, then the temperature-range radiation of SOLAR.
constexpr std::array<TermColumn, 31> kTermColumns = {{
    {"TAVG", &DayOutputs::TAVG, Kept::kNone, "C", "mean air temperature"},
    {"EMX", &DayOutputs::EMX, Kept::kNone, "kPa",
     "saturation vapour pressure at TMAX"},
    {"EMN", &DayOutputs::EMN, Kept::kNone, "kPa",
     "saturation vapour pressure at TMIN"},
    {"EAV", &DayOutputs::EAV, Kept::kNone, "kPa",
     "saturation vapour pressure at TAVG"},
    {"ALBEDO", &DayOutputs::ALBEDO1, Kept::kByDayOfYear, "",
     "the 1982 Kimberly Penman's seasonal albedo"},
    {"RA", &DayOutputs::RA, Kept::kByDayOfYear, kRadiation,
     "extraterrestrial radiation"},
    {"RSO", &DayOutputs::RSO, Kept::kByDayOfYear, kRadiation,
     "clear-sky solar radiation"},
    {"RATIO", &DayOutputs::RATIO, Kept::kNone, "", "RS/RSO held to 0.3..1.0"},
    {"RNL", &DayOutputs::RNL, Kept::kNone, kRadiation,
     "net outgoing long-wave radiation"},
    {"RNS", &DayOutputs::RNS, Kept::kNone, kRadiation,
     "net short-wave radiation"},
    {"RN", &DayOutputs::RN, Kept::kNone, kRadiation, "net radiation"},
    {"A1", &DayOutputs::A1, Kept::kByDayOfYear, "",
     "the 1982 Kimberly Penman's seasonal emittance coefficient"},
    {"AK", &DayOutputs::AK, Kept::kLast, "",
     "the 1982 Kimberly Penman's cloudiness coefficient a"},
    {"BK", &DayOutputs::BK, Kept::kLast, "",
     "the 1982 Kimberly Penman's cloudiness coefficient b"},
    {"RBO", &DayOutputs::RBO, Kept::kNone, kRadiation,
     "the 1982 Kimberly Penman's clear-day net outgoing long-wave "
     "radiation"},
    {"RB", &DayOutputs::RB, Kept::kNone, kRadiation,
     "the 1982 Kimberly Penman's net outgoing long-wave radiation"},
    {"RNKIM", &DayOutputs::RNKIM, Kept::kNone, kRadiation,
     "the 1982 Kimberly Penman's net radiation"},
    {"LHEAT", &DayOutputs::XLTHT, Kept::kNone, "MJ/kg",
     "latent heat of vaporisation"},
    {"PX", &DayOutputs::PX, Kept::kLast, "kPa", "atmospheric pressure"},
    {"DELTA", &DayOutputs::DELTA, Kept::kNone, "kPa/C",
     "slope of the saturation vapour pressure curve"},
    {"PC", &DayOutputs::PC, Kept::kNone, "kPa/C", "psychrometric constant"},
    {"TKV", &DayOutputs::TKV, Kept::kNone, "K", "mean air temperature"},
    {"DENSITY", &DayOutputs::DENSITY, Kept::kNone, "kg/m3", "air density"},
    {"AW", &DayOutputs::AW, Kept::kByDayOfYear, "",
     "the 1982 Kimberly Penman's wind function coefficient a"},
    {"BW", &DayOutputs::BW, Kept::kByDayOfYear, "",
     "the 1982 Kimberly Penman's wind function coefficient b"},
    {"UZ", &DayOutputs::UZ, Kept::kNone, "m/s", "wind speed at 2 m"},
    {"RAALF", &DayOutputs::RAALF, Kept::kNone, "s/m",
     "aerodynamic resistance, alfalfa"},
    {"RAGRS", &DayOutputs::RAGRS, Kept::kNone, "s/m",
     "aerodynamic resistance, grass"},
    {"RSALF", &DayOutputs::RSALF, Kept::kLast, "s/m",
     "surface resistance, alfalfa"},
    {"RSGRS", &DayOutputs::RSGRS, Kept::kLast, "s/m",
     "surface resistance, grass"},
    {"EST_RS", &DayOutputs::RSKRS, Kept::kNone, kRadiation,
     "solar radiation estimated from the temperature range, "
     "sqrt(TMAX - TMIN) * RA"},
}};

// The number of terms whose texts are kept so.
constexpr std::size_t TermsKept(Kept kept) {
  // Evaluated at compile time for the check on the size of last in MakeDayRow, and used there to
  // size the day-of-year store. The table now has five kLast terms and six kByDayOfYear terms.
  std::size_t n = 0;
  for (const TermColumn& c : kTermColumns) n += c.kept == kept ? 1 : 0;
  return n;
}

// The values of the record that daily.csv gives as read.
struct RecordColumn {
  std::string_view name;
  std::string_view unit;
  std::string_view means;
};
// MakeDayRow writes these six by name and not by a loop over this table, so a new entry or another
// order here needs the same change there.
constexpr std::array<RecordColumn, 6> kRecordColumns = {{
    {"TMAX", "C", "maximum air temperature, as read"},
    {"TMIN", "C", "minimum air temperature, as read"},
    {"EDPT", "kPa", "actual vapour pressure, as read"},
    {"RS", kRadiation, "solar radiation, as read"},
    {"WD", "m/s",
     "wind speed at the height ZM, as read (before the 2 m adjustment)"},
    {"RF", "", "the record's tenth value (rain, say), as read"},
}};

// The comparison statistics after the method names and n.
constexpr std::array<RecordColumn, 9> kStatisticColumns = {{
    {"ratio", "",
     "b of the fit y = b x through the origin (the report's "
     "MONTHLY RATIO); x = y / b"},
    {"regression_coef", "",
     "the report's REGRESSION COEF., sqrt(|1 - SSE/SST|) of that fit"},
    {"see", "mm/day", "the report's STANDARD ERR OF EST."},
    {"r", "", "Pearson's correlation coefficient of y and x"},
    {"r2", "", "1 - SSE/SST of y = b x, SST about the mean of y"},
    {"mean_y", "mm/day", "mean of y"},
    {"mean_x", "mm/day", "mean of x"},
    {"bias", "mm/day", "mean of y - x"},
    {"rmse", "mm/day", "root mean square of y - x"},
}};

}  // namespace

// Adds the two columns that open each station table. Their values come as one piece from
// station_fields_, which Begin makes, so key and title must stay first and in this order.
void StationColumns(std::vector<CsvColumn>& columns) {
  columns.push_back({"station", ColumnType::kString, "",
                     "the station's key: --name, or a network's name column, "
                     "else the input file's name without its folder and "
                     "extension"});
  columns.push_back({"title", ColumnType::kString, "",
                     "the station title: a fixed-layout file's first line, a "
                     "delimited file's --title or title column (else its "
                     "file's name)"});
}

namespace {

// The seven methods' columns in kMethods' order.
void MethodColumns(std::vector<CsvColumn>& columns, std::string_view unit,
                   std::string_view what) {
  // The loops that write the values run over the methods by the same index, so a change in
  // kMethods moves headings and values together.
  for (const MethodInfo& m : kMethods) {
    columns.push_back({std::string(m.name), ColumnType::kNumber, unit,
                       std::string(what) + std::string(m.name)});
  }
}

// A date as the number YYYYMMDD, for ordering.
std::int64_t DateNumber(std::int32_t year, std::int32_t month,
                        std::int32_t day) {
  // The year is widened before it is multiplied, so a large year can't overflow 32 bits. 9 July
  // 2003 gives 20030709; comparing two such numbers compares year, then month, then day.
  return static_cast<std::int64_t>(year) * 10000 + month * 100 + day;
}

}  // namespace

// Gives the title without the blanks that pad it to 20 characters; leading blanks stay, and an
// all-blank title gives an empty name. The result is a view into site, so it is valid only as long
// as site is.
std::string_view StationName(const SiteHeader& site) {
  std::string_view name = site.site();
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

std::string StationKey(std::string_view input_path) {
  return FileStem(input_path);
}

// Collects what the tables say of a station from its path and header. Strings are copied, so the
// result does not depend on the path or the header afterwards. The solar and published members are
// not set here, though the closing tables use them.
StationFacts FactsOfStation(std::string_view input_path, const SiteHeader& site,
                            std::int32_t year) {
  StationFacts f;
  f.key = StationKey(input_path);
  // Keeps what follows the last slash: data/north.txt gives north.txt, and a path without a slash
  // is kept whole.
  const std::size_t slash = input_path.rfind('/');
  f.file = std::string(slash == std::string_view::npos
                           ? input_path
                           : input_path.substr(slash + 1));
  f.title = std::string(StationName(site));
  f.year = year;
  f.LAT = site.LAT;
  f.LONG = site.LONG;
  f.ELEV = site.ELEV;
  f.ZH = site.ZH;
  f.ZM = site.ZM;
  // Tells WriteClosingTables that the coordinates are real; without it they are written as empty
  // fields.
  f.read = true;
  return f;
}

// The network's own ET columns the input holds.
void PublishedColumns(std::vector<CsvColumn>& columns, unsigned published,
                      std::string_view unit, std::string_view what) {
  // Bit 0 stands for the short-crop series and bit 1 for the tall-crop one, in the order of
  // kExtraSeries. With published equal to 2 only the tall-crop column is added. MakeDayRow and
  // WritePublished test the same bits, which keeps values under their headings.
  for (std::size_t k = 0; k < 2; ++k) {
    if ((published & (1U << k)) == 0) continue;
    columns.push_back(
        {std::string(kExtraSeries[k]), ColumnType::kNumber, unit,
         Join({what,
               k == 0 ? "the network's own short-crop reference ET"
                      : "the network's own tall-crop reference ET",
               ", as the input gives it (compared, never used)"})});
  }
}

namespace {

// site.csv: the station's one row.
CsvTable SiteTable(const SolarForms& solar) {
  using T = ColumnType;
  // The site row in WriteClosingTables follows this order: station fields, five coordinates and
  // heights, two dates, two counts, then the solar forms.
  CsvTable site{"site.csv", "site", "the station, one row", {}};
  auto& st = site.columns;
  StationColumns(st);
  st.push_back(
      {"latitude", T::kNumber, "degrees", "decimal degrees, north positive"});
  st.push_back({"longitude", T::kNumber, "degrees",
                "as the site line gives it (not used by the methods)"});
  st.push_back({"elevation", T::kNumber, "m", "above sea level"});
  st.push_back({"zh", T::kNumber, "m", "height of the humidity measurement"});
  st.push_back({"zm", T::kNumber, "m", "height of the wind measurement"});
  st.push_back({"first_date", T::kDate, "",
                "the earliest date of the records; empty when none"});
  st.push_back({"last_date", T::kDate, "",
                "the latest date of the records; empty when none"});
  st.push_back({"days", T::kInteger, "days", "daily records read"});
  st.push_back({"days_left_out", T::kInteger, "days",
                "records read but left out of the comparisons"});
  // Written where --rso or --declination was given.
  if (solar.stated) {
    // The site row adds its two words under the same condition, so both must test solar.stated.
    st.push_back({"rso", T::kString, "",
                  "the clear-sky radiation RSO of every method: elevation, "
                  "(0.75 + 2e-5 elevation) RA; full, RA (KB + KD) from the "
                  "site's pressure, the day's precipitable water and the "
                  "sun's angle weighted over the day (ASCE-EWRI 2005, "
                  "Appendix D)"});
    st.push_back({"declination", T::kString, "",
                  "the solar declination in RA of every method: methods, "
                  "0.4093 sin(2 pi (J + 284) / 365); asce, 0.409 sin(2 pi "
                  "J / 365 - 1.39) (ASCE-EWRI 2005, Eq. 24)"});
  }
  return site;
}

}  // namespace

// Builds the list of tables with their columns. The first five have fixed places that other
// methods index by number: 0 daily, 1 comparison, 2 totals, 3 annual totals, 4 site. A new table
// must therefore go after these. The flags decide which optional columns and tables are present.
std::vector<CsvTable> CsvTableList(const SolarForms& solar, unsigned published,
                                   bool hourly, bool intake) {
  using T = ColumnType;
  std::vector<CsvTable> tables;

  CsvTable daily{
      "daily.csv", "daily", "one row per daily record, in input order", {}};
  auto& d = daily.columns;
  StationColumns(d);
  d.push_back({"date", T::kDate, "",
               "ISO 8601 date; empty when YEAR, M and DAY are no date"});
  d.push_back({"YEAR", T::kInteger, "", "year, as read"});
  d.push_back({"M", T::kInteger, "", "month, as read"});
  d.push_back({"DAY", T::kInteger, "", "day of the month, as read"});
  d.push_back({"DOY", T::kInteger, "", "day of the year, as read"});
  for (const RecordColumn& c : kRecordColumns) {
    d.push_back(
        {std::string(c.name), T::kNumber, c.unit, std::string(c.means)});
  }
  for (const TermColumn& c : kTermColumns) {
    d.push_back(
        {std::string(c.name), T::kNumber, c.unit, std::string(c.means)});
  }
  MethodColumns(d, "mm/day",
                "reference ET as stored, after the "
                "negative-value replacement: ");
  PublishedColumns(d, published, "mm/day", "");
  // MakeDayRow appends these two sums under its own hourly_ flag, after the published series.
  if (hourly) {
    d.push_back({"ETos_hourly_sum", T::kNumber, "mm/day",
                 "the day's hourly ETos (hourly.csv) summed, negative hours "
                 "included; empty when an hour its local clock shows is "
                 "missing or undefined"});
    d.push_back({"ETrs_hourly_sum", T::kNumber, "mm/day",
                 "the same of the hourly ETrs"});
  }
  // The reference d points into daily, so all columns have to be added before the table is moved
  // away.
  tables.push_back(std::move(daily));

  CsvTable comparison{"comparison.csv",
                      "comparison",
                      "one row per comparison, month and method pair",
                      {}};
  auto& c = comparison.columns;
  StationColumns(c);
  c.push_back({"comparison", T::kString, "",
               "all: every year pooled; year: one year segment"});
  c.push_back({"first_year", T::kInteger, "",
               "the smallest YEAR of the comparison's records (a year "
               "segment's year)"});
  c.push_back({"last_year", T::kInteger, "",
               "the largest YEAR of the comparison's records"});
  c.push_back({"month", T::kInteger, "", "calendar month, 1 to 12"});
  c.push_back(
      {"pair", T::kString, "", "the pair as y vs x: the fit is y = b x"});
  c.push_back({"y", T::kString, "", "the method fitted"});
  c.push_back({"x", T::kString, "", "the method it is fitted on"});
  // For a pair with a published series this is the number of days that pair's own fit has, so n
  // can differ between the pairs of one month.
  c.push_back({"n", T::kInteger, "days",
               "days of the month in the comparison that its fits use"});
  c.push_back({"days_left_out", T::kInteger, "days",
               "days of the month in the comparison left out of its fits "
               "(a method undefined; a delimited file or --skip-undefined)"});
  for (const RecordColumn& st : kStatisticColumns) {
    c.push_back({std::string(st.name), T::kNumber, st.unit,
                 std::string(st.means) + "; empty when undefined"});
  }
  tables.push_back(std::move(comparison));

  CsvTable totals{
      "totals.csv", "totals", "one row per year and month of the record", {}};
  auto& t = totals.columns;
  StationColumns(t);
  t.push_back({"year", T::kInteger, "", "calendar year"});
  t.push_back({"month", T::kInteger, "", "calendar month, 1 to 12"});
  t.push_back({"days", T::kInteger, "days", "records of the month"});
  MethodColumns(t, "mm", "reference ET summed over the month's records: ");
  PublishedColumns(t, published, "mm", "summed over the month's records: ");
  tables.push_back(std::move(totals));

  CsvTable annual{"annual_totals.csv",
                  "annual_totals",
                  "one row per year of the record",
                  {}};
  auto& y = annual.columns;
  StationColumns(y);
  y.push_back({"year", T::kInteger, "", "calendar year"});
  // Counts only the days that were not left out, as CountDay skips the others before it adds to
  // the totals.
  y.push_back({"days", T::kInteger, "days", "records of the year"});
  MethodColumns(y, "mm", "reference ET summed over the year's records: ");
  PublishedColumns(y, published, "mm", "summed over the year's records: ");
  y.push_back({"days_in_year", T::kInteger, "days",
               "the calendar year's length, 365 or 366"});
  y.push_back({"coverage", T::kString, "",
               "complete: days equals days_in_year; partial: the year has "
               "days missing or left out, and its totals are of the days "
               "given only"});
  tables.push_back(std::move(annual));

  tables.push_back(SiteTable(solar));
  // The optional tables come last so that their presence does not shift the five numbered places.
  if (hourly) tables.push_back(HourlyTable());
  if (intake) tables.push_back(IntakeCsvTable());
  return tables;
}

// Starts the two tables whose rows are written as the run goes on; the headers of the others are
// left to WriteClosingTables. It must run before the first day, since it also sets published_,
// which MakeDayRow and CountDay read.
void CsvTables::WriteHeaders(OutputFile& daily, OutputFile& comparison,
                             unsigned published) {
  published_ = published;
  // The default solar forms will do here: they change only the site table, and only tables 0 and 1
  // are used.
  const std::vector<CsvTable> tables = CsvTableList({}, published, hourly_);
  for (const CsvColumn& c : tables[0].columns) row_.Text(c.name);
  row_.WriteTo(daily);
  for (const CsvColumn& c : tables[1].columns) row_.Text(c.name);
  row_.WriteTo(comparison);
}

// Takes the station's facts and prepares the fields that open its rows. The days, dates and totals
// already counted are not reset here.
void CsvTables::Begin(const StationFacts& station) {
  station_ = station;
  CsvRow field;
  // Both fields are quoted once and kept as one piece with the comma between them. Key north and
  // title Field 1, west become north,"Field 1, west". CsvRow::Field later copies this unchanged,
  // so one call fills two columns.
  field.Text(station.key).Text(station.title);
  station_fields_ = field.view();
}

// Formats one day as a line of daily.csv, line end included. It changes only the chosen maker's
// row and kept texts, and reads the station fields and flags that Begin and WriteHeaders have set.
// The returned view points into that maker's row, so it must be used before the same maker starts
// another.
std::string_view CsvTables::MakeDayRow(int maker, const DayOutputs& v) {
  DayRowMaker& m = makers_[static_cast<std::size_t>(maker)];
  CsvRow& row = m.row;
  const Observation& d = v.day;
  row.Field(station_fields_);
  // ISO 8601 writes years 0 to 9999 with four digits.
  if (d.YEAR >= 0 && d.YEAR <= 9999 && IsValidDate(d.YEAR, d.M, d.DAY)) {
    row.Date(d.YEAR, d.M, d.DAY);
  } else {
    // An impossible date such as 30 February still takes its column; the numbers as read follow in
    // the next four.
    row.Empty();
  }
  row.Int(d.YEAR).Int(d.M).Int(d.DAY).Int(d.DOY);
  // A kept text is copied where its column's float is the same: a quarter
  // of the values of a long record.
  if (m.by_day_of_year.empty()) {
    // Done once per maker. The store has one block of kDaysOfYearKept texts for each day-of-year
    // term.
    m.by_day_of_year.resize(TermsKept(Kept::kByDayOfYear) * kDaysOfYearKept);
  }
  // The extra one is RF, which takes the first place in last before the kLast terms of the table.
  static_assert(TermsKept(Kept::kLast) + 1 <=
                std::tuple_size_v<decltype(m.last)>);
  row.Real(d.TMAX).Real(d.TMIN).Real(d.EDPT).Real(d.RS).Real(d.WD);
  // This pointer must advance once for each kept column, in the same order in every row. A column
  // then meets its own text of the day before and not another column's.
  FloatText* last = m.last.data();
  row.Real(d.RF, *last++);  // no rain on most days
  // A day number outside the kept range shares place 0. That can't give a wrong text, as the
  // float's bits are compared before a text is copied.
  const std::size_t day =
      d.DOY >= 1 && d.DOY < static_cast<std::int32_t>(kDaysOfYearKept)
          ? static_cast<std::size_t>(d.DOY)
          : 0;
  // Starts at this day in the first term's block; each kByDayOfYear term then moves on by a whole
  // block. RA is the second such term, so on day 200 its text is at kDaysOfYearKept + 200.
  FloatText* on_day = m.by_day_of_year.data() + day;
  for (const TermColumn& c : kTermColumns) {
    switch (c.kept) {
      case Kept::kNone:
        row.Real(v.*c.value);
        break;
      case Kept::kLast:
        row.Real(v.*c.value, *last++);
        break;
      case Kept::kByDayOfYear:
        row.Real(v.*c.value, *on_day);
        on_day += kDaysOfYearKept;
        break;
    }
  }
  for (const Real32 et : v.et) row.Real(et);
  // A published value missing on this day is NaN and gives an empty field, while a series the
  // input lacks has no column at all.
  if ((published_ & 1U) != 0) row.Real(d.PUBLISHED_ETO);
  if ((published_ & 2U) != 0) row.Real(d.PUBLISHED_ETR);
  if (hourly_) row.Real(v.ETos_hourly_sum).Real(v.ETrs_hourly_sum);
  return row.End();
}

// Adds a day to the station's record count and date range and, unless it is left out, to its month
// and year totals. It needs published_ from WriteHeaders.
void CsvTables::CountDay(const DayOutputs& v) {
  const Observation& d = v.day;
  // Counts left-out days and days without a valid date too, since site.csv gives the number of
  // records read.
  ++days_;
  if (d.YEAR >= 0 && d.YEAR <= 9999 && IsValidDate(d.YEAR, d.M, d.DAY)) {
    const std::int64_t date = DateNumber(d.YEAR, d.M, d.DAY);
    // Zero means no date yet. No valid date gives that number: the earliest, 1 January of year 0,
    // gives 101. Input need not be in date order, so both ends are compared each time.
    if (first_date_ == 0 || date < first_date_) first_date_ = date;
    last_date_ = std::max(last_date_, date);
  }
  // The totals are of the days the fits use.
  if (v.left_out) return;
  // Days of one year mostly follow each other, so the entry is looked up only when the year
  // changes. A year that comes back later goes on with its old entry. The kept pointer needs
  // totals_ to leave its entries in place when a year is added.
  if (year_totals_ == nullptr || d.YEAR != totals_year_) {
    totals_year_ = d.YEAR;
    year_totals_ = &totals_[d.YEAR];
  }
  // Places 0 to 11 are the months and place 12 is the whole year. M is used as an index here, so a
  // day that is not left out must have a month from 1 to 12.
  Totals& month = (*year_totals_)[static_cast<std::size_t>(d.M - 1)];
  Totals& year = (*year_totals_)[12];
  ++month.days;
  ++year.days;
  for (std::size_t k = 0; k < kMethods.size(); ++k) {
    // The float is widened so that the sums build up in double and lose little to rounding.
    const double et = v.et[k];
    month.mm[k] += et;
    year.mm[k] += et;
  }
  if (published_ != 0) {
    // Both series are added when either is present; WritePublished then writes only those the
    // input holds. One missing day makes the month's and the year's sum NaN, so an incomplete
    // total shows as an empty field and not as a sum that is too low.
    for (std::size_t k = 0; k < 2; ++k) {
      const double et = k == 0 ? d.PUBLISHED_ETO : d.PUBLISHED_ETR;
      month.published[k] += et;
      year.published[k] += et;
    }
  }
}

// Writes one row for each month and compared pair, including months without days. The summary for
// all years also adds to left_out_, which the site row needs, so it must be written before the
// closing tables.
void CsvTables::WriteComparison(const ComparisonSummary& c, OutputFile& out) {
  // The series' and the pairs' fields, quoted where they must be, made
  // once.
  if (series_fields_[0].empty()) {
    for (std::size_t m = 0; m < kSeriesCount; ++m) {
      CsvRow field;
      field.Text(SeriesName(m));
      series_fields_[m] = field.view();
    }
    for (std::size_t k = 0; k < kPairTable.size(); ++k) {
      CsvRow field;
      field.Text(PairName(kPairTable[k]));
      pair_fields_[k] = field.view();
    }
  }
  if (c.all_years) {
    // Only the pooled summary is added. Its days occur again in the year segments, so adding those
    // would count a day twice.
    for (std::int32_t IM = 1; IM <= 12; ++IM) left_out_ += c.left_out(IM);
  }
  for (std::int32_t IM = 1; IM <= 12; ++IM) {
    const std::int32_t n = c.used(IM);
    // Months and pairs count from 1 in the report's statistics but from 0 in fits, hence the
    // subtractions here and below.
    const std::array<FitSummary, kPairs>& fits =
        c.fits[static_cast<std::size_t>(IM - 1)];
    for (std::int32_t k = 1; k <= kPairs; ++k) {
      // A pair that is not compared gets no row, in contrast to a compared pair without days,
      // which gets one with empty statistics.
      if (!c.Compares(static_cast<std::size_t>(k - 1))) continue;
      const PairRow& p = kPairTable[static_cast<std::size_t>(k - 1)];
      const FitSummary& f = fits[static_cast<std::size_t>(k - 1)];
      // A series that is not a method (a published ET) may lack days of
      // the month: its pair's fit uses the days it has.
      const std::int32_t used =
          p.X >= kMethodCount || p.Y >= kMethodCount ? f.n : n;
      row_.Field(station_fields_);
      row_.Text(c.all_years ? "all" : "year");
      row_.Int(c.first_year).Int(c.last_year).Int(IM);
      row_.Field(pair_fields_[static_cast<std::size_t>(k - 1)]);
      row_.Field(series_fields_[p.Y]).Field(series_fields_[p.X]).Int(used);
      row_.Int(c.left_out(IM));
      // With fewer than two days the report's three statistics are not read.
      if (used >= 2) {
        row_.Real(c.stats.BB(IM, k))
            .Real(c.stats.RR(IM, k))
            .Real(c.stats.SSEE(IM, k));
      } else {
        // Three empty fields keep r and the columns after it in their places.
        row_.Empty().Empty().Empty();
      }
      // These come straight from the fit; any that is NaN becomes an empty field.
      row_.Real(f.r).Real(f.r2).Real(f.mean_y).Real(f.mean_x).Real(f.bias);
      row_.Real(f.rmse);
      row_.WriteTo(out);
    }
  }
}

// Writes the published sums in the order PublishedColumns gives their headings. It tests
// station_.published, while the sums were gathered under published_, so the two must agree.
void CsvTables::WritePublished(const Totals& t) {
  for (std::size_t k = 0; k < 2; ++k) {
    if ((station_.published & (1U << k)) != 0) row_.Real(t.published[k]);
  }
}

// Writes the totals, the annual totals and the site row with their headers, then the data package
// that describes the tables. All days and the comparison of all years must have been handed in
// before, and it writes headers, so it runs once per set of outputs.
void CsvTables::WriteClosingTables(OutputFile& totals, OutputFile& annual,
                                   OutputFile& site, OutputFile& package) {
  // Headers and data package come from this same list, so names and descriptions agree.
  const std::vector<CsvTable> tables =
      CsvTableList(station_.solar, station_.published, hourly_, intake_);
  for (const CsvColumn& c : tables[2].columns) row_.Text(c.name);
  row_.WriteTo(totals);
  for (const CsvColumn& c : tables[3].columns) row_.Text(c.name);
  row_.WriteTo(annual);
  for (const auto& [year, months] : totals_) {
    for (std::size_t m = 0; m < 12; ++m) {
      const Totals& t = months[m];
      // A month without counted days gets no row, rather than a row of zeros.
      if (t.days == 0) continue;
      row_.Field(station_fields_).Int(year);
      row_.Int(static_cast<std::int64_t>(m) + 1).Int(t.days);
      for (const double mm : t.mm) row_.Real(mm);
      WritePublished(t);
      row_.WriteTo(totals);
    }
    // An entry in totals_ exists only once a day has been counted, so a year whose days were all
    // left out has no annual row.
    const Totals& t = months[12];
    row_.Field(station_fields_).Int(year).Int(t.days);
    for (const double mm : t.mm) row_.Real(mm);
    WritePublished(t);
    const std::int32_t in_year = IsLeapYear(year) ? 366 : 365;
    // A leap year with 365 counted days is partial, as 366 are needed.
    row_.Int(in_year).Text(t.days == in_year ? "complete" : "partial");
    row_.WriteTo(annual);
  }

  for (const CsvColumn& c : tables[4].columns) row_.Text(c.name);
  row_.WriteTo(site);
  row_.Field(station_fields_);
  // A run stopped in the header has no site: empty fields.
  const double unknown = std::nan("");
  for (const Real32 StationFacts::*value :
       {&StationFacts::LAT, &StationFacts::LONG, &StationFacts::ELEV,
        &StationFacts::ZH, &StationFacts::ZM}) {
    // NaN is what makes CsvRow leave the field empty; a zero would read as a real latitude or
    // height.
    row_.Real(station_.read ? static_cast<double>(station_.*value) : unknown);
  }
  for (const std::int64_t date : {first_date_, last_date_}) {
    if (date == 0) {
      row_.Empty();
    } else {
      // Takes DateNumber apart again: 20030709 / 10000 is 2003, 200307 % 100 is 7, and 20030709 %
      // 100 is 9.
      row_.Date(static_cast<std::int32_t>(date / 10000),
                static_cast<std::int32_t>(date / 100 % 100),
                static_cast<std::int32_t>(date % 100));
    }
  }
  // The first count comes from CountDay and the second from the comparison of all years.
  row_.Int(days_).Int(left_out_);
  if (station_.solar.stated) {
    row_.Text(ClearSkyWord(station_.solar.rso));
    row_.Text(DeclinationWord(station_.solar.declination));
  }
  row_.WriteTo(site);

  package.WriteText(DataPackageJson(station_.key, tables));
}

}  // namespace etcross
