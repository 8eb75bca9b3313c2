// Network files read unattended: the three services' files as published
// (small excerpts in each form under tests/data/networks, values invented
// near real ones), agreeing with the fixed layout of the same values
// converted by hand; each refusal that names what settles it; the intake
// said back by --dry-run.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "input/columns.h"
#include "input/dates.h"
#include "input/units.h"
#include "run/program.h"
#include "tests/run/run_fixture.h"

namespace etcross {
namespace {

using testing::RunResult;
using testing::ScratchFolder;
using testing::Split;
using testing::With;

const std::string kData =
    std::string(ETCROSS_TEST_DATA_DIR) + "/data/networks/";
const std::string kDeBilt = kData + "debilt_knmi.txt";
const std::string kHolyoke = kData + "holyoke_coagmet.csv";
const std::string kGraz = kData + "graz_geosphere.csv";

const std::vector<std::string> kDeBiltArgs = {
    "--site", "52.10,1.9,1.5,10,5.18", "--columns",
    "date=YYYYMMDD:YYYYMMDD,tmax=TX:0.1 degC,tmin=TN:0.1 degC,rs=Q:J/cm2,"
    "wind=FG:0.1 m/s,rhmax=UX:%,rhmin=UN:%"};
const std::vector<std::string> kHolyokeArgs = {
    "--site", "40.49,1138,1.5,2", "--columns",
    "rhmax:fraction,rhmin:fraction,rs=solar:W/m2,wind=windrun:km/day,"
    "published_eto=et_asce0:mm,published_etr=et_asce:mm"};
const std::vector<std::string> kGrazArgs = {
    "--site", "47.077778,367,2,10,15.45", "--columns",
    "date=time,rs=strahl:J/cm2,rhmean=rel:%,wind=vv:m/s"};

// daily.csv's column by name, one value a row.
std::vector<double> Column(const std::string& csv, const std::string& name) {
  std::vector<std::string> lines = Split(csv, '\n');
  for (std::string& l : lines) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
  }
  const std::vector<std::string> header = Split(lines.at(0), ',');
  std::size_t k = 0;
  while (k < header.size() && header[k] != name) ++k;
  std::vector<double> values;
  for (std::size_t r = 1; r < lines.size(); ++r) {
    if (lines[r].empty()) continue;
    const std::vector<std::string> cells = Split(lines[r], ',');
    values.push_back(k < cells.size() && !cells[k].empty() ? std::stod(cells[k])
                                                           : std::nan(""));
  }
  return values;
}

// The saturation vapour pressure, kPa, of the standardized method.
double Es(double t) { return 0.6108 * std::exp(17.27 * t / (t + 237.3)); }

// The fixed layout of days given in SI: its title, its site line, its
// records with RF 0 and no relative humidity.
std::string FixedLayout(const std::string& site_line,
                        const std::vector<std::vector<double>>& days) {
  std::string text = "'HAND'\n" + site_line + "\n";
  const int doy0 = 153;  // 2020-06-01 of a leap year
  for (std::size_t i = 0; i < days.size(); ++i) {
    const std::vector<double>& d = days[i];
    char line[200];
    std::snprintf(line, sizeof line,
                  "2020 6 %zu %zu %.4f %.4f %.6f %.4f %.6f 0 0 0\n", i + 1,
                  doy0 + i, d[0], d[1], d[2], d[3], d[4]);
    text += line;
  }
  return text;
}

// Each method's daily values of both runs agree within 0.002 mm/day.
void ExpectSameET(const std::string& a, const std::string& b) {
  for (const char* m :
       {"ETrs", "ETRASCE", "ETrKIM", "ETos", "EToASCE", "EToHRGV", "EToSLV"}) {
    const std::vector<double> x = Column(a, m), y = Column(b, m);
    ASSERT_EQ(x.size(), y.size()) << m;
    for (std::size_t i = 0; i < x.size(); ++i) {
      EXPECT_NEAR(x[i], y[i], 0.002) << m << " day " << i + 1;
    }
  }
}

// De Bilt: a free-text preamble, a '# ' header with padded cells, tenths
// of a degree and of a m/s, J/cm2; its RH column is rain and is not read.
TEST(IntakeTest, DeBiltAgreesWithItsHandConversion) {
  ScratchFolder folder;
  const RunResult r =
      folder.RunArgs(With(kDeBiltArgs, {"--csv", "-o", "out", kDeBilt}));
  ASSERT_EQ(r.status, 0) << r.errors;
  // By hand: TX/10, TN/10, Q/100, FG/10, and ea from UX with TN and UN
  // with TX.
  const double tx[] = {21.5, 23.2, 19.8, 24.1, 26.0};
  const double tn[] = {11.2, 12.5, 10.1, 13.3, 14.0};
  const double q[] = {23.5, 26.1, 14.8, 27.9, 29.0};
  const double fg[] = {3.5, 2.8, 5.1, 2.2, 3.0};
  const double ux[] = {96, 94, 98, 91, 93}, un[] = {48, 41, 62, 39, 37};
  std::vector<std::vector<double>> days;
  for (int i = 0; i < 5; ++i) {
    const double ea = (Es(tn[i]) * ux[i] / 100 + Es(tx[i]) * un[i] / 100) / 2;
    days.push_back({tx[i], tn[i], ea, q[i], fg[i]});
  }
  folder.Write("hand.dat", FixedLayout("2020 52.10 5.18 1.9 1.5 10", days));
  ASSERT_EQ(folder.RunArgs({"--csv", "-o", "hand", "hand.dat"}).status, 0);
  const std::string daily = folder.Read("out/daily.csv");
  const std::vector<double> rs = Column(daily, "RS");
  ASSERT_EQ(rs.size(), 5U);
  EXPECT_EQ(static_cast<float>(rs[0]), 23.5f);
  EXPECT_EQ(static_cast<float>(Column(daily, "TMAX")[4]), 26.0f);
  EXPECT_EQ(static_cast<float>(Column(daily, "WD")[2]), 5.1f);
  ExpectSameET(daily, folder.Read("hand/daily.csv"));
}

// Holyoke: relative humidity as fractions, W/m2, the day's wind run.
TEST(IntakeTest, HolyokeAgreesWithItsHandConversion) {
  ScratchFolder folder;
  const RunResult r =
      folder.RunArgs(With(kHolyokeArgs, {"--csv", "-o", "out", kHolyoke}));
  ASSERT_EQ(r.status, 0) << r.errors;
  const double tx[] = {28.4, 30.1, 26.7, 31.5, 29.9};
  const double tn[] = {10.2, 12.8, 11.1, 14.0, 13.3};
  const double rhx[] = {93, 88, 97, 81, 85}, rhn[] = {21, 18, 35, 15, 19};
  const double solar[] = {310.5, 322.4, 250.1, 330.0, 318.2};
  const double run[] = {172.8, 210.4, 140.0, 250.6, 190.1};
  std::vector<std::vector<double>> days;
  for (int i = 0; i < 5; ++i) {
    const double ea = (Es(tn[i]) * rhx[i] / 100 + Es(tx[i]) * rhn[i] / 100) / 2;
    // W/m2 over the day's 86400 s in MJ; km a day over its 86400 s.
    days.push_back(
        {tx[i], tn[i], ea, solar[i] * 0.0864, run[i] * 1000 / 86400});
  }
  folder.Write("hand.dat", FixedLayout("2020 40.49 0 1138 1.5 2", days));
  ASSERT_EQ(folder.RunArgs({"--csv", "-o", "hand", "hand.dat"}).status, 0);
  const std::string daily = folder.Read("out/daily.csv");
  EXPECT_NEAR(Column(daily, "WD")[0], 2.0, 1e-6);  // 172.8 km/day
  ExpectSameET(daily, folder.Read("hand/daily.csv"));
}

// Graz: ISO date-times, J/cm2, the mean relative humidity, wind at 10 m.
TEST(IntakeTest, GrazAgreesWithItsHandConversion) {
  ScratchFolder folder;
  const RunResult r =
      folder.RunArgs(With(kGrazArgs, {"--csv", "-o", "out", kGraz}));
  ASSERT_EQ(r.status, 0) << r.errors;
  const double tx[] = {24.1, 26.0, 22.3, 27.8, 25.5};
  const double tn[] = {11.3, 13.2, 12.0, 14.5, 13.9};
  const double rel[] = {62, 58, 75, 55, 60};
  const double strahl[] = {22.8, 24.7, 16.5, 26.0, 23.9};
  const double vv[] = {2.1, 1.8, 3.4, 1.5, 2.0};
  std::vector<std::vector<double>> days;
  for (int i = 0; i < 5; ++i) {
    const double ea = rel[i] / 100 * (Es(tx[i]) + Es(tn[i])) / 2;
    days.push_back({tx[i], tn[i], ea, strahl[i], vv[i]});
  }
  folder.Write("hand.dat", FixedLayout("2020 47.077778 15.45 367 2 10", days));
  ASSERT_EQ(folder.RunArgs({"--csv", "-o", "hand", "hand.dat"}).status, 0);
  ExpectSameET(folder.Read("out/daily.csv"), folder.Read("hand/daily.csv"));
}

// The network's own ET: read, written beside ours, compared as pairs in
// comparison.csv, summed in the totals; it changes none of the methods.
TEST(IntakeTest, PublishedETBesideOursAndCompared) {
  ScratchFolder folder;
  ASSERT_EQ(folder
                .RunArgs(With(kHolyokeArgs,
                              {"--csv", "--html", "-o", "out", kHolyoke}))
                .status,
            0);
  const std::string daily = folder.Read("out/daily.csv");
  const std::vector<double> eto = Column(daily, "published_eto");
  const std::vector<double> etr = Column(daily, "published_etr");
  ASSERT_EQ(eto.size(), 5U);
  EXPECT_EQ(static_cast<float>(eto[0]), 6.1f);
  EXPECT_EQ(static_cast<float>(etr[4]), 8.8f);
  // The same methods' values as a run without the published columns.
  std::vector<std::string> plain = kHolyokeArgs;
  plain[3] = "rhmax:fraction,rhmin:fraction,rs=solar:W/m2,wind=windrun:km/day";
  ASSERT_EQ(
      folder.RunArgs(With(plain, {"--csv", "-o", "plain", kHolyoke})).status,
      0);
  for (const char* m : {"ETrs", "ETos", "EToHRGV"}) {
    EXPECT_EQ(Column(daily, m), Column(folder.Read("plain/daily.csv"), m));
  }
  // June's pairs: five days; b of the fit through the origin by hand.
  const std::string comparison = folder.Read("out/comparison.csv");
  const std::vector<double> etos = Column(daily, "ETos");
  double sxy = 0, sxx = 0;
  for (std::size_t i = 0; i < 5; ++i) {
    sxy += etos[i] * eto[i];
    sxx += eto[i] * eto[i];
  }
  const std::string june =
      "all,2020,2020,6,ETos vs published_eto,ETos,"
      "published_eto,5,0,";
  const std::size_t at = comparison.find(june);
  ASSERT_NE(at, std::string::npos) << comparison;
  EXPECT_NEAR(std::stod(comparison.substr(at + june.size())), sxy / sxx, 5e-6);
  EXPECT_NE(comparison.find("ETrs vs published_etr,ETrs,published_etr,5,"),
            std::string::npos);
  const std::string totals = folder.Read("out/totals.csv");
  EXPECT_NE(totals.find(",published_eto,published_etr\r\n"), std::string::npos);
  EXPECT_NE(totals.find(",32.1,42\r\n"), std::string::npos) << totals;
  EXPECT_NE(folder.Read("out/report.txt").find("ETos to published"),
            std::string::npos);
  EXPECT_NE(folder.Read("out/report.html").find("ETos vs published_eto"),
            std::string::npos);
  // A day without the published value is left out of that pair's fit
  // alone: June's ETos pair then fits the four other days.
  std::string gap = folder.Read(kHolyoke);
  const std::size_t at6 = gap.find(",6.9,9.1");
  ASSERT_NE(at6, std::string::npos);
  gap.replace(at6, 8, ",,9.1");
  folder.Write("gap.csv", gap);
  ASSERT_EQ(
      folder.RunArgs(With(kHolyokeArgs, {"--csv", "-o", "gap", "gap.csv"}))
          .status,
      0);
  const std::string gap_comparison = folder.Read("gap/comparison.csv");
  sxy = sxx = 0;
  for (std::size_t i = 0; i < 5; ++i) {
    if (i == 1) continue;
    sxy += etos[i] * eto[i];
    sxx += eto[i] * eto[i];
  }
  const std::string june4 =
      "all,2020,2020,6,ETos vs published_eto,ETos,"
      "published_eto,4,0,";
  const std::size_t at4 = gap_comparison.find(june4);
  ASSERT_NE(at4, std::string::npos) << gap_comparison;
  EXPECT_NEAR(std::stod(gap_comparison.substr(at4 + june4.size())), sxy / sxx,
              5e-6);
  EXPECT_NE(gap_comparison.find("ETrs vs published_etr,ETrs,published_etr,5,"),
            std::string::npos);
  EXPECT_NE(gap_comparison.find("ETos vs EToASCE,ETos,EToASCE,5,"),
            std::string::npos);
  // A file without them: neither columns nor pairs.
  EXPECT_EQ(folder.Read("plain/comparison.csv").find("published"),
            std::string::npos);
  EXPECT_EQ(folder.Read("plain/daily.csv").find("published"),
            std::string::npos);
}

// The data dictionary describes the station key and title of every table
// alike, as the run sets them: a key from --name is said to be one.
TEST(IntakeTest, DataDictionaryDescribesTheKeyAsSet) {
  ScratchFolder folder;
  ASSERT_EQ(folder
                .RunArgs(With(kHolyokeArgs, {"--csv", "--name", "HOLYOKE", "-o",
                                             "out", kHolyoke}))
                .status,
            0);
  EXPECT_EQ(folder.Read("out/intake.csv").find("\r\nHOLYOKE,"),
            folder.Read("out/intake.csv").find("\r\n"));
  const std::string dictionary = folder.Read("out/datapackage.json");
  std::vector<std::string> keys, titles;
  for (std::size_t at = dictionary.find("\"name\": \"station\"");
       at != std::string::npos;
       at = dictionary.find("\"name\": \"station\"", at + 1)) {
    const std::size_t end = dictionary.find('}', at);
    keys.push_back(dictionary.substr(at, end - at));
    const std::size_t title = dictionary.find("\"name\": \"title\"", end);
    titles.push_back(
        dictionary.substr(title, dictionary.find('}', title) - title));
  }
  ASSERT_GE(keys.size(), 6u) << dictionary;  // six tables and intake.csv
  for (std::size_t k = 0; k < keys.size(); ++k) {
    EXPECT_EQ(keys[k], keys[0]);
    EXPECT_EQ(titles[k], titles[0]);
  }
  EXPECT_NE(keys[0].find("--name"), std::string::npos) << keys[0];
  EXPECT_NE(titles[0].find("--title"), std::string::npos) << titles[0];
}

// intake.csv and the page's section say the same intake; a fixed-layout
// run has neither.
TEST(IntakeTest, IntakeCsvAndThePage) {
  ScratchFolder folder;
  ASSERT_EQ(folder
                .RunArgs(With(kHolyokeArgs,
                              {"--csv", "--html", "-o", "out", kHolyoke}))
                .status,
            0);
  const std::string csv = folder.Read("out/intake.csv");
  for (const char* row :
       {"station,title,item,header,position,found_by,unit,conversion,values,"
        "missing,out_of_bounds,min,max,note\r\n",
        "holyoke_coagmet,holyoke_coagmet,rs,solar,6,named,W/m2,"
        "x * 86400 / 1000000 MJ/m2/day,5,0,0,21.60864,28.512,",
        ",rhmax,rhmax,4,recognised by name,fraction,x * 100 %,5,0,0,81,97,",
        ",lines,,1,,,,5,"}) {
    EXPECT_NE(csv.find(row), std::string::npos) << row << csv;
  }
  EXPECT_NE(folder.Read("out/datapackage.json").find("\"intake.csv\""),
            std::string::npos);
  const std::string page = folder.Read("out/report.html");
  EXPECT_NE(page.find("<h2>Intake</h2>"), std::string::npos);
  EXPECT_NE(page.find("x * 86400 / 1000000 MJ/m2/day"), std::string::npos);
  folder.Write("hand.dat",
               "'HAND'\n2020 40 0 100 2 2\n"
               "2020 6 1 153 25 12 1.2 20 2 0 0 0\n");
  ASSERT_EQ(
      folder.RunArgs({"--csv", "--html", "-o", "fixed", "hand.dat"}).status, 0);
  EXPECT_FALSE(folder.Exists("fixed/intake.csv"));
  EXPECT_EQ(folder.Read("fixed/report.html").find("Intake"), std::string::npos);
}

// The same files said wrongly stop before anything is written, naming
// what settles it.
TEST(IntakeTest, RefusalsNameWhatSettlesThem) {
  ScratchFolder folder;
  std::string holyoke_in_percent = folder.Read(kHolyoke);
  std::string coded = "date,tmax,tmin,tdew,rs,wind\n";
  for (int d = 1; d <= 6; ++d) {
    coded += "2020-06-0" + std::to_string(d) +
             (d % 2 == 0 ? ",-9999," : ",80.5,") + "50.1,41.2,-9999,6.5\n";
  }
  folder.Write("coded.csv", coded);
  std::string fixed_title =
      "'FALLON,NV,AGRIMET'\n2015 39.4575 -118.77 1208.5 2 3\n";
  folder.Write("rh140.csv",
               "date,tmax,tmin,rhmax,rhmin,rs,wind\n"
               "2020-06-01,25,12,140,40,20,2\n"
               "2020-06-02,25,12,90,40,20,2\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"De Bilt without its humidity",
       {"--site", "52.10,1.9,1.5,10", "--columns",
        "date=YYYYMMDD:YYYYMMDD,tmax=TX:0.1 degC,tmin=TN:0.1 degC,"
        "rs=Q:J/cm2,wind=FG:0.1 m/s",
        "-o", "a", kDeBilt},
       2,
       {"no humidity", "rhmean", "humidity=tmin"}},
      {"Holyoke's fractions said to be per cent",
       {"--site", "40.49,1138,1.5,2", "--columns",
        "rhmax:%,rhmin:%,rs=solar:W/m2,wind=windrun:km/day", "-o", "b",
        kHolyoke},
       2,
       {"rhmax is read in per cent but never exceeds 1.5",
        "--columns rhmax:fraction", "nothing was written"}},
      {"-9999 without --missing",
       {"--site", "40,100,2,2", "--columns", "tmax:degF,tmin:degF,tdew:degF",
        "-o", "c", "coded.csv"},
       2,
       {"'-9999' makes an impossible", "on 6 rows", "--missing -9999"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = folder.RunArgs(c.args);
    EXPECT_EQ(r.status, c.status);
    for (const std::string& s : c.said) {
      EXPECT_NE(r.errors.find(s), std::string::npos) << r.errors;
    }
  }
  EXPECT_FALSE(folder.Exists("a"));
  EXPECT_FALSE(folder.Exists("b"));
  EXPECT_FALSE(folder.Exists("c"));
  // Declared, the code is missing and the run goes on.
  EXPECT_EQ(folder
                .RunArgs({"--site", "40,100,2,2", "--columns",
                          "tmax:degF,tmin:degF,tdew:degF", "--missing", "-9999",
                          "-o", "d", "coded.csv"})
                .status,
            0);
  // humidity=tmin, named, is read without any humidity column.
  const RunResult tmin = folder.RunArgs(
      {"--dry-run", "--site", "52.10,1.9,1.5,10", "--columns",
       "date=YYYYMMDD:YYYYMMDD,tmax=TX:0.1 degC,tmin=TN:0.1 degC,"
       "rs=Q:J/cm2,wind=FG:0.1 m/s,humidity=tmin",
       kDeBilt});
  EXPECT_EQ(tmin.status, 0) << tmin.errors;
  EXPECT_NE(tmin.console.find("humidity: tmin:"), std::string::npos);
  // RHMAX 140 % is impossible: missing, with a finding naming its text
  // on its own line, not the header's.
  const RunResult rh = folder.RunArgs(
      {"--check", "--site", "40,100,2,2", "-o", "e", "rh140.csv"});
  EXPECT_EQ(rh.status, 0) << rh.errors;
  EXPECT_NE(rh.errors.find("1 finding in 1 record"), std::string::npos)
      << rh.errors;
  const std::string checks = folder.Read("e/checks.csv");
  EXPECT_NE(
      checks.find(
          "2,2020-06-01,RHMAX,140,out_of_bounds,\"rhmax '140' reads as 140 %"),
      std::string::npos)
      << checks;
  // A humidity just past 100 % on many rows is no code: missing, each a
  // finding, and the run goes on.
  std::string overshoot = "date,tmax,tmin,rhmax,rhmin,rs,wind\n";
  for (int d = 1; d <= 5; ++d) {
    overshoot += "2020-06-0" + std::to_string(d) + ",25,12,101,40,20,2\n";
  }
  folder.Write("overshoot.csv", overshoot);
  const RunResult over =
      folder.RunArgs({"--site", "40,100,2,2", "-o", "g", "overshoot.csv"});
  EXPECT_EQ(over.status, 0) << over.errors;
  EXPECT_NE(over.errors.find("5 findings in 5 records"), std::string::npos)
      << over.errors;
  // A title of the fixed layout with commas is no header.
  folder.Write("fixed.dat", fixed_title + "2015 1 1 1 5 -5 0.5 8 2 0 0 0\n");
  EXPECT_EQ(folder.RunArgs({"-o", "f", "fixed.dat"}).status, 0);
}

// --dry-run reads everything, says the intake, writes nothing and makes no
// folder, and ends as the run would.
TEST(IntakeTest, DryRunSaysTheIntakeAndWritesNothing) {
  ScratchFolder folder;
  const RunResult r = folder.RunArgs(
      With(kDeBiltArgs, {"--dry-run", "--csv", "-o", "never", kDeBilt}));
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_FALSE(folder.Exists("never"));
  EXPECT_FALSE(folder.Exists("report.txt"));
  for (const char* said :
       {"tmax           5 'TX'           0.1 degC     x / 10",
        "rs             6 'Q'            J/cm2        x / 100",
        "header on line 16; 15 lines before it, 1 blank", "5 rows read",
        "humidity: rh:"}) {
    EXPECT_NE(r.console.find(said), std::string::npos) << said << r.console;
  }
  // A column found by its name alone is marked so.
  const RunResult graz = folder.RunArgs(With(kGrazArgs, {"--dry-run", kGraz}));
  EXPECT_NE(graz.console.find("'tlmax'"), std::string::npos);
  EXPECT_NE(graz.console.find("recognised by name"), std::string::npos);
  // A stop on the data: the same status, nothing written.
  const RunResult stopped =
      folder.RunArgs({"--dry-run", "--site", "40.49,1138,1.5,2", "--columns",
                      "rhmax:%,rhmin:%,rs=solar:W/m2,wind=windrun:km/day", "-o",
                      "x", kHolyoke});
  EXPECT_EQ(stopped.status, 2);
  EXPECT_FALSE(folder.Exists("x"));
  // The fixed layout's intake: its fields, and the records read.
  folder.Write("two.dat",
               "'TWO'\n2020 40 0 100 2 2\n"
               "2020 6 1 153 25 12 1.2 20 2 0 0 0\n"
               "2020 6 2 154 26 13 1.3 21 2 0 0 0\n");
  const RunResult fixed = folder.RunArgs({"--dry-run", "-o", "z", "two.dat"});
  EXPECT_EQ(fixed.status, 0) << fixed.errors;
  EXPECT_NE(fixed.console.find("the fixed layout"), std::string::npos);
  EXPECT_NE(fixed.console.find("; 2 records read"), std::string::npos)
      << fixed.console;
  EXPECT_FALSE(folder.Exists("z"));
  // A network run is not dry-run: refused before anything.
  const RunResult network =
      folder.RunArgs({"--dry-run", "--stations", "table.csv", "-o", "y"});
  EXPECT_EQ(network.status, 2);
  EXPECT_NE(network.errors.find("--dry-run reads one station file"),
            std::string::npos);
  EXPECT_FALSE(folder.Exists("y"));
}

// The networks' layouts, installed with the program and found from the
// build tree: each reads its network's file as the explicit columns do.
TEST(IntakeTest, InstalledLayoutsByName) {
  ScratchFolder folder;
  struct Case {
    const char* layout;
    std::vector<std::string> explicit_args;
    std::string file;
  };
  const Case cases[] = {
      {"knmi", kDeBiltArgs, kDeBilt},
      {"coagmet", kHolyokeArgs, kHolyoke},
      {"geosphere", kGrazArgs, kGraz},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    const std::string a = std::string("a_") + c.layout;
    const std::string b = std::string("b_") + c.layout;
    ASSERT_EQ(folder.RunArgs(With(c.explicit_args, {"--csv", "-o", a, c.file}))
                  .status,
              0);
    const RunResult r =
        folder.RunArgs({"--layout", c.layout, "--site", c.explicit_args[1],
                        "--csv", "-o", b, c.file});
    ASSERT_EQ(r.status, 0) << r.errors;
    for (const char* m : {"ETrs", "ETos", "TMAX", "RS", "WD", "EDPT"}) {
      EXPECT_EQ(Column(folder.Read(a + "/daily.csv"), m),
                Column(folder.Read(b + "/daily.csv"), m))
          << m;
    }
  }
  // A station table's layout cell names one too.
  folder.Write("table.csv", "name,file,lat,elev,zh,zm,layout\nGRAZ," + kGraz +
                                ",47.077778,367,2,10,geosphere\n");
  const RunResult table =
      folder.RunArgs({"--csv", "--stations", "table.csv", "-o", "net"});
  EXPECT_EQ(table.status, 0) << table.errors;
  EXPECT_EQ(Column(folder.Read("net/GRAZ/daily.csv"), "ETos"),
            Column(folder.Read("b_geosphere/daily.csv"), "ETos"));
  const RunResult none =
      folder.RunArgs({"--layout", "nosuch", "--site", "40,100,2,2", kGraz});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.errors.find("installed layouts: agrimet, cimis, coagmet, "
                             "geosphere, knmi"),
            std::string::npos)
      << none.errors;
}

// --no-header: columns by position; a data frame's index column ignored.
TEST(IntakeTest, PositionsAndAnIndexColumn) {
  ScratchFolder folder;
  folder.Write("bare.csv",
               "20200601,x,215,112,2350,35,96,48\n"
               "20200602,x,232,125,2610,28,94,41\n");
  const RunResult bare = folder.RunArgs(
      {"--no-header", "--csv", "--site", "52.10,1.9,1.5,10", "--columns",
       "date=1:YYYYMMDD,tmax=3:0.1 degC,tmin=4:0.1 degC,rs=5:J/cm2,"
       "wind=6:0.1 m/s,rhmax=7,rhmin=8",
       "-o", "bare", "bare.csv"});
  ASSERT_EQ(bare.status, 0) << bare.errors;
  EXPECT_EQ(
      static_cast<float>(Column(folder.Read("bare/daily.csv"), "TMAX")[1]),
      23.2f);
  folder.Write("frame.csv",
               ",year,month,day,tmax,tmin,tdew,rs,wind\n"
               "0,2020,6,1,25,12,8,20,2\n"
               "1,2020,6,2,26,13,9,21,2\n");
  const RunResult frame =
      folder.RunArgs({"--dry-run", "--site", "40,100,2,2", "frame.csv"});
  EXPECT_EQ(frame.status, 0) << frame.errors;
  EXPECT_NE(frame.console.find("column 1 ignored: an unnamed index column"),
            std::string::npos)
      << frame.console;
}

// --help lists every quantity --columns takes, every unit and every date
// form the tables hold.
TEST(IntakeTest, HelpListsEveryQuantityUnitAndDateForm) {
  const std::string help = HelpText();
  for (const ColumnInfo& column : kColumns) {
    // The name as a word of the list: after a blank or '(', before a
    // comma, a semicolon or a blank.
    // (Searched by hand: GCC 12 warns inside std::regex under the
    // sanitizers' optimisation.)
    bool found = false;
    const std::string name(column.name);
    for (std::size_t at = help.find(name); at != std::string::npos && !found;
         at = help.find(name, at + 1)) {
      const std::size_t end = at + name.size();
      found = at > 0 && (help[at - 1] == ' ' || help[at - 1] == '(') &&
              end < help.size() &&
              (help[end] == ',' || help[end] == ';' || help[end] == ' ');
    }
    EXPECT_TRUE(found) << column.name;
  }
  for (const Unit& unit : kUnits) {
    EXPECT_NE(help.find(std::string(" ").append(unit.name)), std::string::npos)
        << unit.name;
  }
  for (const DateFormatInfo& form : kDateFormats) {
    EXPECT_NE(help.find(std::string(form.name)), std::string::npos)
        << form.name;
  }
}

}  // namespace
}  // namespace etcross
