// Whole runs on hourly station files: FALN's days around the clock's
// changes, a fixed-offset zone, hour-ending labels and date-time cells,
// and the refusals of bad hours.
#include <gtest/gtest.h>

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

const std::string kFaln =
    std::string(ETCROSS_TEST_DATA_DIR) + "/data/FALN_2015_hourly_days.csv";

const std::vector<std::string> kFalnColumns = {
    "--site", "39.4575,1208.5,2,3,-118.77388", "--columns",
    "tmean=OB:degF,tdew=TP:degF,wind=WS:mph,rs=SI:langley"};

std::vector<std::string> Args(std::vector<std::string> more) {
  std::vector<std::string> args = kFalnColumns;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// A CSV table's rows by the value of column key, each as name -> text.
using Table = std::map<std::string, std::map<std::string, std::string>>;
Table ReadTable(const std::string& text, const std::string& key,
                std::vector<std::string>* order = nullptr) {
  std::vector<std::string> lines = Split(text, '\n');
  Table table;
  std::vector<std::string> names;
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> cells = Split(line, ',');
    if (names.empty()) {
      names = cells;
      continue;
    }
    std::map<std::string, std::string> row;
    for (std::size_t k = 0; k < names.size() && k < cells.size(); ++k) {
      row[names[k]] = cells[k];
    }
    if (order != nullptr) order->push_back(row[key]);
    table[row[key]] = row;
  }
  return table;
}

bool HaveZone(const char* name) {
  return std::filesystem::exists(std::string("/usr/share/zoneinfo/") + name);
}

// The FALN days: the published hour's values, the clock's two changes in
// hourly.csv, the day of 23 hours whole and the day given 24 of its 25
// incomplete; the sums as an independent calculation of the hourly
// equations (Python, double precision) gives them.
TEST(HourlyRunTest, FallonDaysAroundTheClockChanges) {
  if (!HaveZone("America/Los_Angeles")) {
    GTEST_SKIP() << "no time-zone database (tzdata) here";
  }
  ScratchFolder folder;
  const RunResult r = folder.RunArgs(
      Args({"--csv", "--html", "--time-zone", "America/Los_Angeles", "-o",
            "out", kFaln, "out/report.txt"}));
  ASSERT_EQ(r.status, 0) << r.errors;
  std::vector<std::string> times;
  const Table hours = ReadTable(folder.Read("out/hourly.csv"), "time", &times);
  ASSERT_EQ(hours.size(), 167U);  // every row, none twice
  const auto& noon = hours.at("2015-07-01T11:00-07:00");
  EXPECT_NEAR(std::stod(noon.at("ETos")), 0.60635, 5e-5);
  EXPECT_NEAR(std::stod(noon.at("ETrs")), 0.71964, 5e-5);
  EXPECT_NEAR(std::stod(noon.at("RA")), 4.30636, 2e-4);
  EXPECT_EQ(noon.at("date"), "2015-07-01");
  EXPECT_EQ(noon.at("hour"), "11");
  // The clock's changes in the hours' order.
  auto after = [&](const std::string& t) {
    for (std::size_t k = 0; k + 1 < times.size(); ++k) {
      if (times[k] == t) return times[k + 1];
    }
    return std::string();
  };
  EXPECT_EQ(after("2015-03-08T01:00-08:00"), "2015-03-08T03:00-07:00");
  EXPECT_EQ(after("2015-11-01T01:00-07:00"), "2015-11-01T02:00-08:00");
  EXPECT_EQ(after("2015-03-07T23:00-08:00"), "2015-03-08T00:00-08:00");

  const Table days = ReadTable(folder.Read("out/daily.csv"), "date");
  ASSERT_EQ(days.size(), 7U);
  struct Sum {
    const char* date;
    double etos, etrs;  // the independent sums, mm/day
  };
  for (const Sum& s : {Sum{"2015-03-07", 3.08375, 3.74225},
                       Sum{"2015-03-08", 3.18138, 3.91625},
                       Sum{"2015-07-01", 7.62815, 9.57308}}) {
    SCOPED_TRACE(s.date);
    EXPECT_NEAR(std::stod(days.at(s.date).at("ETos_hourly_sum")), s.etos, 2e-4);
    EXPECT_NEAR(std::stod(days.at(s.date).at("ETrs_hourly_sum")), s.etrs, 2e-4);
  }
  // 1 November: 24 rows of the 25 hours its clock shows.
  const auto& back = days.at("2015-11-01");
  EXPECT_EQ(back.at("ETos_hourly_sum"), "");
  EXPECT_EQ(back.at("ETrs_hourly_sum"), "");
  EXPECT_EQ(back.at("ETos"), "");
  EXPECT_EQ(back.at("RS"), "");
  EXPECT_NE(back.at("EToHRGV"), "");  // the temperatures of its hours
  // The day's record: TMAX the warmest hour (OB 101.90 F at 2015-07-01
  // 16:00 is 38.8333 C), RS the hours' sum.
  EXPECT_NEAR(std::stod(days.at("2015-07-01").at("TMAX")), 38.8333, 1e-3);
  double rs = 0;
  for (const auto& [t, row] : hours) {
    if (row.at("date") == "2015-07-01") rs += std::stod(row.at("rs"));
  }
  EXPECT_NEAR(std::stod(days.at("2015-07-01").at("RS")), rs, 1e-3);
  // The pairs of the sums in the report and comparison.csv.
  const std::string report = folder.Read("out/report.txt");
  EXPECT_NE(report.find("ETos hourly sum"), std::string::npos);
  EXPECT_NE(report.find("ETrs hourly sum"), std::string::npos);
  // The page's section: the mean day's figures, and July's one day with
  // its daily ETos and its sum (7.62815 by the independent sum).
  const std::string page = folder.Read("out/report.html");
  EXPECT_NE(page.find("Mean day of each month, hourly ETos"),
            std::string::npos);
  EXPECT_NE(page.find("Mean day of each month, net radiation RN"),
            std::string::npos);
  // Each month's name in the figures' legends is drawn in its line's
  // colour: in a style, since the page's rule for a figure's texts
  // (svg text, fill #333) wins over a fill attribute, and after a stroke
  // of that colour.
  const std::size_t figure = page.find("Mean day of each month, hourly ETos");
  for (const char* month : {"Jan", "Jul", "Dec"}) {
    SCOPED_TRACE(month);
    const std::size_t label =
        page.find(std::string(">") + month + "</text>", figure);
    ASSERT_NE(label, std::string::npos);
    const std::size_t open = page.rfind("<text", label);
    const std::string text = page.substr(open, label - open);
    const std::size_t colour = text.find("style=\"fill:#");
    ASSERT_NE(colour, std::string::npos) << text;
    const std::string hex = text.substr(colour + 12, 7);
    const std::size_t stroke = page.rfind("<line", open);
    EXPECT_NE(page.substr(stroke, open - stroke).find("stroke=\"" + hex),
              std::string::npos)
        << page.substr(stroke, open - stroke);
  }
  const std::string july = "<tr><td>Jul</td><td>1</td><td>" +
                           days.at("2015-07-01").at("ETos").substr(0, 4);
  EXPECT_NE(page.find(july), std::string::npos) << july;
  EXPECT_NE(page.find("<td>7.628</td>"), std::string::npos);
  const std::string fits = folder.Read("out/comparison.csv");
  EXPECT_NE(fits.find("ETos_hourly_sum vs ETos"), std::string::npos);
  EXPECT_NE(fits.find("ETrs_hourly_sum vs ETrs"), std::string::npos);
}

// The same July day as a fixed offset (UTC-07:00: the standard meridian
// 105 W, the same sun within 0.2 s), with labels ending their hour, and
// as date-time cells with their offset or in UTC.
TEST(HourlyRunTest, FixedOffsetHourEndingAndDateTimes) {
  ScratchFolder folder;
  std::stringstream in(folder.Read(kFaln));
  std::string line;
  std::string ending = "YEAR,MONTH,DAY,HOUR,OB,TP,WS,SI\n";
  std::string times = "time,OB,TP,WS,SI\n";
  // The same times ending their hour: 01:00 to 24:00 as the next day's
  // 00:00, on a fixed offset.
  std::string ends = times;
  std::string utc = times;
  while (std::getline(in, line)) {
    if (line.rfind("2015,07,01,", 0) != 0) continue;
    const std::vector<std::string> c = Split(line, ',');
    const int h = std::stoi(c[3]);
    ending += "2015,07,01," + std::to_string(h + 1) + "," + c[4] + "," + c[5] +
              "," + c[6] + "," + c[7] + "\n";
    times += "2015-07-01T" + std::string(h < 10 ? "0" : "") +
             std::to_string(h) + ":00-07:00," + c[4] + "," + c[5] + "," + c[6] +
             "," + c[7] + "\n";
    // The same hours in UTC: 07:00Z on July 1 to 06:00Z on July 2.
    const int u = (h + 7) % 24;
    utc += std::string(h + 7 < 24 ? "2015-07-01T" : "2015-07-02T") +
           (u < 10 ? "0" : "") + std::to_string(u) + ":00Z," + c[4] + "," +
           c[5] + "," + c[6] + "," + c[7] + "\n";
    const std::string end = h == 23 ? "2015-07-02 00"
                                    : "2015-07-01 " +
                                          std::string(h < 9 ? "0" : "") +
                                          std::to_string(h + 1);
    ends += end + ":00," + c[4] + "," + c[5] + "," + c[6] + "," + c[7] + "\n";
  }
  folder.Write("ending.csv", ending);
  folder.Write("times.csv", times);
  folder.Write("ends.csv", ends);
  folder.Write("utc.csv", utc);
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  std::vector<Case> cases = {
      {"hour ending, fixed offset",
       Args({"--csv", "--time-zone", "UTC-07:00", "--hour-ending", "-o", "a",
             "ending.csv", "a/report.txt"})},
      {"date-times ending their hour",
       Args({"--csv", "--time-zone", "UTC-07:00", "--hour-ending", "--columns",
             "date=time", "-o", "c", "ends.csv", "c/report.txt"})},
      // An offset other than the zone's names an instant: UTC times are
      // the local hours of the zone's clock.
      {"date-times in UTC, fixed offset",
       Args({"--csv", "--time-zone", "UTC-07:00", "--columns", "date=time",
             "-o", "d", "utc.csv", "d/report.txt"})},
  };
  if (HaveZone("America/Los_Angeles")) {
    cases.push_back(
        {"date-times with offsets",
         Args({"--csv", "--time-zone", "America/Los_Angeles", "--columns",
               "date=time", "-o", "b", "times.csv", "b/report.txt"})});
    cases.push_back(
        {"date-times in UTC",
         Args({"--csv", "--time-zone", "America/Los_Angeles", "--columns",
               "date=time", "-o", "e", "utc.csv", "e/report.txt"})});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = folder.RunArgs(c.args);
    ASSERT_EQ(r.status, 0) << r.errors;
    const std::string out = c.args[c.args.size() - 3];
    const Table hours = ReadTable(folder.Read(out + "/hourly.csv"), "time");
    ASSERT_EQ(hours.size(), 24U);
    const auto& noon = hours.at("2015-07-01T11:00-07:00");
    EXPECT_NEAR(std::stod(noon.at("ETos")), 0.60635, 5e-5);
    EXPECT_NEAR(std::stod(noon.at("ETrs")), 0.71964, 5e-5);
    const Table days = ReadTable(folder.Read(out + "/daily.csv"), "date");
    EXPECT_NEAR(std::stod(days.at("2015-07-01").at("ETos_hourly_sum")), 7.62815,
                5e-4);
  }
}

// Radiation as a mean rate: W/m2 over the hour (a langley in an hour is
// 41868 / 3600 W/m2), the noon hours' 700 W/m2 inside the hour's bounds;
// 2000 W/m2 (7.2 MJ/m2 in an hour) outside them: missing, named by the
// checks, the day's sums undefined.
TEST(HourlyRunTest, RadiationAsAMeanRateAndItsBounds) {
  ScratchFolder folder;
  std::stringstream in(folder.Read(kFaln));
  std::string line;
  std::string rate = "date,hour,tmean,tdew,wind,rs\n";
  std::string wrong = rate;
  while (std::getline(in, line)) {
    if (line.rfind("2015,07,01,", 0) != 0) continue;
    const std::vector<std::string> c = Split(line, ',');
    const std::string start = "2015-07-01," + std::to_string(std::stoi(c[3])) +
                              "," + c[4] + "," + c[5] + "," + c[6] + ",";
    const double w = std::stod(c[7]) * 41868 / 3600;
    rate += start + std::to_string(w) + "\n";
    wrong += start + (c[3] == "12" ? "2000" : std::to_string(w)) + "\n";
  }
  folder.Write("rate.csv", rate);
  folder.Write("wrong.csv", wrong);
  const std::vector<std::string> options = {
      "--csv",       "--check",
      "--time-zone", "UTC-07:00",
      "--site",      "39.4575,1208.5,2,3,-118.77388",
      "--columns",   "tmean:degF,tdew:degF,wind:mph,rs:W/m2"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = options;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  RunResult r = folder.RunArgs(with({"-o", "a", "rate.csv", "a/report.txt"}));
  ASSERT_EQ(r.status, 0) << r.errors;
  Table hours = ReadTable(folder.Read("a/hourly.csv"), "time");
  EXPECT_NEAR(std::stod(hours.at("2015-07-01T11:00-07:00").at("rs")),
              61.16 * 0.041868, 1e-4);
  EXPECT_NEAR(std::stod(hours.at("2015-07-01T11:00-07:00").at("ETos")), 0.60635,
              5e-5);
  r = folder.RunArgs(with({"-o", "b", "wrong.csv", "b/report.txt"}));
  ASSERT_EQ(r.status, 0) << r.errors;
  hours = ReadTable(folder.Read("b/hourly.csv"), "time");
  EXPECT_EQ(hours.at("2015-07-01T12:00-07:00").at("rs"), "");
  EXPECT_EQ(hours.at("2015-07-01T12:00-07:00").at("ETos"), "");
  const Table days = ReadTable(folder.Read("b/daily.csv"), "date");
  EXPECT_EQ(days.at("2015-07-01").at("ETos_hourly_sum"), "");
  const std::string checks = folder.Read("b/checks.csv");
  EXPECT_NE(checks.find("out_of_bounds"), std::string::npos);
  EXPECT_NE(checks.find("reads as 7.2 MJ/m2 in the hour, outside 0 to 5 MJ/m2 "
                        "in the hour"),
            std::string::npos)
      << checks;
}

// --rso full: RA (KB + KD) with the sine of the sun's angle at the hour's
// midpoint, the site's pressure and the hour's precipitable water. By
// hand (Python) for 2015-07-01 11:00: sin(beta) 0.907021, P 87.8071 kPa,
// W 16.8394 mm, KB 0.668422, KD 0.109368, RSO 3.34944 MJ/m2/h.
TEST(HourlyRunTest, FullClearSkyForm) {
  if (!HaveZone("America/Los_Angeles")) {
    GTEST_SKIP() << "no time-zone database (tzdata) here";
  }
  ScratchFolder folder;
  const RunResult r = folder.RunArgs(
      Args({"--csv", "--rso", "full", "--time-zone", "America/Los_Angeles",
            "-o", "out", kFaln, "out/report.txt"}));
  ASSERT_EQ(r.status, 0) << r.errors;
  const Table hours = ReadTable(folder.Read("out/hourly.csv"), "time");
  const auto& noon = hours.at("2015-07-01T11:00-07:00");
  EXPECT_NEAR(std::stod(noon.at("RSO")), 3.34944, 2e-4);
  EXPECT_NEAR(std::stod(noon.at("FCD")), 1.35 * 2.5606468 / 3.34944 - 0.35,
              2e-4);
  // Night: no extraterrestrial radiation, no clear-sky radiation.
  EXPECT_EQ(hours.at("2015-07-01T02:00-07:00").at("RSO"), "0");
}

// Bad hours stop the run with the line named and nothing replaced; a
// zone not known, no longitude, hours without a clock do not start.
TEST(HourlyRunTest, BadHoursAndMissingClock) {
  ScratchFolder folder;
  const std::string head = "date,hour,tmean,tdew,rs,wind\n";
  auto hour = [](const char* date, int h) {
    return std::string(date) + "," + std::to_string(h) + ",20,8,1,2\n";
  };
  std::string skipped = head;
  for (int h = 0; h < 4; ++h) skipped += hour("2015-03-08", h);
  std::string disorder = head + hour("2015-07-01", 0) + hour("2015-07-01", 2) +
                         hour("2015-07-01", 1);
  std::string twice = head + hour("2015-07-01", 0) + hour("2015-07-01", 1) +
                      hour("2015-07-01", 1);
  std::string fall = head + hour("2015-11-01", 0) + hour("2015-11-01", 1) +
                     hour("2015-11-01", 1) + hour("2015-11-01", 2);
  std::string labels = head + hour("2015-07-01", 0) + hour("2015-07-01", 24);
  folder.Write("skipped.csv", skipped);
  folder.Write("disorder.csv", disorder);
  folder.Write("twice.csv", twice);
  folder.Write("fall.csv", fall);
  folder.Write("labels.csv", labels);
  // A day's quantity beside the hour's: named, it would be read and
  // dropped.
  folder.Write("extra.csv",
               "date,hour,tmean,tdew,rs,wind,tx,eto\n"
               "2015-07-01,0,20,8,1,2,25,0.1\n");
  // A header after two comment lines that lacks a named column: its line.
  folder.Write("preamble.csv",
               "# FALN\n# hourly\n" + head + hour("2015-07-01", 0));
  const std::vector<std::string> site = {"--site", "39.5,1200,2,2,-118.8"};
  struct Case {
    const char* file;
    std::vector<std::string> more;
    int status;
    const char* says;
    bool needs_zone;
  };
  const std::vector<std::string> la = {"--time-zone", "America/Los_Angeles"};
  auto with = [](std::vector<std::string> a, std::vector<std::string> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"skipped.csv", with(site, la), 1,
       "skipped.csv:4: the hour 2015-03-08 02:00 is not on the clock of "
       "America/Los_Angeles",
       true},
      {"disorder.csv", with(site, la), 1,
       "disorder.csv:4: the hour 2015-07-01 01:00 comes after a later one",
       true},
      {"twice.csv", with(site, la), 1,
       "twice.csv:4: the hour 2015-07-01 01:00 is given again", true},
      {"labels.csv", with(site, la), 1, "labels.csv:3: cannot read hour", true},
      {"fall.csv", with(site, la), 0, "", true},
      {"fall.csv", with(site, {"--time-zone", "Mars/Olympus_Mons"}), 2,
       "--time-zone: 'Mars/Olympus_Mons' is no zone", false},
      {"fall.csv", with({"--site", "39.5,1200,2,2"}, {"--time-zone", "UTC"}), 2,
       "needs the site's longitude", false},
      {"fall.csv", site, 2, "needs its local clock: --time-zone", false},
      {"extra.csv", with(site, {"--time-zone", "UTC", "--columns", "tmax=tx"}),
       2, "extra.csv:1: tmax is a day's quantity", false},
      {"extra.csv",
       with(site, {"--time-zone", "UTC", "--columns", "published_eto=eto"}), 2,
       "extra.csv:1: published_eto is a day's quantity", false},
      {"extra.csv",
       with(site, {"--time-zone", "UTC", "--columns", "humidity=tmin"}), 2,
       "extra.csv:1: humidity=tmin is for a daily file", false},
      {"preamble.csv",
       with(site, {"--time-zone", "UTC", "--columns", "rain=RF"}), 2,
       "preamble.csv:3: no column 'RF' in the header for rain", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.needs_zone && !HaveZone("America/Los_Angeles")) continue;
    folder.Write("report.txt", "earlier\n");
    const RunResult r = folder.RunArgs(with(c.more, {c.file, "report.txt"}));
    EXPECT_EQ(r.status, c.status) << r.errors;
    EXPECT_NE(r.errors.find(c.says), std::string::npos) << r.errors;
    if (c.status != 0) {
      EXPECT_EQ(folder.Read("report.txt"), "earlier\n");
      EXPECT_FALSE(folder.Exists("hourly.csv"));
    }
  }
}

}  // namespace
}  // namespace etcross
