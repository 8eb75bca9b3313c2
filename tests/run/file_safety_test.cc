// What a run leaves behind when it cannot start, fails on a file, or stops
// on its data: earlier outputs are replaced only by complete new ones.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/run/run_fixture.h"

namespace etcross {
namespace {

using testing::ScratchFolder;

const char* kHeader = "'Test Site'\n2001 42.55 -114.35 1195 2 2\n";
// One complete record of 48 bytes with its line feed. Repeating it gives several records of the
// same date, which the program's checks count as a finding.
const char* kDay = "2001 7 15 196 33.0 14.0 1.20 29.0 3.0 5.0 70 20\n";
// The order matters: the rename test takes it as the order of replacement, so the report must come
// first and the others follow as the program renames them.
const char* const kOutputNames[] = {"rep.txt",  "DAILY",    "ELEMENTS", "SOLAR",
                                    "ETrsETos", "KM82ETos", "NEGDATA"};

// Writes a distinct earlier version of every output.
void WriteEarlierOutputs(const ScratchFolder& dir) {
  for (const char* name : kOutputNames) {
    // The name is part of the text, so contents that end up in the wrong file are noticed too.
    dir.Write(name, std::string("earlier ") + name + "\n");
  }
}

// Expects each output to hold exactly what WriteEarlierOutputs gave it, and the folder to have no
// leftovers of the failed run.
void ExpectEarlierOutputs(const ScratchFolder& dir) {
  for (const char* name : kOutputNames) {
    EXPECT_EQ(dir.Read(name), std::string("earlier ") + name + "\n") << name;
  }
  EXPECT_EQ(dir.Leftovers(), std::vector<std::string>{});
}

// Joins n copies of the same day; zero gives an empty string.
std::string Days(int n) {
  std::string text;
  for (int k = 0; k < n; ++k) text += kDay;
  return text;
}

TEST(FileSafetyTest, AFailedWriteOrReadReplacesNothing) {
  // One injected fault for each row. The input is 40 bytes of header and 20 records of 48, 1000
  // bytes in all, so a read failing after 300 falls inside the sixth record, and one failing after
  // 10 inside the title. A null message means that the run must succeed.
  struct Case {
    const char* name;
    const char* file;    // output whose writes fail; empty: the input's reads
    std::int64_t after;  // bytes before the failure
    int error;
    const char* message;
  } cases[] = {
      {"report at its first byte", "rep.txt", 0, ENOSPC,
       "etcross: rep.txt: cannot write: No space left on device; no output "
       "was replaced\n"},
      {"daily file half-way", "DAILY", 700, ENOSPC,
       "etcross: DAILY: cannot write: No space left on device"},
      {"the log, which stays empty, never fails", "NEGDATA", 0, EIO, nullptr},
      {"the input half-way", "", 300, EIO,
       "etcross: in.dat: cannot read: Input/output error; no output was "
       "replaced\n"},
      {"the input in its header", "", 10, EIO,
       "etcross: in.dat: cannot read: Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    dir.Write("in.dat", std::string(kHeader) + Days(20));
    WriteEarlierOutputs(dir);
    RunOptions options;
    options.input = "in.dat";
    options.report = "rep.txt";
    options.fault_errno = c.error;
    // An empty file name turns the fault onto the input; otherwise it strikes the writes of the
    // named output.
    if (c.file[0] == '\0') {
      options.fail_read_after = c.after;
    } else {
      options.fail_write_path = c.file;
      options.fail_write_after = c.after;
    }
    const auto r = dir.RunOptionsDirect(options);
    // No byte is ever written to the empty log, so its fault is not met. That run replaces the
    // outputs, and the check for earlier versions must be skipped.
    if (c.message == nullptr) {
      EXPECT_EQ(r.status, kExitNormal) << r.errors;
      continue;
    }
    EXPECT_EQ(r.status, kExitFileFailed);
    EXPECT_EQ(r.errors.rfind(c.message, 0), 0u) << r.errors;
    ExpectEarlierOutputs(dir);
  }
}

TEST(FileSafetyTest, AFailedRenameNamesWhatWasReplaced) {
  // The new outputs, from a run that succeeds.
  std::vector<std::string> fresh;
  {
    ScratchFolder dir;
    dir.Write("in.dat", std::string(kHeader) + kDay);
    ASSERT_EQ(dir.RunArgs({"in.dat", "rep.txt"}).status, kExitNormal);
    // Kept in the order of kOutputNames, so that the same index finds a name and its new text
    // below.
    for (const char* name : kOutputNames) fresh.push_back(dir.Read(name));
  }
  struct Case {
    const char* fails;   // the output whose rename fails
    std::size_t before;  // outputs renamed before it
    const char* message;
  } cases[] = {
      {"rep.txt", 0,
       "etcross: rep.txt: cannot replace: Input/output error; no output was "
       "replaced\n"},
      {"ELEMENTS", 2,
       "etcross: ELEMENTS: cannot replace: Input/output error; replaced "
       "before it: rep.txt, DAILY; the others were not\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fails);
    ScratchFolder dir;
    dir.Write("in.dat", std::string(kHeader) + kDay);
    WriteEarlierOutputs(dir);
    RunOptions options;
    options.input = "in.dat";
    options.report = "rep.txt";
    options.fail_rename_path = c.fails;
    options.fault_errno = EIO;
    const auto r = dir.RunOptionsDirect(options);
    EXPECT_EQ(r.status, kExitFileFailed);
    EXPECT_EQ(r.errors, c.message);
    for (std::size_t k = 0; k < std::size(kOutputNames); ++k) {
      const char* name = kOutputNames[k];
      // Outputs before the failing one must be new and the rest untouched. With ELEMENTS failing,
      // before is 2: rep.txt and DAILY hold the new text, and ELEMENTS and all after it the
      // earlier one.
      EXPECT_EQ(dir.Read(name),
                k < c.before ? fresh[k] : std::string("earlier ") + name + "\n")
          << name;
    }
    EXPECT_EQ(dir.Leftovers(), std::vector<std::string>{});
  }
}

TEST(FileSafetyTest, RunsThatCannotStartTouchNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // A plain function pointer, so the lambdas in the rows cannot capture anything; null means
    // that the folder needs no further change.
    void (*prepare)(const ScratchFolder&);
    const char* message;
  } cases[] = {
      {"a missing input",
       {"nothing.dat", "rep.txt"},
       nullptr,
       "cannot open 'nothing.dat': No such file or directory"},
      {"the input a folder",
       {"sub", "rep.txt"},
       [](const ScratchFolder& d) {
         std::filesystem::create_directory(d.path() / "sub");
       },
       "cannot open 'sub': not a regular file"},
      {"NEGDATA a folder",
       {"in.dat", "rep.txt"},
       [](const ScratchFolder& d) {
         // WriteEarlierOutputs has already made a regular file of this name, which must go before
         // a folder can take its place.
         std::filesystem::remove(d.path() / "NEGDATA");
         std::filesystem::create_directory(d.path() / "NEGDATA");
       },
       "cannot open 'NEGDATA': Is a directory"},
      {"the report in a missing folder",
       {"in.dat", "no/such/rep.txt"},
       nullptr,
       "cannot open 'no/such/rep.txt': No such file or directory"},
      {"the report is the input",
       {"in.dat", "./in.dat"},
       nullptr,
       "cannot open './in.dat': it is the weather input file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    dir.Write("in.dat", std::string(kHeader) + kDay);
    WriteEarlierOutputs(dir);
    if (c.prepare != nullptr) c.prepare(dir);
    // Taken after the row's own preparation, so that the later comparison shows only what the run
    // itself added or removed.
    const auto before = dir.List();
    const auto r = dir.RunArgs(c.args);
    EXPECT_EQ(r.status, kExitNotStarted);
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    EXPECT_EQ(dir.List(), before);
    for (const char* name : kOutputNames) {
      // In one row NEGDATA is a folder and has no text to compare.
      if (std::filesystem::is_regular_file(dir.path() / name)) {
        EXPECT_EQ(dir.Read(name), std::string("earlier ") + name + "\n");
      }
    }
    // Matters above all for the row that names the input again as its report in another spelling.
    EXPECT_EQ(dir.Read("in.dat"), std::string(kHeader) + kDay);
  }
}

TEST(FileSafetyTest, ADataStopKeepsWhatWasWrittenBefore) {
  ScratchFolder dir;
  dir.Write("in.dat", std::string(kHeader) + kDay + kDay +
                          "2001 13 1 1 5 1 0.5 10 2 0 0 0\n");
  WriteEarlierOutputs(dir);
  const auto r = dir.RunArgs({"in.dat", "rep.txt"});
  EXPECT_EQ(r.status, kExitDataStopped);
  // The stop, then the checks' summary (the two days share one date).
  EXPECT_EQ(r.errors,
            "etcross: in.dat:5: M = 13 is outside 1 to 12: the record has no "
            "month; the run stops here\n"
            "etcross: in.dat: 1 finding in 1 record; etcross --check lists "
            "them in checks.csv\n");
  // The report gets no further than its title line, and the log is replaced by an empty one.
  EXPECT_EQ(dir.Read("rep.txt"), "Test Site             2001\n");
  EXPECT_EQ(dir.Read("NEGDATA"), "");
  const std::string inch_pairs = dir.Read("ETrsETos");
  // One line for each of the two days before the stop, and none for the bad record.
  EXPECT_EQ(std::count(inch_pairs.begin(), inch_pairs.end(), '\n'), 2);
  EXPECT_EQ(dir.Leftovers(), std::vector<std::string>{});
}

TEST(FileSafetyTest, DevicesWrittenDirectlyLinksFollowedModesKept) {
  ScratchFolder dir;
  dir.Write("in.dat", std::string(kHeader) + kDay);
  // A link to the report: the file it names is replaced, the link stays.
  dir.Write("target.txt", "earlier\n");
  // The target is relative, so it is resolved in the link's own folder.
  std::filesystem::create_symlink("target.txt", dir.path() / "link.txt");
  // This mode differs from the 0644 that a new file would get under the usual umask, so a mode
  // that was not carried over would show.
  ASSERT_EQ(::chmod((dir.path() / "target.txt").c_str(), 0640), 0);
  auto r = dir.RunArgs({"in.dat", "link.txt"});
  ASSERT_EQ(r.status, kExitNormal) << r.errors;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.txt"));
  EXPECT_EQ(dir.Read("target.txt").substr(0, 9), "Test Site");
  struct stat st {};
  ASSERT_EQ(::stat((dir.path() / "target.txt").c_str(), &st), 0);
  // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A new file gets the usual mode: 0666 less the umask.
  const mode_t mask = ::umask(022);
  // The umask belongs to the whole process, so it is put back right after the run, before any
  // check can leave the test. With 022, 0666 becomes 0644.
  r = dir.RunArgs({"in.dat", "new.txt"});
  ::umask(mask);
  ASSERT_EQ(::stat((dir.path() / "new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  // A device is written, never replaced.
  r = dir.RunArgs({"in.dat", "/dev/null"});
  EXPECT_EQ(r.status, kExitNormal) << r.errors;
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  // A device that fails: the run fails and replaces nothing.
  dir.Write("DAILY", "earlier DAILY\n");
  // Linux lets /dev/full be opened but fails each write with ENOSPC, which gives a real write
  // error without an injected fault.
  r = dir.RunArgs({"in.dat", "/dev/full"});
  EXPECT_EQ(r.status, kExitFileFailed);
  EXPECT_EQ(r.errors,
            "etcross: /dev/full: cannot write: No space left on device; no "
            "output was replaced\n");
  EXPECT_EQ(dir.Read("DAILY"), "earlier DAILY\n");
  EXPECT_EQ(dir.Leftovers(), std::vector<std::string>{});
}

TEST(FileSafetyTest, ALastRecordCutByTheEndOfTheFile) {
  ScratchFolder dir;
  dir.Write("in.dat",
            std::string(kHeader) + kDay + kDay + "2001 7 17 198 33.0");
  const auto r = dir.RunArgs({"in.dat", "rep.txt"});
  EXPECT_EQ(r.status, kExitDataStopped);
  // Compares only the first line of the errors, up to and including its line feed; other
  // diagnostics may follow.
  EXPECT_EQ(r.errors.substr(0, r.errors.find('\n') + 1),
            "etcross: in.dat:5: the file ends inside this daily record; it "
            "was not used\n");
  // Both complete days, in the daily files and in both comparisons.
  ScratchFolder whole;
  // The same two days without the cut record. Although one run stops and the other ends normally,
  // all their outputs must be equal, the report included.
  whole.Write("in.dat", std::string(kHeader) + kDay + kDay);
  ASSERT_EQ(whole.RunArgs({"in.dat", "rep.txt"}).status, kExitNormal);
  for (const char* name : kOutputNames) {
    EXPECT_EQ(dir.Read(name), whole.Read(name)) << name;
  }
  // A file that ends after a complete record, without a line feed or with
  // blank lines, is complete.
  ScratchFolder clean;
  clean.Write("in.dat", std::string(kHeader) + kDay + "\n   \n");
  EXPECT_EQ(clean.RunArgs({"in.dat", "rep.txt"}).status, kExitNormal);
}

TEST(FileSafetyTest, ASecondRunInABusyFolderRefusesToStart) {
  ScratchFolder dir;
  dir.Write("in.dat", std::string(kHeader) + kDay);
  std::filesystem::create_directory(dir.path() / "out");
  // flock ties its lock to this open of the folder, so the run, which opens the folder for itself,
  // meets a conflict even from the same process.
  const int fd = ::open((dir.path() / "out").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  auto r = dir.RunArgs({"in.dat", "-o", "out"});
  EXPECT_EQ(r.status, kExitNotStarted);
  EXPECT_EQ(r.errors,
            "etcross: out: another run is writing its outputs in this "
            "folder\n");
  EXPECT_FALSE(dir.Exists("out/DAILY"));
  ::close(fd);
  // Closing the only descriptor released the lock, so the same command must now succeed.
  r = dir.RunArgs({"in.dat", "-o", "out"});
  EXPECT_EQ(r.status, kExitNormal) << r.errors;
  EXPECT_TRUE(dir.Exists("out/DAILY"));
}

TEST(FileSafetyTest, DiagnosticsAreOneEscapedLine) {
  ScratchFolder dir;
  // The two control characters are added one by one: a NUL inside the literal would end the text
  // there, and \x1b followed by 96 in one literal would be read as a longer hex escape.
  dir.Write("in.dat", std::string(kHeader) + "2001 7 15 1" + '\0' + '\x1b' +
                          "96 33 14 1.2 29 3 5 70 20\n");
  const auto r = dir.RunArgs({"in.dat", "rep.txt"});
  EXPECT_EQ(r.status, kExitDataStopped);
  // Comparing the whole text also shows that the message is a single line, with both control
  // characters spelled out.
  EXPECT_EQ(r.errors,
            "etcross: in.dat:3: cannot read DOY of daily record 1 from "
            "'1\\0\\x1b96'\n");
}

TEST(FileSafetyTest, LinesBeyondTheLimitAreNotHeld) {
  // The rows place the excess before, inside and after the values. It stops the run where a value
  // or the title is still wanted, but a remark after a complete record may be of any length here.
  struct Case {
    const char* name;
    std::string input;
    int status;
    const char* message;
  } cases[] = {
      {"a value longer than any number",
       std::string(kHeader) + "2001 7 15 196 " + std::string(200000, '3') +
           "\n",
       kExitDataStopped,
       "in.dat:3: cannot read TMAX of daily record 1: the line is longer "
       "than 65536 bytes"},
      {"a record after a long run of blanks",
       std::string(kHeader) + std::string(100000, ' ') + kDay, kExitDataStopped,
       "the line is longer than 65536 bytes"},
      {"a complete record followed by a long remark",
       std::string(kHeader) +
           "2001 7 15 196 33.0 14.0 1.20 29.0 3.0 5.0 70 "
           "20 " +
           std::string(200000, 'x') + "\n",
       kExitNormal, ""},
      {"a title quote never closed over long lines",
       "'" + std::string(100000, 't') + "\n" + std::string(100000, 't') + "\n",
       kExitDataStopped, "cannot read the station title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    dir.Write("in.dat", c.input);
    const auto r = dir.RunArgs({"in.dat", "rep.txt"});
    EXPECT_EQ(r.status, c.status) << r.errors;
    // The empty message of the normal row is found in any text, so that row is judged by its
    // status alone.
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
  }
}

}  // namespace
}  // namespace etcross
