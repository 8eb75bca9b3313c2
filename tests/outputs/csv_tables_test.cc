// The CSV tables and the fit statistics the report lacks.
#include "outputs/csv_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run/run_fixture.h"

namespace etcross {
namespace {

// What fill(row, out) writes through a row to a file kept in memory.
template <typename Fill>
std::string Written(Fill fill) {
  std::string text;
  {
    OutputFile out;
    out.AttachMemory(&text);
    CsvRow row;
    fill(row, out);
  }
  return text;
}

TEST(CsvRowTest, QuotingNumbersAndEmptyFields) {
  struct Case {
    const char* name;
    void (*fill)(CsvRow&);
    const char* expected;
  } cases[] = {
      {"plain text and integers",
       [](CsvRow& r) { r.Text("ETrs").Int(-12).Int(2015); },
       "ETrs,-12,2015\r\n"},
      {"comma and quote are quoted, quotes doubled",
       [](CsvRow& r) { r.Text("A, \"B\" site").Text("x;y"); },
       "\"A, \"\"B\"\" site\",x;y\r\n"},
      {"control characters, C1 ones too, become U+FFFD",
       [](CsvRow& r) { r.Text("x\ny").Text("A\x1b[31m").Text("z\xc2\x85"); },
       "x\xef\xbf\xbdy,A\xef\xbf\xbd[31m,z\xef\xbf\xbd\r\n"},
      {"UTF-8 stays; a byte of another encoding becomes U+FFFD",
       // S\xe3o is Latin-1 for the UTF-8 S\xc3\xa3o.
       [](CsvRow& r) { r.Text("S\xc3\xa3o").Text("S\xe3o").Text("\xe2\x82"); },
       "S\xc3\xa3o,S\xef\xbf\xbdo,\xef\xbf\xbd\xef\xbf\xbd\r\n"},
      {"a text a spreadsheet runs as a formula: after a quote, quoted",
       [](CsvRow& r) {
         r.Text("=1+2").Text("+A1").Text("-2+3").Text("@SUM(A1)").Text("-3.5");
       },
       "\"'=1+2\",\"'+A1\",\"'-2+3\",\"'@SUM(A1)\",-3.5\r\n"},
      {"a sign alone (standard input's key) is no formula",
       [](CsvRow& r) { r.Text("-").Text("+").Text("-x"); }, "-,+,\"'-x\"\r\n"},
      {"a leading or trailing blank is kept by quoting",
       [](CsvRow& r) { r.Text(" a").Text("b ").Text("c d"); },
       "\" a\",\"b \",c d\r\n"},
      {"shortest text that reads back to the float",
       // 0.1f is 0.100000001490116...; 1/3 rounds to 0.33333334f.
       [](CsvRow& r) { r.Real(0.1).Real(1.0 / 3).Real(-2.5).Real(1e-7); },
       "0.1,0.33333334,-2.5,1e-07\r\n"},
      {"NaN and empty fields, first and last",
       [](CsvRow& r) { r.Empty().Real(std::nan("")).Int(1).Empty(); },
       ",,1,\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Written([&](CsvRow& row, OutputFile& out) {
                c.fill(row);
                row.WriteTo(out);
              }),
              c.expected);
  }
}

// A column's kept text is copied only for the very same float: rows of
// one or two kept columns, each row a line of the expected text.
TEST(CsvRowTest, KeptTextsOnlyForTheSameFloat) {
  struct Case {
    const char* name;
    std::vector<std::vector<double>> rows;  // one value a kept column
    const char* expected;
  } cases[] = {
      {"a kept text begins as +0's",
       {{0.0}, {-0.0}, {0.0}},
       "0\r\n-0\r\n0\r\n"},
      {"the same float again, then another, then the first",
       // 0.1 and 0.1f are the same float, 0.1000001 the next but one.
       {{0.1}, {static_cast<float>(0.1)}, {0.1000001}, {0.1}},
       "0.1\r\n0.1\r\n0.1000001\r\n0.1\r\n"},
      {"a text too long to keep is written each time",
       // -0.0012345678 rounds to the float -0.00123456784...: 13 characters.
       {{-0.0012345678}, {2.5}, {-0.0012345678}, {-0.0012345678}},
       "-0.0012345678\r\n2.5\r\n-0.0012345678\r\n-0.0012345678\r\n"},
      {"NaN leaves the kept text alone",
       {{84.78}, {std::nan("")}, {84.78}},
       "84.78\r\n\r\n84.78\r\n"},
      {"two columns keep their own texts",
       {{1.5, 2.25}, {2.25, 1.5}, {1.5, 1.5}},
       "1.5,2.25\r\n2.25,1.5\r\n1.5,1.5\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Written([&](CsvRow& row, OutputFile& out) {
                std::vector<FloatText> kept(2);
                for (const std::vector<double>& values : c.rows) {
                  for (std::size_t k = 0; k < values.size(); ++k) {
                    row.Real(values[k], kept[k]);
                  }
                  row.WriteTo(out);
                }
              }),
              c.expected);
  }
}

// A month of a method pair filled from lists of y and x values.
struct PairFixture {
  std::unique_ptr<MethodTable> Y = std::make_unique<MethodTable>(8);
  std::unique_ptr<MethodTable> X = std::make_unique<MethodTable>(8);
  std::int32_t Fill(const std::vector<double>& y, const std::vector<double>& x,
                    std::int32_t IM) {
    for (std::size_t i = 0; i < y.size(); ++i) {
      (*Y)(static_cast<std::int32_t>(i) + 1, IM) = y[i];
      (*X)(static_cast<std::int32_t>(i) + 1, IM) = x[i];
    }
    return static_cast<std::int32_t>(y.size());
  }
};

TEST(FitSummaryTest, HandWorkedMonths) {
  const double nan = std::nan("");
  struct Case {
    const char* name;
    std::vector<double> y, x;
    FitSummary expected;
  } cases[] = {
      // y = 2x exactly: r = 1; the origin fit leaves no error, r2 = 1;
      // bias = mean(x) = 2, rmse = sqrt((1 + 4 + 9) / 3).
      {"proportional",
       {2, 4, 6},
       {1, 2, 3},
       {1, 1, 4, 2, 2, std::sqrt(14.0 / 3)}},
      // y falls as x rises: r = -1. Through the origin b = Sxy/Sxx = 10/14,
      // SSE = Syy - Sxy^2/Sxx = 14 - 100/14 = 48/7, SST = 2, so
      // r2 = 1 - 24/7 = -17/7: worse than the mean. bias 0, rmse sqrt(8/3).
      {"worse than the mean",
       {3, 2, 1},
       {1, 2, 3},
       {-1, -17.0 / 7, 2, 2, 0, std::sqrt(8.0 / 3)}},
      // Sxx about the mean 0: no correlation; Sxx = 12 > 0 so the origin
      // fit exists: b = 12/12 = 1, SSE = 14 - 1 = ... y = (1,2,3), x = 2:
      // Sxy = 12, Sxx = 12, SSE = 14 - 144/12 = 2, SST = 2 -> r2 = 0.
      {"constant x",
       {1, 2, 3},
       {2, 2, 2},
       {nan, 0, 2, 2, 0, std::sqrt(2.0 / 3)}},
      // All x zero: no line through the origin, no correlation.
      {"x all zero", {1, 2}, {0, 0}, {nan, nan, 1.5, 0, 1.5, std::sqrt(2.5)}},
      {"one day", {1}, {1}, {nan, nan, nan, nan, nan, nan}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PairFixture p;
    const std::int32_t n = p.Fill(c.y, c.x, 5);
    const FitSummary f = SummarizeFit(*p.Y, *p.X, 5, n);
    const double got[] = {f.r, f.r2, f.mean_y, f.mean_x, f.bias, f.rmse};
    const double want[] = {c.expected.r,      c.expected.r2,
                           c.expected.mean_y, c.expected.mean_x,
                           c.expected.bias,   c.expected.rmse};
    for (int k = 0; k < 6; ++k) {
      SCOPED_TRACE(k);
      if (std::isnan(want[k])) {
        EXPECT_TRUE(std::isnan(got[k])) << got[k];
      } else {
        EXPECT_NEAR(got[k], want[k], 1e-12);
      }
    }
  }
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\r');
    line.pop_back();
    rows.push_back(line);
  }
  return rows;
}

TEST(CsvTablesTest, WholeRunWithATitleThatNeedsQuoting) {
  testing::ScratchFolder dir;
  const std::string days =
      "2001 7 15 196 33.0 14.0 1.20 29.0 3.0 5.0 70 20\n"
      "2001 7 16 197 31.0 12.0 1.10 28.0 2.0 0.5 70 20\n"
      "2002 1 10 10 8 -2 0.5 9 2 0 0 0\n";
  dir.Write("in.dat", "'A, \"B\" site'\n2001 42.55 -114.35 1195 2 2\n" + days);
  const auto r = dir.RunArgs({"--csv", "in.dat"});
  ASSERT_EQ(r.status, kExitNormal) << r.errors;
  const auto daily = Rows(dir.Read("daily.csv"));
  ASSERT_EQ(daily.size(), 4u);
  // The key from the file's name, then the title, quoted as it must be.
  const std::string station = "in,\"A, \"\"B\"\" site\",";
  EXPECT_PRED2(StartsWith, daily[0], "station,title,date,YEAR,M,DAY,DOY,");
  EXPECT_PRED2(StartsWith, daily[1],
               station + "2001-07-15,2001,7,15,196,33,14,1.2,29,3,5,");
  EXPECT_PRED2(StartsWith, daily[3], station + "2002-01-10,2002,1,10,10,8,-2,");
  // The pooled comparison, then 2001 and 2002: 12 x 7 rows each.
  const auto comparison = Rows(dir.Read("comparison.csv"));
  ASSERT_EQ(comparison.size(), 1u + 3 * 84);
  EXPECT_EQ(comparison[0],
            "station,title,comparison,first_year,last_year,month,pair,y,x,n,"
            "days_left_out,ratio,regression_coef,see,r,r2,mean_y,mean_x,bias,"
            "rmse");
  // January holds one day (2002-01-10): no fit.
  EXPECT_PRED2(
      StartsWith, comparison[1],
      station + "all,2001,2002,1,ETrs vs ETRASCE,ETrs,ETRASCE,1,0,,,,");
  // July of 2001 holds two days: a fit; ETrs on ETos is row 4 of month 7.
  const std::string july = comparison[1 + 84 + 6 * 7 + 3];
  EXPECT_PRED2(StartsWith, july,
               station + "year,2001,2001,7,ETrs vs ETos,ETrs,ETos,2,");
  EXPECT_PRED2(StartsWith, comparison[1 + 168], station + "year,2002,2002,1,");
  // Totals by month: July 2001, January 2002; by year: 2001 and 2002.
  const auto totals = Rows(dir.Read("totals.csv"));
  ASSERT_EQ(totals.size(), 3u);
  EXPECT_EQ(totals[0],
            "station,title,year,month,days,ETrs,ETRASCE,ETrKIM,ETos,EToASCE,"
            "EToHRGV,EToSLV");
  EXPECT_PRED2(StartsWith, totals[1], station + "2001,7,2,");
  EXPECT_PRED2(StartsWith, totals[2], station + "2002,1,1,");
  const auto annual = Rows(dir.Read("annual_totals.csv"));
  ASSERT_EQ(annual.size(), 3u);
  EXPECT_EQ(annual[0],
            "station,title,year,days,ETrs,ETRASCE,ETrKIM,ETos,EToASCE,"
            "EToHRGV,EToSLV,days_in_year,coverage");
  EXPECT_PRED2(StartsWith, annual[1], station + "2001,2,");
  EXPECT_PRED2(StartsWith, annual[2], station + "2002,1,");
  // A year of one month totals as that month; two days of 2001 and one
  // of 2002 make partial years, of their days only.
  EXPECT_EQ(totals[1].substr(station.size() + 9) + ",365,partial",
            annual[1].substr(station.size() + 7));
  EXPECT_EQ(totals[2].substr(station.size() + 9) + ",365,partial",
            annual[2].substr(station.size() + 7));
  // The site: the header's values, the earliest and latest dates, the days.
  const auto site = Rows(dir.Read("site.csv"));
  ASSERT_EQ(site.size(), 2u);
  EXPECT_EQ(site[0],
            "station,title,latitude,longitude,elevation,zh,zm,first_date,"
            "last_date,days,days_left_out");
  EXPECT_EQ(site[1], station +
                         "42.55,-114.35,1195,2,2,2001-07-15,"
                         "2002-01-10,3,0");
  EXPECT_TRUE(dir.Exists("datapackage.json"));
}

TEST(CsvTablesTest, StationKeyIsTheFileNameWithoutFolderAndExtension) {
  struct Case {
    const char* path;
    const char* key;
  } cases[] = {
      {"fallon.dat", "fallon"},
      {"stations/FALLON_NV_2015.dat", "FALLON_NV_2015"},
      {"/data/a.b.txt", "a.b"},  // the last extension only
      {"noextension", "noextension"},
      {".hidden", ".hidden"},  // a leading dot is no extension
      {"dir.d/file", "file"},  // a dot in a folder is no extension
      {"my station.dat", "my station"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(StationKey(c.path), c.key);
  }
}

TEST(CsvTablesTest, AddedOutputsLeaveTheOthersByteForByte) {
  const std::string station =
      "'Test Site'\n2001 42.55 -114.35 1195 2 2\n"
      "2001 7 15 196 33.0 14.0 1.20 29.0 3.0 5.0 70 20\n"
      "2001 7 16 197 10 20 -0.5 28.0 2.0 0.5 70 20\n"
      "2002 1 10 10 8 -2 0.5 9 2 0 0 0\n";
  testing::ScratchFolder plain, added;
  plain.Write("in.dat", station);
  added.Write("in.dat", station);
  ASSERT_EQ(plain.RunArgs({"in.dat"}).status, kExitNormal);
  ASSERT_EQ(added.RunArgs({"--csv", "--html", "--check", "in.dat"}).status,
            kExitNormal);
  for (const char* name : {"report.txt", "DAILY", "ELEMENTS", "SOLAR",
                           "ETrsETos", "KM82ETos", "NEGDATA"}) {
    EXPECT_EQ(added.Read(name), plain.Read(name)) << name;
  }
  EXPECT_FALSE(plain.Exists("daily.csv"));
  EXPECT_FALSE(plain.Exists("report.html"));
  EXPECT_TRUE(added.Exists("report.html"));
}

}  // namespace
}  // namespace etcross
