/*
 * Looks for suspicious values in the header and the daily records and turns each into a finding,
 * without changing the data. CheckHeader comes first, since it sets the header's last line and
 * year that the later checks compare with; then CheckBounds and CheckRecord take the records in
 * file order, because the date checks remember the last valid day. Every finding ends in the
 * AddText that takes a Message, which counts it, keeps the first few for later and, if there is a
 * CSV file, writes its row.
 */
#include "outputs/data_checks.h"

#include <charconv>
#include <cmath>

#include "platform/civil_date.h"
#include "platform/diagnostic.h"
#include "platform/join.h"

namespace etcross {
namespace {

// Whether a value reads like a missing-value code: negative, at least 99
// in magnitude, and written with nines only (-99, -99.9, -999, -9999.99).
bool LooksLikeMissingCode(double v) {
  // Written as a negation so that NaN, which fails every comparison, also leaves here.
  if (!(v <= -99)) return false;
  char buf[32];
  // Formatted as a float, since the value was widened from one: -99.9 gives "99.9", where the
  // double would show its extra digits, 99.9000015..., and not match. A value long enough for
  // exponent form, such as "1e+10", fails on its first character.
  const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<float>(-v));
  bool point = false;
  for (const char* p = buf; p < res.ptr; ++p) {
    if (*p == '.' && !point) {
      point = true;
    } else if (*p != '9') {
      return false;
    }
  }
  return true;
}

}  // namespace

// A null csv means findings are counted but no rows are written. Otherwise the pointer is kept, so
// the file must outlive this object. The column order here is that of the rows in AddText, where
// field and value come before check, unlike in its parameters.
DataChecks::DataChecks(OutputFile* csv) : csv_(csv) {
  if (csv_ == nullptr) return;
  row_.Text("line").Text("date").Text("field").Text("value").Text("check");
  row_.Text("message").WriteTo(*csv_);
}

void DataChecks::AddText(std::int64_t line, std::string_view date,
                         std::string_view check, std::string_view field,
                         std::string_view value, std::string_view message) {
  AddText(line, date, check, field, value, Message{message});
}

void DataChecks::AddText(std::int64_t line, std::string_view date,
                         std::string_view check, std::string_view field,
                         std::string_view value, Message message) {
  ++findings_;
  if (line <= header_end_) {
    ++header_findings_;
  } else if (line != counted_line_) {
    ++records_;
    counted_line_ = line;
  }
  // A check name that is not in kChecks still adds to findings_ but to no entry of by_check_, so a
  // new check needs its entry there.
  for (std::size_t k = 0; k < kChecks.size(); ++k) {
    if (kChecks[k].name == check) ++by_check_[k];
  }
  if (first_.size() < kFirstKept) {
    first_.push_back({line, std::string(date), Join(message)});
  }
  // Without checks.csv a finding is only counted: nothing is built.
  if (csv_ == nullptr) return;
  row_.Int(line).Text(date).Text(field).Text(value).Text(check);
  row_.Text(Join(message)).WriteTo(*csv_);
}

void DataChecks::Add(std::int64_t line, std::string_view date,
                     std::string_view check, std::string_view field,
                     double value, std::string_view message) {
  Add(line, date, check, field, value, Message{message});
}

// The number is turned into text only when there is a file to hold it; without one AddText does
// not use the value.
void DataChecks::Add(std::int64_t line, std::string_view date,
                     std::string_view check, std::string_view field,
                     double value, Message message) {
  if (csv_ == nullptr) {
    AddText(line, date, check, field, {}, message);
  } else {
    AddText(line, date, check, field, ShortNumber(value), message);
  }
}

// The range tests are negated "inside" tests, so an undefined value (NaN) is reported as outside
// too.
void DataChecks::CheckHeader(const SiteHeader& site, std::int32_t header_year,
                             const HeaderFacts& facts) {
  header_year_ = header_year;
  header_end_ = facts.last_line;
  const std::int64_t title = facts.title.first_line;
  const std::string_view kept = StationName(site);
  if (!facts.title.first_quoted && facts.title.text_after) {
    AddText(title, {}, "title_words", "SITE", kept,
            {"the title is not quoted and has several words: only '", kept,
             "' is kept; put it in quotes"});
  }
  if (facts.title_length > site.SITE.size()) {
    AddText(title, {}, "title_long", "SITE", kept,
            {"the title has ", std::to_string(facts.title_length),
             " characters: only the first 20 are kept"});
  }
  const std::int64_t line = facts.site_line.first_line;
  // A site line that ends on a later line than it began was completed from the next one. The
  // finding goes to that last line, while the range findings below go to the first.
  if (facts.site_line.last_line > line) {
    Add(facts.site_line.last_line, {}, "site_line_short", "ZM", site.ZM,
        "the site line holds fewer than six values (YEAR LAT LONG ELEV ZH "
        "ZM): the next line's values were read into it");
  }
  if (!(site.LAT >= kMinLatitude && site.LAT <= kMaxLatitude)) {
    Add(line, {}, "latitude_range", "LAT", site.LAT,
        "LAT is outside -90 to 90 degrees");
  }
  if (!(site.ELEV >= kMinElevation && site.ELEV <= kMaxElevation)) {
    Add(line, {}, "elevation_range", "ELEV", site.ELEV,
        "ELEV is outside -430 to 8850 m");
  }
  const std::pair<std::string_view, double> heights[] = {{"ZH", site.ZH},
                                                         {"ZM", site.ZM}};
  for (const auto& [name, h] : heights) {
    if (!(h >= kMinHeight && h <= kMaxHeight)) {
      Add(line, {}, "height_range", name, h,
          {name, " is outside 0.5 to 30 m above the surface"});
    }
  }
}

// Reports under the record's first line, as CheckRecord does, so both calls for a record count it
// once if they follow each other. The date stays empty when it does not exist.
void DataChecks::CheckBounds(const Observation& day, const ReadShape& shape,
                             const RowBounds& bounds) {
  const std::string date = IsValidDate(day.YEAR, day.M, day.DAY)
                               ? IsoDate(day.YEAR, day.M, day.DAY)
                               : std::string();
  // count may exceed the cells kept, so the loop stops at kKept and the last kept finding tells
  // how many more there were: if kKept were 3, a count of 5 would give three findings, the third
  // ending in "2 more such values".
  for (std::size_t k = 0; k < bounds.count && k < RowBounds::kKept; ++k) {
    const RowBounds::Cell& cell = bounds.cells[k];
    const ColumnInfo& info = kColumns[static_cast<std::size_t>(cell.column)];
    std::string field(info.name);
    // The field column uses capitals, like the names the other checks pass; the message keeps the
    // name as kColumns spells it.
    for (char& ch : field) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    const std::string_view text(cell.text.data(), cell.length);
    std::string_view si_unit;
    // The first unit of the measure is taken as the SI one, so kUnits must list that one first. If
    // none matches, the unit stays empty.
    for (const Unit& u : kUnits) {
      if (u.measure == info.measure) {
        si_unit = u.name;
        break;
      }
    }
    // In an hourly file RS is a sum over one hour: its unit and upper bound change, the lower
    // bound does not.
    const bool hour = hourly_ && cell.column == Column::kRs;
    if (hour) si_unit = "MJ/m2 in the hour";
    AddText(shape.first_line, date, "out_of_bounds", field, text,
            {info.name, " '", text, "' reads as ", ShortNumber(cell.si), " ",
             si_unit, ", outside ", ShortNumber(info.min), " to ",
             ShortNumber(hour ? kHourlyRsMax : info.max), " ", si_unit,
             ": taken as missing (a missing-value code? --missing names "
             "codes)",
             bounds.count > RowBounds::kKept && k + 1 == RowBounds::kKept
                 ? Join({"; the row has ",
                         std::to_string(bounds.count - RowBounds::kKept),
                         " more such values"})
                 : std::string()});
  }
}

// A record's date as text, made the first time a finding needs it: most
// records have none.
class DataChecks::RecordDate {
 public:
  explicit RecordDate(const Observation& day)
      : valid(IsValidDate(day.YEAR, day.M, day.DAY)),
        number(valid ? DayNumber(day.YEAR, day.M, day.DAY) : 0) {}
  // Empty for a date that does not exist. The view points into text_, so it must not be used after
  // this object is gone.
  std::string_view operator()() {
    if (!made_ && valid) {
      text_ = IsoDate(number);
      made_ = true;
    }
    return text_;
  }
  // Must stay declared before number: members are initialized in declaration order, and number's
  // initializer reads valid.
  const bool valid;           // the date exists
  const std::int64_t number;  // its day number, when it does

 private:
  std::string text_;
  bool made_ = false;
};

void DataChecks::CheckRecord(const Observation& day, const ReadShape& shape,
                             double RA, double RSO, double EMX) {
  RecordDate date(day);
  CheckCalendar(day, shape, date);
  CheckValues(day, shape.first_line, date, RA, RSO, EMX);
}

// Compares the record with the header's year, its own DOY and the last valid date. The findings
// are independent except for the last comparison, where a date is either repeated, backwards or
// after a gap.
void DataChecks::CheckCalendar(const Observation& day, const ReadShape& shape,
                               RecordDate& date) {
  const std::int64_t line = shape.first_line;
  const bool valid = date.valid;
  const std::int64_t number = date.number;
  // Cleared even when the years agree, so later records, which may well be of other years, are not
  // compared with the header.
  if (first_record_) {
    first_record_ = false;
    if (day.YEAR != header_year_) {
      Add(line, date(), "header_year", "YEAR", day.YEAR,
          {"the first record's year differs from the header's, ",
           std::to_string(header_year_)});
    }
  }
  if (shape.last_line > line) {
    AddText(line, date(), "record_lines", "RHMIN", {},
            {"the record's first line holds fewer than twelve values: "
             "it was completed from line ",
             std::to_string(shape.last_line)});
  }

  // The calendar.
  if (day.YEAR < kMinYear || day.YEAR > kMaxYear) {
    Add(line, date(), "year_range", "YEAR", day.YEAR,
        "the year is before 1800 or after 2200 (a two-digit year?)");
  }
  // An impossible date leaves the reference day alone, so the next valid date is compared with the
  // one before it: 29 June, 31 June, 1 July gives this finding and then a missing 30 June.
  if (!valid) {
    AddText(line, date(), "impossible_date", "DAY",
            Join({std::to_string(day.YEAR), "-", std::to_string(day.M), "-",
                  std::to_string(day.DAY)}),
            "the date does not exist");
  } else {
    // The day number of 1 January is kept until the year changes, which spares working it out for
    // each record.
    if (!have_year_start_ || year_start_year_ != day.YEAR) {
      year_start_ = DayNumber(day.YEAR, 1, 1);
      year_start_year_ = day.YEAR;
      have_year_start_ = true;
    }
    // 1 March is day 60 in 2023 and day 61 in 2024, a leap year.
    const std::int64_t doy = number - year_start_ + 1;
    if (day.DOY != doy) {
      Add(line, date(), "doy_mismatch", "DOY", day.DOY,
          {"DOY contradicts the date, which is day ", std::to_string(doy),
           " of its year"});
    }
    if (have_previous_) {
      if (number == previous_day_) {
        AddText(line, date(), "repeated_date", "DAY", date(),
                "the record repeats the previous record's date");
      } else if (number < previous_day_) {
        AddText(line, date(), "date_backwards", "DAY", date(),
                {"the record goes back in time from ", IsoDate(previous_day_)});
      } else if (number > previous_day_ + 1) {
        // Both ends are present and not counted: from 3 June to 7 June, 7 - 3 - 1 = 3 days are
        // missing, the 4th to the 6th.
        const std::int64_t missing = number - previous_day_ - 1;
        AddText(line, date(), "missing_days", "DAY", date(),
                {"no record from ", IsoDate(previous_day_ + 1), " to ",
                 IsoDate(number - 1), " (", std::to_string(missing),
                 missing == 1 ? " day)" : " days)"});
      }
    }
    // A date that went back leaves the later one as the reference, so one
    // stray record makes one finding, not a gap after it.
    if (!have_previous_ || number > previous_day_) previous_day_ = number;
    have_previous_ = true;
  }
}

// Undefined values (NaN) fail every comparison here and so give no finding. RA, RSO and EMX must
// be those of the same day.
void DataChecks::CheckValues(const Observation& day, std::int64_t line,
                             RecordDate& date, double RA, double RSO,
                             double EMX) {
  const Real32 WD = day.WD;
  // A missing-value code says all about its field.
  const std::pair<std::string_view, double> values[] = {
      {"TMAX", day.TMAX}, {"TMIN", day.TMIN}, {"EDPT", day.EDPT},
      {"RS", day.RS},     {"WD", WD},         {"RF", day.RF}};
  // Indexed like values, and the tests below rely on that order: 0 TMAX, 1 TMIN, 2 EDPT, 3 RS, 4
  // WD, 5 RF. A field marked here skips its other tests, so a TMIN of -99.9 is a missing code and
  // not also a tmin_low.
  bool code[std::size(values)] = {};
  for (std::size_t k = 0; k < std::size(values); ++k) {
    if (LooksLikeMissingCode(values[k].second)) {
      code[k] = true;
      Add(line, date(), "missing_code", values[k].first, values[k].second,
          "the value looks like a missing-value code, not a measurement");
    }
  }
  const double TMAX = day.TMAX, TMIN = day.TMIN, EDPT = day.EDPT;
  const double RS = day.RS;
  // Needs both temperatures to be real: a code in either would make the comparison meaningless.
  // Equal values pass.
  if (!code[0] && !code[1] && TMAX < TMIN) {
    Add(line, date(), "tmax_below_tmin", "TMAX", TMAX,
        {"TMAX is below TMIN, ", ShortNumber(TMIN),
         ": the temperature-range methods become undefined",
         skip_undefined_
             ? "; the day is left out of its month's fits"
             : ", and so do its month's fits of the pairs that use them "
               "(etcross --skip-undefined leaves the day out of the fits "
               "instead)"});
  }
  if (!code[0] && TMAX > kMaxTmax) {
    Add(line, date(), "tmax_high", "TMAX", TMAX, "TMAX is above 60 C");
  }
  if (!code[1] && TMIN < kMinTmin) {
    Add(line, date(), "tmin_low", "TMIN", TMIN, "TMIN is below -90 C");
  }
  // EMX depends on TMAX, so the saturation test is also skipped when TMAX is a code. A dew point
  // of 12 C given as EDPT stands out this way: at a TMAX of 30 C saturation is about 4.2 kPa.
  if (!code[2]) {
    if (EDPT < 0) {
      Add(line, date(), "edpt_negative", "EDPT", EDPT,
          "EDPT, a vapour pressure, is negative (a dew point in C?)");
    } else if (!code[0] && EDPT > EMX) {
      Add(line, date(), "edpt_above_saturation", "EDPT", EDPT,
          {"EDPT is above the saturation vapour pressure at TMAX, ",
           ShortNumber(EMX),
           " kPa (a dew point in C, or a unit other than kPa?)"});
    }
  }
  // At most one finding for RS, the gravest first. With RA 40 and RSO 30, an RS of 41 is reported
  // against RA alone, and 34 against the clear-sky limit of 33.
  if (!code[3]) {
    if (RS < 0) {
      Add(line, date(), "rs_negative", "RS", RS, "RS is negative");
    } else if (RS > RA) {
      Add(line, date(), "rs_above_ra", "RS", RS,
          {"RS is above the extraterrestrial radiation, ", ShortNumber(RA),
           " MJ/m2/day (a unit other than MJ/m2/day?)"});
    } else if (RS > kRsoMargin * RSO) {
      Add(line, date(), "rs_above_rso", "RS", RS,
          {"RS is more than 10 % above the clear-sky radiation, ",
           ShortNumber(RSO), " MJ/m2/day"});
    }
  }
  if (!code[4]) {
    if (WD < 0) {
      Add(line, date(), "wind_negative", "WD", WD, "WD is negative");
    } else if (WD > kMaxWind) {
      Add(line, date(), "wind_high", "WD", WD,
          "WD is above 20 m/s as a daily mean (a unit other than m/s?)");
    }
  }
  if (!code[5] && day.RF < 0) {
    Add(line, date(), "rf_negative", "RF", day.RF, "RF is negative");
  }
}

}  // namespace etcross
