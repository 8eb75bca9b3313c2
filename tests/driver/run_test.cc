/*
 * Drives the console dialogue from end to end: a test writes a weather file into a scratch folder,
 * passes the two file names as console text, and checks the exit status, the diagnostics and the
 * files left behind. Inputs are mostly kHeader followed by copies of kDay, with a bad record put
 * among them where a stop is wanted. kExitNotStarted is expected when a name is missing or a file
 * is refused, kExitDataStopped when the files opened but their content cannot be used. The scratch
 * folder is the working directory, so the names in the console text are relative to it.
 */
#include "driver/run.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/driver/run_fixture.h"

namespace etcross {
namespace {

using testing::kPrompt;
using testing::ScratchFolder;

const char* kHeader = "'Test Site'\n2001 42.55 -114.35 1195 2 2\n";
// Starts with year, month, day and day of the year, which agree: 181 days to the end of June plus
// 15 make 196.
const char* kDay = "2001 7 15 196 33.0 14.0 1.20 29.0 3.0 5.0 70 20\n";

// Counts newline characters, so text after the last newline is no line and an empty file gives 0.
int CountLines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST(RunTest, ConsoleNamesInEveryForm) {
  // The two names may be parted by a blank, a comma or line ends with an empty line between;
  // quotes of either kind and a carriage return must not become part of a name.
  const char* forms[] = {"in.dat rep.txt\n", "in.dat,rep.txt\n",
                         "in.dat\n\nrep.txt\n", "'in.dat' \"rep.txt\"\n",
                         "in.dat rep.txt\r\n"};
  for (const char* console : forms) {
    SCOPED_TRACE(console);
    ScratchFolder dir;
    dir.Write("in.dat", std::string(kHeader) + kDay);
    const auto r = dir.Run(console);
    EXPECT_EQ(r.status, kExitNormal) << r.errors;
    EXPECT_EQ(r.console, kPrompt);
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(CountLines(dir.Read("rep.txt")), 121);
    // One day gives 5 lines here and two days give 6 in a later test: four lines of heading and
    // one for each day.
    EXPECT_EQ(CountLines(dir.Read("DAILY")), 5);
  }
}

TEST(RunTest, NamesWithBlanksAndLongNames) {
  ScratchFolder dir;
  dir.Write("my station.dat", std::string(kHeader) + kDay);
  const auto r = dir.Run("'my station.dat' 'my report.txt'\n");
  EXPECT_EQ(r.status, kExitNormal) << r.errors;
  EXPECT_TRUE(dir.Exists("my report.txt"));
  // A name keeps its first 80 characters.
  ScratchFolder dir2;
  dir2.Write("in.dat", std::string(kHeader) + kDay);
  // Ten characters too many: the run still succeeds, and the report is found under the first 80.
  const std::string long_name(90, 'r');
  EXPECT_EQ(dir2.Run("in.dat " + long_name + "\n").status, kExitNormal);
  EXPECT_TRUE(dir2.Exists(std::string(80, 'r')));
}

TEST(RunTest, ConsoleEndsEarly) {
  ScratchFolder dir;
  dir.Write("in.dat", std::string(kHeader) + kDay);
  // Only the first of the two names is given. The run ends while still asking, before a daily file
  // is created, though the input itself is valid.
  const auto r = dir.Run("in.dat\n");
  EXPECT_EQ(r.status, kExitNotStarted);
  EXPECT_EQ(r.console, kPrompt);
  EXPECT_NE(r.errors.find("console input ended"), std::string::npos);
  EXPECT_FALSE(dir.Exists("DAILY"));
}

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
      {"wind height at the alfalfa displacement", "'T'\n2001 42 -114 1195 2 0.3\n",
       "ZM = 0.3 m is at or below 0.3965"},
      {"wind height exactly displacement plus roughness",
       "'T'\n2001 42 -114 1195 2 0.3965\n", "ZM = 0.3965 m is at or below"},
      {"humidity height too low", "'T'\n2001 42 -114 1195 0.2 2\n",
       "ZH = 0.2 m is at or below"},
  };
  // ZH and ZM are the last two numbers of the site line, in that order. The limit itself is
  // refused too: at displacement plus roughness a logarithmic wind profile has ln(1) = 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    dir.Write("in.dat", c.input);
    const auto r = dir.Run("in.dat rep.txt\n");
    EXPECT_EQ(r.status, kExitDataStopped);
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    EXPECT_EQ(dir.Read("DAILY"), "");
    EXPECT_EQ(dir.Read("rep.txt"), "");
  }
}

TEST(RunTest, MissingInputIsCreatedEmptyAndTheRunStops) {
  ScratchFolder dir;
  const auto r = dir.Run("nothing.dat rep.txt\n");
  EXPECT_EQ(r.status, kExitDataStopped);
  // Asked before the content, since Read alone would give "" for a file that was never created.
  EXPECT_TRUE(dir.Exists("nothing.dat"));
  EXPECT_EQ(dir.Read("nothing.dat"), "");
}

TEST(RunTest, RecordsWithoutASlotStopWithTheirLine) {
  struct Case {
    const char* name;
    const char* bad;
    const char* message;
  } cases[] = {
      {"month 13", "2001 13 1 1 5 1 0.5 10 2 0 0 0\n", "line 5: M = 13 is outside 1 to 12"},
      {"month 0", "2001 0 1 1 5 1 0.5 10 2 0 0 0\n", "line 5: M = 0 is outside 1 to 12"},
      {"day of year 367", "2001 12 31 367 5 1 0.5 10 2 0 0 0\n",
       "line 5: DOY = 367 is outside 1 to 366"},
      {"day of year 0", "2001 1 1 0 5 1 0.5 10 2 0 0 0\n",
       "line 5: DOY = 0 is outside 1 to 366"},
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

TEST(RunTest, TwentyFiveYearsOfAMonthFitTheTwentySixthDoesNot) {
  std::string input = kHeader;
  // 775 is 25 years of 31 days. The records repeat one date, so the limit is on the number of
  // records of a month and not on distinct days.
  for (int k = 0; k < 775; ++k) input += "2001 1 1 1 5 1 0.5 10 2 0 0 0\n";
  {
    ScratchFolder dir;
    dir.Write("in.dat", input);
    EXPECT_EQ(dir.Run("in.dat rep.txt\n").status, kExitNormal);
  }
  ScratchFolder dir;
  dir.Write("in.dat", input + "2001 1 1 1 5 1 0.5 10 2 0 0 0\n");
  const auto r = dir.Run("in.dat rep.txt\n");
  EXPECT_EQ(r.status, kExitDataStopped);
  EXPECT_NE(r.errors.find("line 778: a record of month 1 beyond the 775"),
            std::string::npos)
      << r.errors;
  EXPECT_EQ(CountLines(dir.Read("ETrsETos")), 775);
}

// Each refused pair of names would make one file serve two purposes: input and report, input and a
// daily file, or report and another output. Comparing the names as text would miss the ./
// spelling, the link and the absolute path.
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
    // DAILY holds a valid input in each case: one case reads it as the input, and in the others
    // its unchanged text shows that the refusal came before the daily files were emptied.
    dir.Write("DAILY", input);
    std::filesystem::create_symlink(dir.path() / "in.dat", dir.path() / "link.dat");
    const auto r = dir.Run(c.console);
    EXPECT_EQ(r.status, kExitNotStarted);
    EXPECT_NE(r.errors.find("cannot open"), std::string::npos) << r.errors;
    EXPECT_EQ(dir.Read("in.dat"), input);
    EXPECT_EQ(dir.Read("DAILY"), input);
    // ELEMENTS is not in the folder beforehand, so its absence shows that no output was started.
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

TEST(RunTest, CannotOpenTheReport) {
  ScratchFolder dir;
  dir.Write("in.dat", std::string(kHeader) + kDay);
  const auto r = dir.Run("in.dat 'no/such/folder/rep.txt'\n");
  EXPECT_EQ(r.status, kExitNotStarted);
  // The message repeats the name as it was typed, which tells the user which of the two names
  // failed.
  EXPECT_NE(r.errors.find("cannot open 'no/such/folder/rep.txt'"),
            std::string::npos);
}

TEST(RunTest, UndefinedDailyArithmeticRunsOn) {
  // TMAX below TMIN and a negative EDPT: NaN where nothing replaces it,
  // logged and replaced where the check applies.
  ScratchFolder dir;
  dir.Write("in.dat", std::string(kHeader) +
                          "2001 7 15 196 10 20 -0.5 29.0 3.0 5.0 70 20\n");
  const auto r = dir.Run("in.dat rep.txt\n");
  EXPECT_EQ(r.status, kExitNormal) << r.errors;
  const std::string daily = dir.Read("DAILY");
  EXPECT_NE(daily.find("NaN"), std::string::npos) << daily;
  // The log line gives the value as it was before its replacement, followed by the date of the
  // day.
  EXPECT_NE(dir.Read("NEGDATA").find("     NaN  2001   7  15"), std::string::npos);
}

}  // namespace
}  // namespace etcross
