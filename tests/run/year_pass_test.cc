// The per-year pass of a file of plain one-line records is replayed from
// what the all-years pass kept; any other file is read again. Both ways
// must give the same files, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/run/run_fixture.h"

namespace etcross {
namespace {

constexpr const char* kOutputs[] = {"rep.txt",  "DAILY",    "ELEMENTS", "SOLAR",
                                    "ETrsETos", "KM82ETos", "NEGDATA"};

struct Day {
  int year, month, day, doy;
  bool cold;  // a cold dull day: every Penman-type value comes out negative
};

std::string RecordLine(const Day& d, int k, char separator) {
  char line[160];
  if (d.cold) {
    std::snprintf(
        line, sizeof line,
        "%d%c%d%c%d%c%d%c-20.0%c-26.0%c0.25%c0.5%c2.5%c0.0%c100%c90\n", d.year,
        separator, d.month, separator, d.day, separator, d.doy, separator,
        separator, separator, separator, separator, separator, separator,
        separator);
  } else {
    std::snprintf(
        line, sizeof line,
        "%d%c%2d%c%2d%c%3d%c%6.2f%c%6.2f%c%5.3f%c%5.2f%c%4.2f%c%3.1f%c"
        "%4.1f%c%4.1f\n",
        d.year, separator, d.month, separator, d.day, separator, d.doy,
        separator, 18.0 + k % 13, separator, 2.0 + k % 7, separator,
        0.8 + 0.01 * (k % 29), separator, 8.0 + k % 19, separator,
        1.0 + 0.1 * (k % 23), separator, 0.1 * (k % 3), separator,
        60.0 + k % 30, separator, 20.0 + k % 10);
  }
  return line;
}

// The station with every record on one line of blank-separated plain
// values; with commas_in_first, its first record is written with commas,
// which the per-year pass must read again.
std::string Station(int header_year, const std::vector<Day>& days,
                    bool commas_in_first, const std::string& tail = "") {
  std::string text =
      "'Replay'\n" + std::to_string(header_year) + " 42.5 -114.3 1195 2 3\n";
  for (std::size_t k = 0; k < days.size(); ++k) {
    text += RecordLine(days[k], static_cast<int>(k),
                       commas_in_first && k == 0 ? ',' : ' ');
  }
  return text + tail;
}

// Days of the given years, months 1 to 12, days 1 to n of each month.
std::vector<Day> Months(int first_year, int last_year, int n, int cold_every) {
  std::vector<Day> days;
  int k = 0;
  for (int y = first_year; y <= last_year; ++y) {
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= n; ++d, ++k) {
        days.push_back(
            {y, m, d, (m - 1) * 30 + d, cold_every > 0 && k % cold_every == 0});
      }
    }
  }
  return days;
}

std::vector<std::string> RunAndRead(const std::string& input, int* status) {
  testing::ScratchFolder dir;
  dir.Write("in.dat", input);
  const auto r = dir.Run("in.dat rep.txt\n");
  *status = r.status;
  std::vector<std::string> files;
  for (const char* name : kOutputs) files.push_back(dir.Read(name));
  return files;
}

TEST(YearPassTest, ReplayedAndReadAgainGiveTheSameFiles) {
  std::vector<Day> out_of_order = Months(2001, 2001, 3, 0);
  for (Day d : Months(2002, 2002, 2, 5)) out_of_order.push_back(d);
  for (Day d : Months(2001, 2001, 2, 4)) {
    d.day += 10;  // a second segment of 2001, after 2002
    out_of_order.push_back(d);
  }
  std::vector<Day> gaps = Months(2003, 2004, 4, 3);
  for (std::size_t k = 0; k < gaps.size(); k += 3) gaps[k].day += 7;
  std::vector<Day> long_month;
  for (int k = 0; k < 900; ++k) {  // more records of one month than the
    long_month.push_back(          // tables hold at first
        {2001 + k / 400, 7, 1 + k % 31, 182 + k % 31, k % 50 == 0});
  }
  struct Case {
    const char* name;
    int header_year;
    std::vector<Day> days;
    std::string tail;
  } cases[] = {
      {"three years in order, negatives in each", 2001,
       Months(2001, 2003, 5, 7), ""},
      {"the header's year is not the first record's", 1999,
       Months(2001, 2002, 2, 3), ""},
      {"a year that comes back after another", 2001, out_of_order, ""},
      {"days missing within months", 2003, gaps, ""},
      {"a month longer than the first tables", 2001, long_month, ""},
      {"blank lines after the last record", 2001, Months(2001, 2002, 2, 0),
       "\n   \n"},
      {"one record", 2001, {{2001, 7, 15, 196, false}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int plain_status = 0;
    int mixed_status = 0;
    const auto plain = RunAndRead(Station(c.header_year, c.days, false, c.tail),
                                  &plain_status);
    const auto mixed =
        RunAndRead(Station(c.header_year, c.days, true, c.tail), &mixed_status);
    EXPECT_EQ(plain_status, mixed_status);
    for (std::size_t k = 0; k < plain.size(); ++k) {
      SCOPED_TRACE(kOutputs[k]);
      EXPECT_FALSE(plain[0].empty());
      EXPECT_EQ(plain[k], mixed[k]);
    }
  }
}

TEST(YearPassTest, APlainFileIsReadOnceAndAnyOtherTwice) {
  // With reads failing once the whole file and the first block of a second
  // reading are behind, only a run that reads the records again fails.
  const std::vector<Day> days = Months(2001, 2010, 28, 0);
  for (const bool commas : {false, true}) {
    SCOPED_TRACE(commas ? "a record with commas" : "plain records");
    const std::string input = Station(2001, days, commas);
    ASSERT_GT(input.size(), 200000u);
    testing::ScratchFolder dir;
    dir.Write("in.dat", input);
    RunOptions options;
    options.input = "in.dat";
    options.report = "rep.txt";
    options.fail_read_after = static_cast<std::int64_t>(input.size()) + 100000;
    options.fault_errno = EIO;
    const auto r = dir.RunOptionsDirect(options);
    EXPECT_EQ(r.status, commas ? kExitFileFailed : kExitNormal) << r.errors;
  }
}

// Every file of a run, read back, with the daily lines written in the main
// thread or on a writer thread of their own.
struct WriterRun {
  int status;
  std::string errors;
  std::vector<std::string> files;
};

constexpr const char* kEveryOutput[] = {"rep.txt",        "DAILY",
                                        "ELEMENTS",       "SOLAR",
                                        "ETrsETos",       "KM82ETos",
                                        "NEGDATA",        "daily.csv",
                                        "comparison.csv", "totals.csv",
                                        "report.html",    "annual_totals.csv",
                                        "site.csv",       "datapackage.json",
                                        "checks.csv"};

// What a file held before the run: over 256 KiB, so that the writer
// thread drops its cached pages in more than one piece.
std::string OldText(const std::string& name) {
  std::string text;
  while (text.size() < 300 * 1024) text += "old " + name + "\n";
  return text;
}

WriterRun RunWithWriter(const std::string& input, WriterThread writer,
                        bool tables, const std::string& failing_file) {
  testing::ScratchFolder dir;
  dir.Write("in.dat", input);
  // Every output is there from an earlier run, to be replaced.
  for (const char* name : kEveryOutput) dir.Write(name, OldText(name));
  RunOptions options;
  options.input = "in.dat";
  options.report = "rep.txt";
  options.csv = tables;
  options.html = tables;
  // The data checks run beside the daily lines: on the writer thread in a
  // plain run. The station's DOYs and missing days give findings.
  options.check = true;
  options.writer_thread = writer;
  if (!failing_file.empty()) {
    options.fail_write_path = failing_file;
    options.fail_write_after = 150000;
    options.fault_errno = ENOSPC;
  }
  const auto r = dir.RunOptionsDirect(options);
  WriterRun run{r.status, r.errors, {}};
  for (const char* name : kEveryOutput) {
    run.files.push_back(dir.Exists(name) ? dir.Read(name) : "(none)");
  }
  // Nothing of the run's temporary files is left.
  for (const std::string& name : dir.List()) {
    EXPECT_NE(name[0], '.') << name;
  }
  return run;
}

TEST(WriterThreadTest, TheSameFilesFromEitherThread) {
  const std::string long_station =
      Station(2001, Months(2001, 2006, 28, 11), false);
  // A record that cannot be read in the fourth year: the run stops there,
  // keeping what the writer had been handed.
  std::string stopped = long_station;
  stopped.insert(stopped.find("\n2004 "), "\n2004 1 1 1 x\n");
  // A site line that cannot be read: the run stops before any day, with
  // the writer thread already started.
  const std::size_t site = long_station.find('\n') + 1;
  const std::string bad_site =
      long_station.substr(0, site) + "2001 x 1 1 1 1" +
      long_station.substr(long_station.find('\n', site));
  // A record whose last two values stand on the next line: a finding that
  // names both lines, and a file read again for the per-year pass.
  std::string split = long_station;
  const std::size_t record = split.find("\n2002  6  1 ");
  const std::size_t end = split.find('\n', record + 1);
  split[split.rfind(' ', split.rfind(' ', end - 1) - 1)] = '\n';
  struct Case {
    const char* name;
    std::string input;
    bool tables;
    const char* failing_file;
    int status;
    const char* finding = "doy_mismatch";  // a check checks.csv names
  } cases[] = {
      {"plain outputs", long_station, false, "", kExitNormal},
      {"with the tables and the page", long_station, true, "", kExitNormal},
      {"a record on two lines", split, false, "", kExitNormal, "record_lines"},
      {"a record on two lines, with the tables", split, true, "", kExitNormal,
       "record_lines"},
      {"a data stop in the first pass", stopped, true, "", kExitDataStopped},
      {"a data stop in the site line", bad_site, true, "", kExitDataStopped,
       "line,date,field,value,check,message"},
      {"a file the writer writes fails", long_station, false, "ELEMENTS",
       kExitFileFailed},
      {"daily.csv fails", long_station, true, "daily.csv", kExitFileFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WriterRun inline_run =
        RunWithWriter(c.input, WriterThread::kNever, c.tables, c.failing_file);
    const WriterRun threaded =
        RunWithWriter(c.input, WriterThread::kAlways, c.tables, c.failing_file);
    EXPECT_EQ(inline_run.status, c.status) << inline_run.errors;
    EXPECT_EQ(threaded.status, c.status) << threaded.errors;
    EXPECT_EQ(inline_run.errors, threaded.errors);
    if (c.status != kExitFileFailed) {
      EXPECT_NE(threaded.files.back().find(c.finding), std::string::npos)
          << threaded.files.back();
    }
    for (std::size_t k = 0; k < inline_run.files.size(); ++k) {
      SCOPED_TRACE(kEveryOutput[k]);
      EXPECT_EQ(inline_run.files[k], threaded.files[k]);
      // A failed run replaces nothing: the writer thread dropped the old
      // files' cached pages, never their data.
      if (c.status == kExitFileFailed) {
        EXPECT_EQ(threaded.files[k], OldText(kEveryOutput[k]));
      }
    }
  }
}

}  // namespace
}  // namespace etcross
