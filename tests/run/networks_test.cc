// Whole runs on delimited station files: the two real network files, a
// missing value in each column, undefined days of the fixed layout, a
// network run from a station table, standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run/run_fixture.h"

namespace etcross {
namespace {

using testing::RunResult;
using testing::ScratchFolder;
using testing::Split;
using testing::With;

const std::string kNetworks =
    std::string(ETCROSS_TEST_DATA_DIR) + "/../examples/networks/";
const std::string kFallonCsv = kNetworks + "FALLON_NV_2015_agrimet_units.csv";
const std::string kDavisCsv = kNetworks + "DAVIS_CA_1994_2018.csv";
const std::string kFallonFixed =
    std::string(ETCROSS_TEST_DATA_DIR) + "/../examples/station.dat";

const std::vector<std::string> kFallonOptions = {
    "--site",
    "39.4575,1208.5,2,3",
    "--title",
    "FALLON NV AGRIMET",
    "--columns",
    "tmin=MN:degF,tmax=MX:degF,tdew=YM:degF,rs=SR:langley,"
    "wind=UA:mph",
    "--missing",
    "NO RECORD"};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines = Split(text, '\n');
  for (std::string& l : lines) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
  }
  return lines;
}

// daily.csv's rows by date, each a map from column to text.
std::map<std::string, std::map<std::string, std::string>> DailyCsv(
    const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  const std::vector<std::string> header = Split(lines.at(0), ',');
  std::map<std::string, std::map<std::string, std::string>> rows;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    if (lines[k].empty()) continue;
    const std::vector<std::string> cells = Split(lines[k], ',');
    std::map<std::string, std::string> row;
    for (std::size_t c = 0; c < header.size() && c < cells.size(); ++c) {
      row[header[c]] = cells[c];
    }
    rows[row["date"]] = row;
  }
  return rows;
}

// The report's row that starts with `item`, its twelve monthly numbers.
std::string ReportRow(const std::string& report, const std::string& item) {
  for (const std::string& line : Lines(report)) {
    if (line.rfind(" " + item, 0) == 0) {
      std::string numbers = line.substr(46);
      std::string squeezed;
      for (const std::string& n : Split(numbers, ' ')) {
        if (n.empty()) continue;
        if (!squeezed.empty()) squeezed += ' ';
        squeezed += n;
      }
      return squeezed;
    }
  }
  return "(no row " + item + ")";
}

// The DAILY line of a date (" 2015   4  22"), its seven values.
std::vector<std::string> DailyValues(const std::string& daily,
                                     const std::string& date) {
  for (const std::string& line : Lines(daily)) {
    if (line.rfind(date, 0) != 0) continue;
    std::vector<std::string> values;
    for (const std::string& v : Split(line, ' ')) {
      if (!v.empty()) values.push_back(v);
    }
    return std::vector<std::string>(values.begin() + 4, values.end());
  }
  return {};
}

// The Fallon file as the network published it, and the bundled fixed
// layout converted from it by hand (values rounded to three decimals, the
// vapour pressure to four): on every day both hold, the inputs agree
// within half a unit of the hand conversion's last decimal, and each
// method's value within 0.002 mm/day, which that rounding explains (the
// largest difference found is 0.0015 mm/day, ETrs on 2015-09-12). The
// day of the missing wind is in the delimited run only, and left out of
// April's fits: both fit April on the same 29 days.
TEST(NetworksTest, FallonAsPublishedAgreesWithItsHandConversion) {
  ScratchFolder folder;
  const RunResult csv =
      folder.RunArgs(With(kFallonOptions, {"--csv", "--html", "-o", "csv",
                                           kFallonCsv, "csv/report.txt"}));
  ASSERT_EQ(csv.status, 0) << csv.errors;
  const RunResult fixed = folder.RunArgs(
      {"--csv", "-o", "fixed", kFallonFixed, "fixed/report.txt"});
  ASSERT_EQ(fixed.status, 0) << fixed.errors;
  const auto a = DailyCsv(folder.Read("fixed/daily.csv"));
  const auto b = DailyCsv(folder.Read("csv/daily.csv"));
  ASSERT_EQ(a.size(), 364U);
  ASSERT_EQ(b.size(), 365U);
  const std::pair<const char*, double> inputs[] = {{"TMAX", 0.0005},
                                                   {"TMIN", 0.0005},
                                                   {"EDPT", 0.00005},
                                                   {"RS", 0.0005},
                                                   {"WD", 0.0005}};
  const char* methods[] = {"ETrs",    "ETRASCE", "ETrKIM", "ETos",
                           "EToASCE", "EToHRGV", "EToSLV"};
  double largest = 0;
  for (const auto& [date, row] : a) {
    SCOPED_TRACE(date);
    ASSERT_EQ(b.count(date), 1U);
    const auto& other = b.at(date);
    for (const auto& [name, half_unit] : inputs) {
      // Half a unit, and the float's rounding of the value.
      EXPECT_NEAR(std::stod(row.at(name)), std::stod(other.at(name)),
                  half_unit + 4e-6)
          << name;
    }
    for (const char* m : methods) {
      const double d = std::abs(std::stod(row.at(m)) - std::stod(other.at(m)));
      largest = std::max(largest, d);
      EXPECT_LT(d, 0.002) << m;
    }
  }
  EXPECT_GT(largest, 0.001);  // the two are not the same file
  EXPECT_EQ(a.count("2015-04-22"), 0U);
  // 2015-04-22 has no wind: only EToHRGV, from MX 76.27 F and MN 43.70 F
  // (24.594 and 6.500 C) and RA of day 112 at 39.4575 N (declination
  // 0.4093 sin(2 pi (112 + 284) / 365) = 0.2082, sunset angle 1.7456,
  // dr 0.98846: RA = 37.586 dr (...) = 36.157 MJ/m2/day), is defined:
  // 0.0023 * 36.157 * sqrt(18.094) * (15.547 + 17.8) / 2.45 = 4.815.
  EXPECT_EQ(DailyValues(folder.Read("csv/DAILY"), " 2015   4  22"),
            (std::vector<std::string>{"NaN", "NaN", "NaN", "NaN", "NaN",
                                      "4.815", "NaN"}));
  EXPECT_EQ(folder.Read("csv/NEGDATA"), "");
  const std::string report = folder.Read("csv/report.txt");
  EXPECT_EQ(ReportRow(report, "NUMBER OF VALUES"),
            "31 28 31 29 31 30 31 31 30 31 30 31");
  EXPECT_EQ(ReportRow(folder.Read("fixed/report.txt"), "NUMBER OF VALUES"),
            "31 28 31 29 31 30 31 31 30 31 30 31");
  EXPECT_EQ(ReportRow(report, "DAYS READ"),
            "31 28 31 30 31 30 31 31 30 31 30 31");
  EXPECT_EQ(ReportRow(report, "DAYS LEFT OUT"), "0 0 0 1 0 0 0 0 0 0 0 0");
  // The tables and the page say the same: April's rows of comparison.csv,
  // the site's count, April's totals of the 29 days the fits use.
  const std::vector<std::string> comparison =
      Lines(folder.Read("csv/comparison.csv"));
  const std::vector<std::string> header = Split(comparison.at(0), ',');
  const auto n_column = std::find(header.begin(), header.end(), "n");
  ASSERT_NE(n_column, header.end());
  const auto n_at = static_cast<std::size_t>(n_column - header.begin());
  EXPECT_EQ(header.at(n_at + 1), "days_left_out");
  const std::vector<std::string> april = Split(comparison.at(1 + 3 * 7), ',');
  EXPECT_EQ(april.at(n_at - 4), "4");  // the month
  EXPECT_EQ(april.at(n_at), "29");
  EXPECT_EQ(april.at(n_at + 1), "1");
  const std::vector<std::string> site = Lines(folder.Read("csv/site.csv"));
  EXPECT_NE(site.at(1).find(",2015-01-01,2015-12-31,365,1"), std::string::npos)
      << site.at(1);
  bool april_total = false;
  for (const std::string& row : Lines(folder.Read("csv/totals.csv"))) {
    if (row.find(",2015,4,29,") != std::string::npos) april_total = true;
  }
  EXPECT_TRUE(april_total);
  EXPECT_NE(folder.Read("csv/report.html")
                .find("1 day left out (a value missing or a method "
                      "undefined)"),
            std::string::npos);
  // The fixed layout's report has no such rows without --skip-undefined.
  EXPECT_EQ(folder.Read("fixed/report.txt").find("DAYS READ"),
            std::string::npos);
}

// Davis, 25 years with a byte-order mark, an empty first header cell and
// "--" for a missing value, its columns found by their names. The days
// left out, counted independently (awk over the file: a "--" in tmax,
// tmin, ea, rs or uz), by month: 0 2 1 1 18 17 16 11 6 1 0 2, 75 in all.
TEST(NetworksTest, DavisTwentyFiveYearsWithItsMissingValues) {
  ScratchFolder folder;
  const RunResult r =
      folder.RunArgs({"--layout", kNetworks + "davis.layout", "--site",
                      "38.535794,18.288,2,2,-121.776385", "--title", "DAVIS CA",
                      kDavisCsv, "report.txt"});
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string report = folder.Read("report.txt");
  EXPECT_EQ(report.substr(0, 26), "DAVIS CA              1994");
  EXPECT_EQ(ReportRow(report, "DAYS READ"),
            "775 706 775 750 775 750 775 775 750 775 750 775");
  EXPECT_EQ(ReportRow(report, "DAYS LEFT OUT"), "0 2 1 1 18 17 16 11 6 1 0 2");
  EXPECT_EQ(ReportRow(report, "NUMBER OF VALUES"),
            "775 704 774 749 757 733 759 764 744 774 750 773");
  // No fit of the pooled comparison is undefined.
  const std::size_t pooled_end = report.find("YEAR =");
  EXPECT_EQ(report.substr(0, pooled_end).find("NaN"), std::string::npos);
  std::size_t nan_days = 0;
  for (const std::string& line : Lines(folder.Read("DAILY"))) {
    if (line.find("NaN") != std::string::npos) ++nan_days;
  }
  EXPECT_EQ(nan_days, 75U);
  // A missing value is never logged as a negative one.
  EXPECT_EQ(folder.Read("NEGDATA").find("NaN"), std::string::npos);
}

// A missing value in each column, a day each (2015-01-02 to 01-07), the
// other days complete: each day computes the methods that do not need the
// value (the Penman-type five need every quantity but rain, Hargreaves
// the temperatures, the calibrated Hargreaves also RS and the wind) and
// is left out of January's fits unless only its rain is missing.
TEST(NetworksTest, AMissingValueInEachColumn) {
  ScratchFolder folder;
  folder.Write("station.csv",
               "date;tmax;tmin;tdew;rs;wind;rain\n"
               "2015-01-01;10;-2;-4;9;2;0\n"
               "2015-01-02;;-2;-4;9;2;0\n"
               "2015-01-03;10;NA;-4;9;2;0\n"
               "2015-01-04;10;-2;-9999;9;2;0\n"
               "2015-01-05;10;-2;-4;NaN;2;0\n"
               "2015-01-06;10;-2;-4;9;-9999;0\n"
               "2015-01-07;10;-2;-4;9;2;\n"
               "2015-01-08;11;-1;-3;10;2;0\n");
  const RunResult r = folder.RunArgs({"--site", "40,1000,2,2", "--missing",
                                      "-9999", "station.csv", "report.txt"});
  ASSERT_EQ(r.status, 0) << r.errors;
  const std::string daily = folder.Read("DAILY");
  const std::vector<std::string> all_nan(7, "NaN");
  struct Day {
    const char* date;
    const char* missing;
    std::vector<bool> defined;  // ETrs ETRASCE ETrKIM ETos EToASCE HRGV SLV
  };
  const Day days[] = {
      {" 2015   1   2", "tmax", {0, 0, 0, 0, 0, 0, 0}},
      {" 2015   1   3", "tmin", {0, 0, 0, 0, 0, 0, 0}},
      {" 2015   1   4", "tdew", {0, 0, 0, 0, 0, 1, 1}},
      {" 2015   1   5", "rs", {0, 0, 0, 0, 0, 1, 0}},
      {" 2015   1   6", "wind", {0, 0, 0, 0, 0, 1, 0}},
      {" 2015   1   7", "rain", {1, 1, 1, 1, 1, 1, 1}},
  };
  for (const Day& d : days) {
    SCOPED_TRACE(d.missing);
    const std::vector<std::string> values = DailyValues(daily, d.date);
    ASSERT_EQ(values.size(), 7U);
    for (std::size_t m = 0; m < 7; ++m) {
      EXPECT_EQ(values[m] == "NaN", !d.defined[m]) << m;
    }
  }
  // Rain missing: the inch files show it as NaN, never a number.
  bool rain_line = false;
  for (const std::string& line : Lines(folder.Read("ETrsETos"))) {
    if (line.rfind(" 2015     7    1    7", 0) == 0) {
      rain_line = line.size() >= 3 && line.substr(line.size() - 3) == "NaN";
    }
  }
  EXPECT_TRUE(rain_line);
  const std::string report = folder.Read("report.txt");
  EXPECT_EQ(ReportRow(report, "DAYS READ"), "8 0 0 0 0 0 0 0 0 0 0 0");
  EXPECT_EQ(ReportRow(report, "DAYS LEFT OUT"), "5 0 0 0 0 0 0 0 0 0 0 0");
  EXPECT_EQ(ReportRow(report, "NUMBER OF VALUES"), "3 0 0 0 0 0 0 0 0 0 0 0");
  EXPECT_EQ(folder.Read("NEGDATA"), "");
}

// One day of the fixed layout with TMAX below TMIN: without an option the
// day enters the fits (February's Hargreaves fits undefined, and the
// finding says so); with --skip-undefined the day is left out and the
// other days' fits stand.
TEST(NetworksTest, AnUndefinedDayOfTheFixedLayout) {
  ScratchFolder folder;
  folder.Write("station.dat",
               "\"TROPICS\"\n"
               "1989 10.0 -60.0 50.0 2.0 2.0\n"
               "1989  2  1  32  24.0  25.0  2.5  18.0  2.0  0.0  0.0  0.0\n"
               "1989  2  2  33  31.0  23.0  2.6  20.0  2.0  0.0  0.0  0.0\n"
               "1989  2  3  34  32.0  22.5  2.4  21.0  2.5  0.0  0.0  0.0\n"
               "1989  2  4  35  30.5  23.5  2.5  19.0  1.5  0.0  0.0  0.0\n");
  const RunResult plain = folder.RunArgs(
      {"--check", "-o", "plain", "station.dat", "plain/report.txt"});
  ASSERT_EQ(plain.status, 0) << plain.errors;
  const RunResult skip =
      folder.RunArgs({"--check", "--skip-undefined", "-o", "skip",
                      "station.dat", "skip/report.txt"});
  ASSERT_EQ(skip.status, 0) << skip.errors;
  const std::string a = folder.Read("plain/report.txt");
  const std::string b = folder.Read("skip/report.txt");
  EXPECT_EQ(ReportRow(a, "MONTHLY RATIO         ETrs to HARGRV").substr(0, 9),
            "0.000 NaN");
  EXPECT_EQ(ReportRow(a, "NUMBER OF VALUES"), "0 4 0 0 0 0 0 0 0 0 0 0");
  EXPECT_EQ(ReportRow(b, "NUMBER OF VALUES"), "0 3 0 0 0 0 0 0 0 0 0 0");
  EXPECT_EQ(ReportRow(b, "DAYS LEFT OUT"), "0 1 0 0 0 0 0 0 0 0 0 0");
  EXPECT_EQ(b.find("NaN"), std::string::npos);
  // The daily files print the day either way, its Hargreaves value NaN.
  EXPECT_EQ(folder.Read("plain/DAILY"), folder.Read("skip/DAILY"));
  EXPECT_NE(folder.Read("plain/checks.csv")
                .find("its month's fits of the pairs that use them "
                      "(etcross --skip-undefined leaves the day out of the "
                      "fits instead)"),
            std::string::npos);
  EXPECT_NE(folder.Read("skip/checks.csv")
                .find("the day is left out of its month's fits"),
            std::string::npos);
}

// A network from its station table: each station's outputs in its own
// folder, byte for byte those of its own run; a table that leaves a site
// value out runs nothing.
TEST(NetworksTest, ANetworkRunFromAStationTable) {
  ScratchFolder folder;
  const RunResult network = folder.RunArgs(
      {"--csv", "-o", "out", "--stations", kNetworks + "stations.csv"});
  ASSERT_EQ(network.status, 0) << network.errors;
  const RunResult fallon = folder.RunArgs(
      {"--csv", "-o", "alone/FALLON", "--layout", kNetworks + "agrimet.layout",
       "--site", "39.4575,1208.5,2,3,-118.77388", "--title",
       "FALLON NV AGRIMET", "--name", "FALLON", kFallonCsv,
       "alone/FALLON/report.txt"});
  ASSERT_EQ(fallon.status, 0) << fallon.errors;
  const RunResult davis = folder.RunArgs(
      {"--csv", "-o", "alone/DAVIS", "--layout", kNetworks + "davis.layout",
       "--site", "38.535794,18.288,2,2,-121.776385", "--title", "DAVIS CA",
       "--name", "DAVIS", kDavisCsv, "alone/DAVIS/report.txt"});
  ASSERT_EQ(davis.status, 0) << davis.errors;
  for (const char* station : {"FALLON", "DAVIS"}) {
    for (const char* file :
         {"report.txt", "DAILY", "ELEMENTS", "SOLAR", "ETrsETos", "KM82ETos",
          "NEGDATA", "daily.csv", "comparison.csv", "totals.csv"}) {
      SCOPED_TRACE(std::string(station) + "/" + file);
      const std::string name = std::string(station) + "/" + file;
      ASSERT_TRUE(folder.Exists("out/" + name));
      EXPECT_TRUE(folder.Read("out/" + name) == folder.Read("alone/" + name));
    }
  }
  folder.Write("table.csv",
               "file,lat,elev,zh,zm\n"
               "one.csv,40,1000,2,2\n"
               "two.csv,41,1100,2,\n");
  const RunResult bad =
      folder.RunArgs({"-o", "bad", "--stations", "table.csv"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.errors.find("etcross: table.csv:3: station 'two' has no zm"),
            std::string::npos)
      << bad.errors;
  EXPECT_FALSE(folder.Exists("bad"));
  // The table gives each station's site and title: --site and --title,
  // which every station would pass over, run nothing.
  for (const std::vector<std::string>& option :
       {std::vector<std::string>{"--site", "40,100,2,2"},
        std::vector<std::string>{"--title", "ALL"}}) {
    SCOPED_TRACE(option[0]);
    std::vector<std::string> args = {"-o", "ignored", "--stations",
                                     kNetworks + "stations.csv"};
    args.insert(args.end(), option.begin(), option.end());
    const RunResult r = folder.RunArgs(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find("give no " + option[0]), std::string::npos)
        << r.errors;
    EXPECT_FALSE(folder.Exists("ignored"));
  }
}

// A network's hourly stations each on its own clock (the table's
// time_zone, in place of --time-zone): each station's tables those of its
// own run with its zone; a zone no clock has stops the table's check.
TEST(NetworksTest, HourlyStationsOnTheirOwnClocks) {
  ScratchFolder folder;
  const std::string days =
      std::string(ETCROSS_TEST_DATA_DIR) + "/data/FALN_2015_hourly_days.csv";
  folder.Write("faln.csv", folder.Read(days));
  const std::string columns =
      "tmean=OB:degF,tdew=TP:degF,wind=WS:mph,rs=SI:langley";
  folder.Write("table.csv",
               "name,file,lat,long,elev,zh,zm,columns,time_zone\n"
               "PST,faln.csv,39.4575,-118.77388,1208.5,2,3,\"" +
                   columns +
                   "\",UTC-08:00\n"
                   "MST,faln.csv,39.4575,-118.77388,1208.5,2,3,\"" +
                   columns + "\",UTC-07:00\n");
  const RunResult network = folder.RunArgs(
      {"--csv", "--time-zone", "UTC", "-o", "net", "--stations", "table.csv"});
  ASSERT_EQ(network.status, 0) << network.errors;
  for (const char* zone : {"UTC-08:00", "UTC-07:00"}) {
    const std::string name = zone[5] == '8' ? "PST" : "MST";
    SCOPED_TRACE(name);
    const RunResult alone = folder.RunArgs(
        {"--csv", "--time-zone", zone, "--site",
         "39.4575,1208.5,2,3,-118.77388", "--columns", columns, "--name", name,
         "-o", "alone/" + name, "faln.csv", "alone/" + name + "/report.txt"});
    ASSERT_EQ(alone.status, 0) << alone.errors;
    for (const char* file : {"hourly.csv", "daily.csv", "report.txt"}) {
      SCOPED_TRACE(file);
      EXPECT_TRUE(folder.Read("net/" + name + "/" + file) ==
                  folder.Read("alone/" + name + "/" + file));
    }
  }
  EXPECT_NE(folder.Read("net/PST/hourly.csv").find("T11:00-08:00"),
            std::string::npos);
  folder.Write("bad.csv",
               "name,file,lat,long,elev,zh,zm,columns,time_zone\n"
               "PST,faln.csv,39.4575,-118.77388,1208.5,2,3,\"" +
                   columns +
                   "\",UTC-08:00\n"
                   "XX,faln.csv,39.4575,-118.77388,1208.5,2,3,,Mars/Olympus\n");
  const RunResult bad = folder.RunArgs({"-o", "bad", "--stations", "bad.csv"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.errors.find("bad.csv:3: station 'XX': its time_zone: "
                            "'Mars/Olympus' is no zone"),
            std::string::npos)
      << bad.errors;
  EXPECT_FALSE(folder.Exists("bad"));
}

// Standard input ("-") read as a file would be.
TEST(NetworksTest, StandardInput) {
  ScratchFolder folder;
  const RunResult file = folder.RunArgs(
      With(kFallonOptions, {"-o", "file", kFallonCsv, "file/report.txt"}));
  ASSERT_EQ(file.status, 0) << file.errors;
  const int saved = ::dup(STDIN_FILENO);
  const int fd = ::open(kFallonCsv.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ::dup2(fd, STDIN_FILENO);
  ::close(fd);
  const RunResult piped = folder.RunArgs(
      With(kFallonOptions, {"-o", "piped", "-", "piped/report.txt"}));
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  ASSERT_EQ(piped.status, 0) << piped.errors;
  for (const char* name : {"report.txt", "DAILY", "ELEMENTS", "NEGDATA"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(folder.Read(std::string("file/") + name) ==
                folder.Read(std::string("piped/") + name));
  }
}

// What stops a delimited file: before the run (exit 2, nothing written)
// a missing site or a header without a needed column; during it (exit 1)
// a cell that is neither a number nor a missing-value code.
TEST(NetworksTest, DelimitedFilesThatCannotBeRead) {
  ScratchFolder folder;
  folder.Write("nowind.csv", "date,tmax,tmin,tdew,rs\n2015-01-01,1,0,0,5\n");
  folder.Write("text.csv",
               "date,tmax,tmin,tdew,rs,wind\n"
               "2015-01-01,1,0,0,5,2\n"
               "2015-01-02,1,0,0,cloudy,2\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string error;
  };
  const Case cases[] = {
      {"no site",
       {"-o", "a", "text.csv", "a/report.txt"},
       2,
       "etcross: text.csv: a delimited station file needs its site"},
      {"no wind column",
       {"--site", "40,10,2,2", "-o", "b", "nowind.csv", "b/report.txt"},
       2,
       "etcross: nowind.csv:1: no column for wind"},
      {"a text cell",
       {"--site", "40,10,2,2", "-o", "c", "text.csv", "c/report.txt"},
       1,
       "etcross: text.csv:3: cannot read rs (column 'rs') from 'cloudy': "
       "neither a number nor a missing-value code"},
      {"a site without ZM",
       {"--site", "40,10,2", "text.csv"},
       2,
       "etcross: --site: no ZM"},
      {"an unknown unit",
       {"--columns", "rs:ly", "text.csv"},
       2,
       "etcross: --columns: rs: unknown unit 'ly'"},
      {"a site for the fixed layout",
       {"--site", "40,10,2,2", "-o", "d", kFallonFixed, "d/report.txt"},
       2,
       "etcross: " + kFallonFixed + ": not a delimited station file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = folder.RunArgs(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.errors.find(c.error), 0U) << r.errors;
  }
  EXPECT_FALSE(folder.Exists("a/report.txt"));
  EXPECT_FALSE(folder.Exists("b/report.txt"));
  EXPECT_TRUE(folder.Exists("c/report.txt"));
  EXPECT_FALSE(folder.Exists("d/report.txt"));
}

}  // namespace
}  // namespace etcross
