// The data checks on flawed station files: each flaw is found at its line,
// a clean station raises nothing, and nothing computed changes.
#include "outputs/data_checks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/civil_date.h"
#include "tests/run/run_fixture.h"

namespace etcross {
namespace {

using testing::ScratchFolder;

const std::string kHeader = "'Test Site'\n2001 42.55 -114.35 1195 2 2\n";
// Plausible July days at 42.55 N: RA is about 41 MJ/m2/day, RSO about 31.
std::string Day(int day, const char* values = "33.0 14.0 1.20 29.0 3.0 5.0") {
  // January to June of a common year have 181 days, so day 15 gets DOY 196. The sum holds for July
  // 2001 but would be one short in a leap year.
  return "2001 7 " + std::to_string(day) + " " + std::to_string(181 + day) +
         " " + values + " 70 20\n";
}

// One row of checks.csv without its date and value columns, which the cases do not compare.
struct Found {
  std::int64_t line;
  std::string field, check, message;
};

// The rows of checks.csv (line, field, check, message), which hold no
// quoted comma in these cases but for the message, which comes last.
std::vector<Found> Findings(const std::string& csv) {
  std::vector<Found> found;
  std::istringstream in(csv);
  std::string row;
  std::getline(in, row);
  // getline removes the line feed but leaves the carriage return of the CRLF ending, hence the \r
  // here and the trimming of the message below.
  EXPECT_EQ(row, "line,date,field,value,check,message\r");
  while (std::getline(in, row)) {
    std::vector<std::string> f;
    std::size_t at = 0;
    // Cuts off the five columns before the message; what remains is taken whole, so commas inside
    // the message do no harm. Of the five, indices 0, 2 and 4 are the line, field and check.
    for (int k = 0; k < 5; ++k) {
      const std::size_t comma = row.find(',', at);
      f.push_back(row.substr(at, comma - at));
      at = comma + 1;
    }
    std::string message = row.substr(at);
    if (!message.empty() && message.back() == '\r') message.pop_back();
    found.push_back({std::stoll(f[0]), f[2], f[4], message});
  }
  return found;
}

TEST(DataChecksTest, EachFlawIsFoundAtItsLine) {
  struct Case {
    const char* name;
    std::string input;
    std::int64_t line;
    const char* field;
    const char* check;
    // Computed numbers are cut short, which leaves their last digits free. For the dew point case,
    // es(33 C) = 0.6108 exp(17.27 * 33 / 270.3) = 5.03 kPa, matched as "at TMAX, 5.0".
    const char* message;  // part of the message
  } cases[] = {
      {"TMAX below TMIN", kHeader + Day(15, "10 20 1.0 29 3 5"), 3, "TMAX",
       "tmax_below_tmin", "TMAX is below TMIN, 20"},
      {"a missing-value code for RS", kHeader + Day(15, "33 14 1.2 -99.9 3 5"),
       3, "RS", "missing_code", "missing-value code"},
      {"-9999 for WD", kHeader + Day(15, "33 14 1.2 29 -9999 5"), 3, "WD",
       "missing_code", "missing-value code"},
      {"a dew point typed as EDPT", kHeader + Day(15, "33 14 12.5 29 3 5"), 3,
       "EDPT", "edpt_above_saturation", "at TMAX, 5.0"},
      {"a negative dew point typed as EDPT",
       kHeader + Day(15, "33 14 -3.5 29 3 5"), 3, "EDPT", "edpt_negative",
       "negative"},
      // es(20 C) = 0.6108 exp(17.27 * 20 / 257.3) = 2.338 kPa.
      {"EDPT above saturation", kHeader + Day(15, "20 10 2.4 29 3 5"), 3,
       "EDPT", "edpt_above_saturation", "at TMAX, 2.33"},
      {"a site line of five values",
       "'Test Site'\n2001 42.55 -114.35 1195 2\n" + Day(15) + Day(16), 3, "ZM",
       "site_line_short", "fewer than six values"},
      {"a record of nine values",
       kHeader + "2001 7 15 196 33 14 1.2 29 3\n" + Day(16) + Day(17), 3,
       "RHMIN", "record_lines", "completed from line 4"},
      {"a repeated date", kHeader + Day(15) + Day(15), 4, "DAY",
       "repeated_date", "repeats"},
      {"a date going back", kHeader + Day(15) + Day(16) + Day(14), 5, "DAY",
       "date_backwards", "back in time from 2001-07-16"},
      {"missing days", kHeader + Day(15) + Day(19), 4, "DAY", "missing_days",
       "no record from 2001-07-16 to 2001-07-18 (3 days)"},
      {"a gap across years",
       kHeader + "2001 12 30 364 3 -5 0.5 8 2 0 70 20\n"
                 "2002 1 2 2 3 -5 0.5 8 2 0 70 20\n",
       4, "DAY", "missing_days",
       "no record from 2001-12-31 to 2002-01-01 (2 days)"},
      {"DOY 200 on 6 January", kHeader + "2001 1 6 200 3 -5 0.5 8 2 0 70 20\n",
       3, "DOY", "doy_mismatch", "day 6 of its year"},
      {"day 32", kHeader + "2001 1 32 32 3 -5 0.5 8 2 0 70 20\n", 3, "DAY",
       "impossible_date", "does not exist"},
      {"30 February", kHeader + "2001 2 30 61 3 -5 0.5 8 2 0 70 20\n", 3, "DAY",
       "impossible_date", "does not exist"},
      {"29 February of 1900",
       "'T'\n1900 42.55 -114.35 1195 2 2\n"
       "1900 2 29 60 3 -5 0.5 8 2 0 70 20\n",
       3, "DAY", "impossible_date", "does not exist"},
      {"a two-digit year",
       "'T'\n01 42.55 -114.35 1195 2 2\n"
       "01 7 15 196 33 14 1.2 29 3 5 70 20\n",
       3, "YEAR", "year_range", "two-digit"},
      {"the header's year differs",
       "'T'\n2000 42.55 -114.35 1195 2 2\n" + Day(15), 3, "YEAR", "header_year",
       "header's, 2000"},
      {"latitude 133", "'T'\n2001 133 -114.35 1195 2 2\n" + Day(15), 2, "LAT",
       "latitude_range", "-90 to 90"},
      {"elevation in feet", "'T'\n2001 42.55 -114.35 12000 2 2\n" + Day(15), 2,
       "ELEV", "elevation_range", "-430 to 8850"},
      {"a wind height of 50 m", "'T'\n2001 42.55 -114.35 1195 2 50\n" + Day(15),
       2, "ZM", "height_range", "0.5 to 30"},
      {"wind of 40 m/s", kHeader + Day(15, "33 14 1.2 29 40 5"), 3, "WD",
       "wind_high", "20 m/s"},
      {"negative wind", kHeader + Day(15, "33 14 1.2 29 -1 5"), 3, "WD",
       "wind_negative", "negative"},
      {"RS of 45 MJ", kHeader + Day(15, "33 14 1.2 45 3 5"), 3, "RS",
       "rs_above_ra", "extraterrestrial"},
      // RSO = (0.75 + 2e-5 * 1195) RA, about 32 in mid-July: 36 is 12 % over.
      {"RS well above clear sky", kHeader + Day(15, "33 14 1.2 36 3 5"), 3,
       "RS", "rs_above_rso", "more than 10 %"},
      {"negative RS", kHeader + Day(15, "33 14 1.2 -2 3 5"), 3, "RS",
       "rs_negative", "negative"},
      {"negative RF", kHeader + Day(15, "33 14 1.2 29 3 -1"), 3, "RF",
       "rf_negative", "negative"},
      {"TMAX of 65", kHeader + Day(15, "65 14 1.2 29 3 5"), 3, "TMAX",
       "tmax_high", "60 C"},
      {"TMIN of -95", kHeader + Day(15, "33 -95 0.01 29 3 5"), 3, "TMIN",
       "tmin_low", "-90 C"},
      {"a title not quoted",
       "Test Site\n2001 42.55 -114.35 1195 2 2\n" + Day(15), 1, "SITE",
       "title_words", "only 'Test' is kept"},
      {"a title of 25 characters",
       "'A station title too long'\n2001 42.55 -114.35 1195 2 2\n" + Day(15), 1,
       "SITE", "title_long", "24 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    dir.Write("in.dat", c.input);
    const auto r = dir.RunArgs({"--check", "in.dat"});
    EXPECT_NE(r.errors.find("checks.csv lists them"), std::string::npos)
        << r.errors;
    const auto found = Findings(dir.Read("checks.csv"));
    // A flawed input may raise other checks too, and their rows are passed over. Each row of the
    // expected check must match, though, so a case's input should not raise that check at a second
    // line.
    bool seen = false;
    for (const Found& f : found) {
      if (f.check == c.check) {
        seen = true;
        EXPECT_EQ(f.line, c.line);
        EXPECT_EQ(f.field, c.field);
        EXPECT_NE(f.message.find(c.message), std::string::npos) << f.message;
      }
    }
    // Without this a check that never fires would pass, since the loop would have compared
    // nothing.
    EXPECT_TRUE(seen) << dir.Read("checks.csv");
  }
}

TEST(DataChecksTest, ACleanStationRaisesNothing) {
  // A year of days in order: plausible temperatures, humidity below
  // saturation, RS below clear sky (8 MJ/m2/day is below RSO all year at
  // 42.55 N), light wind.
  std::string input = kHeader;
  // February has 28 days because the records are of 2001; doy must end at 365 and agree with each
  // date, or the calendar checks would raise findings.
  const int days_in[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int doy = 0;
  for (int m = 1; m <= 12; ++m) {
    for (int d = 1; d <= days_in[m - 1]; ++d) {
      ++doy;
      // The vapour pressure of 0.8 kPa is below saturation even at TMIN: es(5 C) = 0.6108
      // exp(17.27 * 5 / 242.3) = 0.87 kPa.
      input += "2001 " + std::to_string(m) + " " + std::to_string(d) + " " +
               std::to_string(doy) + " 20 5 0.8 8 2 0 70 20\n";
    }
  }
  ScratchFolder dir;
  dir.Write("in.dat", input);
  const auto r = dir.RunArgs({"--check", "in.dat"});
  EXPECT_EQ(r.status, kExitNormal);
  EXPECT_EQ(r.errors, "");
  // With nothing found the file is still written, holding just its header row, so a clean result
  // can be told from a run without the check.
  EXPECT_EQ(dir.Read("checks.csv"), "line,date,field,value,check,message\r\n");
  // Without --check: no file and nothing said.
  ScratchFolder plain;
  plain.Write("in.dat", input);
  const auto p = plain.RunArgs({"in.dat"});
  EXPECT_EQ(p.errors, "");
  EXPECT_FALSE(plain.Exists("checks.csv"));
}

TEST(DataChecksTest, TheDialogueSaysHowManyAndTheStatusStays) {
  ScratchFolder dir;
  // Two findings in the first record (TMAX below TMIN, wind of 40 m/s),
  // one in the third (it repeats the second's date).
  dir.Write("in.dat",
            kHeader + Day(15, "10 20 1.0 29 40 5") + Day(16) + Day(16));
  // Answers the prompt with the input and report names instead of passing arguments, so --check is
  // not given.
  const auto r = dir.Run("in.dat rep.txt\n");
  EXPECT_EQ(r.status, kExitNormal);
  // The count of findings goes to the error stream; the console must show the prompt and nothing
  // more.
  EXPECT_EQ(r.console, testing::kPrompt);
  // Records are counted once however many findings they hold: two in the first and one in the
  // third make 3 findings in 2 records.
  EXPECT_EQ(r.errors,
            "etcross: in.dat: 3 findings in 2 records; etcross --check lists "
            "them in checks.csv\n");
  EXPECT_FALSE(dir.Exists("checks.csv"));
}

TEST(DataChecksTest, CalendarArithmetic) {
  struct Case {
    int y, m, d;
    // Days from 1970-01-01, negative before it. The two 1 March rows test the century rule: 2000
    // starts at day 10957 and 31 + 29 days make 11017, while 1900 starts at -25567 and 31 + 28
    // make -25508.
    std::int64_t number;
  } cases[] = {{1970, 1, 1, 0},
               {2000, 3, 1, 11017},
               {1900, 3, 1, -25508},
               {2024, 12, 31, 20088},
               {1800, 1, 1, -62091}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(DayNumber(c.y, c.m, c.d), c.number);
    char iso[16];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", c.y, c.m, c.d);
    // Turns the number back into a date, so both directions are tested on the same rows.
    EXPECT_EQ(IsoDate(c.number), iso);
  }
  // Four digits of year from 0 (written in place up to 9999), more above.
  for (const int y : {0, 7, 999, 2015, 9999, 10000, 123456}) {
    SCOPED_TRACE(y);
    char iso[24];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", y, 4, 23);
    // This overload takes year, month and day directly. The two dates tried for each year put the
    // padding zero once in the month and once in the day.
    EXPECT_EQ(IsoDate(y, 4, 23), iso);
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", y, 12, 1);
    EXPECT_EQ(IsoDate(y, 12, 1), iso);
  }
  // A year divisible by 100 is a leap year only if 400 divides it too, so 2000 has a 29 February
  // and 1900 has none.
  EXPECT_TRUE(IsValidDate(2000, 2, 29));
  EXPECT_FALSE(IsValidDate(1900, 2, 29));
  EXPECT_TRUE(IsValidDate(2004, 2, 29));
  EXPECT_FALSE(IsValidDate(2001, 4, 31));
  EXPECT_FALSE(IsValidDate(2001, 13, 1));
}

}  // namespace
}  // namespace etcross
