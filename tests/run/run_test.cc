/*
 * Runs the station program on small input files in a scratch folder and checks its exit status,
 * console text, diagnostics and the files it leaves. A case writes its input, answers the dialogue
 * with an input and a report name (the last test passes command-line arguments instead), then
 * reads the outputs back by name. The daily files have fixed names in the current folder, so cases
 * in a loop over inputs get a new folder, where no earlier run's output can pass for their own.
 * Refusals to start must leave existing files as they were, while a stop on bad data keeps the
 * days already written.
 */
#include "run/run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run/run_fixture.h"

namespace etcross {
namespace {

using testing::kPrompt;
using testing::ScratchFolder;

const char* kHeader = "'Test Site'\n2001 42.55 -114.35 1195 2 2\n";
// A valid record: year, month, day, day of year, TMAX, TMIN, EDPT, then further values with the
// wind WD ninth. Tests that add a bad record of their own keep this field order.
const char* kDay = "2001 7 15 196 33.0 14.0 1.20 29.0 3.0 5.0 70 20\n";

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1. An output
// cut off in the middle of a line therefore comes out one short.
int CountLines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST(RunTest, ConsoleNamesInEveryForm) {
  // The names may be parted by a blank, a comma or line ends with an empty line between, and may
  // stand in either kind of quote. In the last form the carriage return must not join the second
  // name: the report would then be missing under "rep.txt", Read would give an empty text and the
  // count below would be 0.
  const char* forms[] = {"in.dat rep.txt\n", "in.dat,rep.txt\n",
                         "in.dat\n\nrep.txt\n", "'in.dat' \"rep.txt\"\n",
                         "in.dat rep.txt\r\n"};
  for (const char* console : forms) {
    SCOPED_TRACE(console);
    ScratchFolder dir;
    dir.Write("in.dat", std::string(kHeader) + kDay);
    const auto r = dir.Run(console);
    EXPECT_EQ(r.status, kExitNormal) << r.errors;
    // Equality, not a search: a normal run prints nothing after the prompt.
    EXPECT_EQ(r.console, kPrompt);
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(CountLines(dir.Read("rep.txt")), 121);
    // Four heading lines and one day.
    EXPECT_EQ(CountLines(dir.Read("DAILY")), 5);
  }
}

// Quotes let a blank stand inside a name; unquoted, the same blank would end it.
TEST(RunTest, NamesWithBlanksAndLongNames) {
  ScratchFolder dir;
  dir.Write("my station.dat", std::string(kHeader) + kDay);
  const auto r = dir.Run("'my station.dat' 'my report.txt'\n");
  EXPECT_EQ(r.status, kExitNormal) << r.errors;
  EXPECT_TRUE(dir.Exists("my report.txt"));
  // A name longer than the dialogue's 80 characters is refused, never cut:
  // nothing is created under either name.
  ScratchFolder dir2;
  dir2.Write("in.dat", std::string(kHeader) + kDay);
  // 81 is the shortest name refused; the longer ones show that the outcome does not depend on how
  // far past the limit a name goes.
  for (const std::size_t n : {81, 90, 300}) {
    SCOPED_TRACE(n);
    const std::string long_name(n, 'r');
    const auto r2 = dir2.Run("in.dat " + long_name + "\n");
    EXPECT_EQ(r2.status, kExitNotStarted);
    EXPECT_NE(r2.errors.find("longer than the dialogue's 80 characters"),
              std::string::npos)
        << r2.errors;
    // A name cut to 80 characters would have created this file. The folder is used again below,
    // where the same 80-character name must work, so the refusals have to leave it unused.
    EXPECT_FALSE(dir2.Exists(std::string(80, 'r')));
    EXPECT_FALSE(dir2.Exists("DAILY"));
  }
  // Exactly 80 fits.
  EXPECT_EQ(dir2.Run("in.dat " + std::string(80, 'r') + "\n").status,
            kExitNormal);
  EXPECT_TRUE(dir2.Exists(std::string(80, 'r')));
}

// One name where two are needed: the prompt is already out when the input ends, but no output file
// has been created yet.
TEST(RunTest, ConsoleEndsEarly) {
  ScratchFolder dir;
  dir.Write("in.dat", std::string(kHeader) + kDay);
  const auto r = dir.Run("in.dat\n");
  EXPECT_EQ(r.status, kExitNotStarted);
  EXPECT_EQ(r.console, kPrompt);
  EXPECT_NE(r.errors.find("console input ended"), std::string::npos);
  EXPECT_FALSE(dir.Exists("DAILY"));
}

// The status is the one for stopped data, not for a refused start, since the files could be opened
// and the fault lies in their content.
TEST(RunTest, HeaderProblemsStopBeforeAnyDailyLine) {
  struct Case {
    const char* name;
    std::string input;
    const char* message;
  } cases[] = {
      {"empty file", "", "ends within the site header"},
      {"title only", "'Title'\n", "ends within the site header"},
      {"unreadable year", "'Title'\n2001.5 42 -114 1195 2 2\n",
       "cannot read YEAR of the site line"},
      {"wind height at the alfalfa displacement",
       "'T'\n2001 42 -114 1195 2 0.3\n", "ZM = 0.3 m is at or below 0.3965"},
      {"wind height exactly displacement plus roughness",
       "'T'\n2001 42 -114 1195 2 0.3965\n", "ZM = 0.3965 m is at or below"},
      {"humidity height too low", "'T'\n2001 42 -114 1195 0.2 2\n",
       "ZH = 0.2 m is at or below"},
  };
  // The height limit is inclusive: 0.3965 itself is refused, not just 0.3. At displacement plus
  // roughness the logarithm of the wind profile is ln(1) = 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    dir.Write("in.dat", c.input);
    const auto r = dir.Run("in.dat rep.txt\n");
    EXPECT_EQ(r.status, kExitDataStopped);
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    // Read gives an empty text for a missing file as well, so these two checks hold whether the
    // output is empty or absent; what they rule out is a heading or a day written before the
    // header was accepted.
    EXPECT_EQ(dir.Read("DAILY"), "");
    EXPECT_EQ(dir.Read("rep.txt"), "");
  }
}

// The input has to be opened before any output is touched. In the other order a mistyped input
// name would empty the report and daily files of an earlier run.
TEST(RunTest, MissingInputRefusesToStartAndChangesNothing) {
  ScratchFolder dir;
  dir.Write("rep.txt", "earlier report\n");
  dir.Write("DAILY", "earlier daily\n");
  const auto r = dir.Run("nothing.dat rep.txt\n");
  EXPECT_EQ(r.status, kExitNotStarted);
  EXPECT_EQ(r.errors,
            "etcross: cannot open 'nothing.dat': No such file or directory\n");
  // Opening the input must not create it.
  EXPECT_FALSE(dir.Exists("nothing.dat"));
  EXPECT_EQ(dir.Read("rep.txt"), "earlier report\n");
  EXPECT_EQ(dir.Read("DAILY"), "earlier daily\n");
  EXPECT_FALSE(dir.Exists("ELEMENTS"));
}

// Month and day of year have to lie in 1 to 12 and 1 to 366; the cases take the first value beyond
// either end.
TEST(RunTest, RecordsWithoutASlotStopWithTheirLine) {
  struct Case {
    const char* name;
    const char* bad;
    const char* message;
  } cases[] = {
      {"month 13", "2001 13 1 1 5 1 0.5 10 2 0 0 0\n",
       "in.dat:5: M = 13 is outside 1 to 12"},
      {"month 0", "2001 0 1 1 5 1 0.5 10 2 0 0 0\n",
       "in.dat:5: M = 0 is outside 1 to 12"},
      {"day of year 367", "2001 12 31 367 5 1 0.5 10 2 0 0 0\n",
       "in.dat:5: DOY = 367 is outside 1 to 366"},
      {"day of year 0", "2001 1 1 0 5 1 0.5 10 2 0 0 0\n",
       "in.dat:5: DOY = 0 is outside 1 to 366"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    dir.Write("in.dat", std::string(kHeader) + kDay + kDay + c.bad + kDay);
    const auto r = dir.Run("in.dat rep.txt\n");
    EXPECT_EQ(r.status, kExitDataStopped);
    EXPECT_EQ(r.console, kPrompt);
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    // The two days before stay, complete; the report holds the site line.
    EXPECT_EQ(CountLines(dir.Read("DAILY")), 5 + 1);
    // This file has no heading, so its line count is the number of days written.
    EXPECT_EQ(CountLines(dir.Read("ETrsETos")), 2);
    EXPECT_EQ(dir.Read("rep.txt"), "Test Site             2001\n");
  }
}

TEST(RunTest, AMonthOfAnyLengthFits) {
  // 775 records of one month fit the tables as first laid out; the 776th
  // and on grow them. The report's count (I3) shows asterisks from 1000.
  for (const int n : {775, 776, 1000, 2000}) {
    SCOPED_TRACE(n);
    std::string input = kHeader;
    // The records are identical, date included. Repeated dates are not merged: each record takes a
    // place in January and a line in the daily file.
    for (int k = 0; k < n; ++k) input += "2001 1 1 1 5 1 0.5 10 2 0 0 0\n";
    ScratchFolder dir;
    dir.Write("in.dat", input);
    const auto r = dir.Run("in.dat rep.txt\n");
    EXPECT_EQ(r.status, kExitNormal) << r.errors;
    EXPECT_EQ(CountLines(dir.Read("ETrsETos")), n);
    const std::string report = dir.Read("rep.txt");
    const auto at = report.find(" NUMBER OF VALUES");
    ASSERT_NE(at, std::string::npos);
    // The January count is a field of seven characters starting 45 into the line, and these are
    // its last three: 776 shows as "776", while 1000 needs four digits and shows as "***". The run
    // still ends normally, as the overflow is one of print width, not of storage.
    EXPECT_EQ(report.substr(at + 49, 3),
              n < 1000 ? std::to_string(n) : std::string("***"));
  }
}

// Several spellings differ as text but name the same file, so comparing the typed names would not
// catch them. The other clashes are with names the run itself writes to, whether the input or the
// report bears one.
TEST(RunTest, NeverOverwritesTheInput) {
  struct Case {
    const char* name;
    const char* console;
  } cases[] = {
      {"same name", "in.dat in.dat\n"},
      {"dot slash spelling", "in.dat ./in.dat\n"},
      {"link to the input", "in.dat link.dat\n"},
      {"input named like a daily file", "DAILY rep.txt\n"},
      {"report named like a daily file", "in.dat ./SOLAR\n"},
      {"report named like the log", "in.dat NEGDATA\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    const std::string input = std::string(kHeader) + kDay;
    dir.Write("in.dat", input);
    // DAILY holds a valid input, so the case that reads from it is refused for the clash and not
    // for bad content. In the other cases it serves as an earlier output that must survive.
    dir.Write("DAILY", input);
    std::filesystem::create_symlink(dir.path() / "in.dat",
                                    dir.path() / "link.dat");
    const auto r = dir.Run(c.console);
    EXPECT_EQ(r.status, kExitNotStarted);
    EXPECT_NE(r.errors.find("cannot open"), std::string::npos) << r.errors;
    EXPECT_EQ(dir.Read("in.dat"), input);
    EXPECT_EQ(dir.Read("DAILY"), input);
    // The refusal comes before the daily files are opened, so none is left half made.
    EXPECT_FALSE(dir.Exists("ELEMENTS"));
  }
  // An absolute spelling of the input.
  ScratchFolder dir;
  const std::string input = std::string(kHeader) + kDay;
  dir.Write("in.dat", input);
  const auto r = dir.Run("in.dat '" + (dir.path() / "in.dat").string() + "'\n");
  EXPECT_EQ(r.status, kExitNotStarted);
  EXPECT_EQ(dir.Read("in.dat"), input);
}

// A plain open of a pipe waits for its other end, and nothing here opens that end. A run that
// opened it so would hang this test instead of failing it, both as input and as report.
TEST(RunTest, AFifoNeverHoldsTheRun) {
  ScratchFolder dir;
  ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  dir.Write("in.dat", std::string(kHeader) + kDay);
  auto r = dir.Run("pipe rep.txt\n");
  EXPECT_EQ(r.status, kExitNotStarted);
  EXPECT_NE(r.errors.find("not a regular file"), std::string::npos) << r.errors;
  r = dir.Run("in.dat pipe\n");
  EXPECT_EQ(r.status, kExitNotStarted);
  EXPECT_NE(r.errors.find("cannot open 'pipe'"), std::string::npos) << r.errors;
}

TEST(RunTest, CannotOpenTheReport) {
  ScratchFolder dir;
  dir.Write("in.dat", std::string(kHeader) + kDay);
  const auto r = dir.Run("in.dat 'no/such/folder/rep.txt'\n");
  EXPECT_EQ(r.status, kExitNotStarted);
  EXPECT_NE(r.errors.find("cannot open 'no/such/folder/rep.txt'"),
            std::string::npos);
}

TEST(RunTest, UndefinedDailyArithmeticRunsOn) {
  // TMAX below TMIN and a negative EDPT: NaN where nothing replaces it,
  // logged and replaced where the check applies.
  ScratchFolder dir;
  // TMAX is 10, TMIN 20 and EDPT -0.5.
  dir.Write("in.dat", std::string(kHeader) +
                          "2001 7 15 196 10 20 -0.5 29.0 3.0 5.0 70 20\n");
  const auto r = dir.Run("in.dat rep.txt\n");
  EXPECT_EQ(r.status, kExitNormal) << r.errors;
  const std::string daily = dir.Read("DAILY");
  EXPECT_NE(daily.find("NaN"), std::string::npos) << daily;
  // The log line carries the value and then the date, so the record can be found again.
  EXPECT_NE(dir.Read("NEGDATA").find("     NaN  2001   7  15"),
            std::string::npos);
}

}  // namespace
}  // namespace etcross

namespace etcross {
namespace {

using testing::ScratchFolder;

// Hostile files: each ends normally, with the console line, or with a
// diagnostic, never otherwise.
TEST(RunTest, HostileInputsEndInOneOfThreeWays) {
  // These tests share one unnamed namespace with those above, as all its blocks in a source file
  // are the same one; CountLines is still in reach.
  const std::string header = "'Hostile'\n2001 42.55 -114.35 1195 2 2\n";
  const std::string day = "2001 1 1 1 5 1 0.5 10 2 0 0 0\n";
  struct Case {
    const char* name;
    std::string input;
    int status;
    const char* console_tail;  // after the prompt
  };
  const Case cases[] = {
      {"NUL bytes and binary garbage",
       header + day + std::string("\0\0\x01\x02\xff\n", 6) + day, 1,
       "ERROR IN DATA.  I =   2\n"},
      {"a line of several megabytes", header + std::string(3000000, '7') + "\n",
       1, "ERROR IN DATA.  I =   1\n"},
      {"a real beyond the float range",
       header + "2001 1 1 1 1e39 0 0 0 0 0 0 0\n", 1,
       "ERROR IN DATA.  I =   1\n"},
      {"a negative real beyond the float range",
       header + "2001 1 1 1 -1e39 0 0 0 0 0 0 0\n", 1,
       "ERROR IN DATA.  I =   1\n"},
      {"a tiny real becomes zero", header + "2001 1 1 1 5 1 1e-46 10 2 0 0 0\n",
       0, ""},
      {"an integer beyond 32 bits",
       header + day + "99999999999 1 1 1 5 1 0.5 10 2 0 0 0\n", 1,
       "ERROR IN DATA.  I =   2\n"},
      {"a title quote never closed",
       "'Hostile\n2001 42.55 -114.35 1195 2 2\n" + day, 1, ""},
      {"a repeat factor of zero", header + "0*1 1 1 1 5 1 0.5 10 2 0 0 0\n", 1,
       "ERROR IN DATA.  I =   1\n"},
      {"a repeat factor without a count",
       header + "*5 1 1 1 5 1 0.5 10 2 0 0 0\n", 1,
       "ERROR IN DATA.  I =   1\n"},
      {"CRLF throughout",
       "'Hostile'\r\n2001 42.55 -114.35 1195 2 2\r\n2001 1 1 1 5 1 0.5 10 2 0 "
       "0 0\r\n",
       0, ""},
      {"a station in polar night and midnight sun",
       "'Polar'\n2001 80 0 0 2 2\n2001 12 21 355 -30 -35 0.05 0 2 0 0 0\n"
       "2001 6 21 172 5 0 0.5 30 2 0 0 0\n",
       0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    dir.Write("in.dat", c.input);
    const auto r = dir.Run("in.dat rep.txt\n");
    EXPECT_EQ(r.status, c.status) << r.errors;
    EXPECT_EQ(r.console, std::string(testing::kPrompt) + c.console_tail);
    // A stop must always explain itself in the diagnostics, even where the console shows nothing
    // beyond the prompt.
    if (c.status != 0) {
      EXPECT_NE(r.errors, "");
    }
  }
}

TEST(RunTest, YearSegmentsFollowTheRecords) {
  // 2001 January and March, 2002 January only, then 2001 again: three year
  // segments. March of 2002 prints zeros though 2001 had values.
  const std::string header = "'Segments'\n2001 42.55 -114.35 1195 2 2\n";
  std::string input = header;
  for (const char* rec :
       {"2001 1 10 10 8 -2 0.5 9 2 0 0 0", "2001 1 11 11 9 -1 0.5 9 2 0 0 0",
        "2001 3 10 69 14 2 0.6 15 3 0 0 0", "2001 3 11 70 15 3 0.6 16 3 0 0 0",
        "2002 1 10 10 7 -3 0.5 9 2 0 0 0", "2002 1 11 11 6 -4 0.5 9 2 0 0 0",
        "2001 5 1 121 20 5 0.8 22 2 0 0 0"}) {
    input += std::string(rec) + "\n";
  }
  ScratchFolder dir;
  dir.Write("in.dat", input);
  const auto r = dir.Run("in.dat rep.txt\n");
  ASSERT_EQ(r.status, kExitNormal) << r.errors;
  std::istringstream report(dir.Read("rep.txt"));
  std::vector<std::string> counts, years;
  std::string line;
  while (std::getline(report, line)) {
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    if (line.rfind(" NUMBER OF VALUES", 0) == 0)
      counts.push_back(line.substr(45));
    if (line.rfind("YEAR =", 0) == 0) years.push_back(line);
  }
  // Columns 46 on: JAN, FEB, MAR, APR, MAY. A month of one day (May)
  // counts 0.
  ASSERT_EQ(counts.size(), 4u);
  // Five months of seven characters make 35. The first table covers the whole input, so its
  // January holds two days of 2001 and two of 2002. The next three are the segments in input
  // order: the return to 2001 opens a new segment and does not add to the first.
  EXPECT_EQ(counts[0].substr(0, 35), "      4      0      2      0      0");
  EXPECT_EQ(counts[1].substr(0, 35), "      2      0      2      0      0");
  EXPECT_EQ(counts[2].substr(0, 35), "      2      0      0      0      0");
  EXPECT_EQ(counts[3].substr(0, 35), "      0      0      0      0      0");
  EXPECT_EQ(
      years,
      (std::vector<std::string>{
          "YEAR =  2001     2001     2001", "YEAR =  2002     2002     2002",
          "YEAR =  2001     2001     2001", "YEAR =  2001     2001     2001"}));
  // The daily files hold each day once; the heading before each month's
  // first day in the whole input (January, March, May).
  const std::string daily = dir.Read("DAILY");
  // Three headings of four lines and seven days: 19. January 2002 brings no heading of its own.
  EXPECT_EQ(CountLines(daily), 3 * 4 + 7);
}

}  // namespace
}  // namespace etcross

namespace etcross {
namespace {

using testing::ScratchFolder;

// The fields of a comma-separated line.
std::vector<std::string> CsvFields(const std::string& line) {
  // Empty fields between commas are kept, so positions match the heading, but an empty field at
  // the very end is dropped. Quotes have no special meaning here.
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ',');) {
    fields.push_back(field);
  }
  return fields;
}

TEST(RunTest, NullWindKeepsThePreviousDaysTwoMetreSpeed) {
  // Wind measured at 10 m: the 2 m speed is 4.87 / ln(67.8 * 10 - 5.42) =
  // 4.87 / 6.51112 = 0.747951 of it. A null WD keeps the previous
  // record's value, which in the fixed layout is the previous day's 2 m
  // speed: 4 m/s, then 4 * 0.747951 = 2.99180 taken as read at
  // 10 m, then 2.99180 * 0.747951 = 2.23772.
  ScratchFolder dir;
  // A null value needs two commas with nothing between them; in a record parted by blanks the
  // missing field would just vanish and the later values would move up.
  dir.Write("in.dat",
            "'Windy Site'\n2001 42.55 -114.35 1195 2 10\n"
            "2001 7 15 196 33.0 14.0 1.20 29.0 4.0 5.0 70 20\n"
            "2001,7,16,197,33.0,14.0,1.20,29.0,,5.0,70,20\n"
            "2001,7,17,198,33.0,14.0,1.20,29.0,,5.0,70,20\n");
  const auto r = dir.RunArgs({"--csv", "in.dat", "rep.txt"});
  ASSERT_EQ(r.status, kExitNormal) << r.errors;
  // The third value continues the chain: 2.23772 * 0.747951 = 1.67371.
  const double u2[] = {2.99180, 2.23772, 1.67371};
  // ELEMENTS: UZ, F7.3, ends where its heading ends.
  std::stringstream elements(dir.Read("ELEMENTS"));
  std::string heading;
  std::getline(elements, heading);
  // The match starts at the blank before UZ, so adding 3 gives the position just past the Z, where
  // the seven-character field ends too.
  const std::size_t uz_end = heading.find(" UZ ") + 3;
  // If the heading is not found, the addition above wraps round, npos + 3 being 2; the comparison
  // adds the same 3 to catch that.
  ASSERT_NE(uz_end, std::string::npos + 3);
  for (const double expected : u2) {
    std::string line;
    ASSERT_TRUE(std::getline(elements, line));
    // Three printed decimals can be off by 0.0005, and the tolerance leaves a little more for the
    // rounded expected value.
    EXPECT_NEAR(std::stod(line.substr(uz_end - 7, 7)), expected, 6e-4) << line;
  }
  // daily.csv: WD as the day's observation had it, and UZ.
  std::stringstream csv(dir.Read("daily.csv"));
  std::string line;
  std::getline(csv, line);
  const std::vector<std::string> names = CsvFields(line);
  // Looks columns up by name, so their order in the file may change. An unknown name gives the
  // number of headings, one past the last valid index, which the size check on UZ below turns into
  // a failure.
  const auto column = [&](const char* name) {
    return static_cast<std::size_t>(
        std::find(names.begin(), names.end(), name) - names.begin());
  };
  // From the second day on, the wind as read is the previous day's 2 m speed, so each expected WD
  // is the UZ of the row before.
  const double wd_read[] = {4.0, u2[0], u2[1]};
  for (std::size_t k = 0; k < 3; ++k) {
    ASSERT_TRUE(std::getline(csv, line));
    const std::vector<std::string> fields = CsvFields(line);
    ASSERT_LT(column("UZ"), fields.size());
    EXPECT_NEAR(std::stod(fields[column("WD")]), wd_read[k], 2e-5) << line;
    EXPECT_NEAR(std::stod(fields[column("UZ")]), u2[k], 2e-5) << line;
  }
}

}  // namespace
}  // namespace etcross
