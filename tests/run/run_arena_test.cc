// The run's arena: a station run with its tables, day ring and output
// buffers in one huge page writes what a run without it writes, and gives
// it back. The arena is one per process at a time, so these tests are a
// program of their own.
#include "platform/run_arena.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bench/station_generator.h"
#include "run/run_options.h"
#include "tests/run/run_fixture.h"

namespace etcross {
namespace {

constexpr const char* kOutputs[] = {
    "report.txt",        "DAILY",      "ELEMENTS",        "SOLAR",
    "ETrsETos",          "KM82ETos",   "NEGDATA",         "daily.csv",
    "comparison.csv",    "totals.csv", "report.html",     "checks.csv",
    "annual_totals.csv", "site.csv",   "datapackage.json"};

struct Outputs {
  int status = 0;
  std::string errors;
  std::string files[std::size(kOutputs)];
};

// An arena of two huge pages (a run with --csv or --html) holds twice one
// page's pieces, and no more. In a child process, whose arena is its own.
TEST(RunArenaTest, TwoHugePagesHoldTwiceAsMuch) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!SetUpRunArena(2)) ::_exit(77);
    // More than one huge page in one piece, written through.
    char* big = static_cast<char*>(TakeFromRunArena(kRunArenaBytes + 4096));
    if (big == nullptr) ::_exit(1);
    std::memset(big, 1, kRunArenaBytes + 4096);
    if (!InRunArena(big + kRunArenaBytes + 4095)) ::_exit(2);
    const std::size_t left = 2 * kRunArenaBytes - RunArenaUsed();
    if (left != kRunArenaBytes - 4096) ::_exit(3);
    if (TakeFromRunArena(left + 1) != nullptr) ::_exit(4);
    char* rest = static_cast<char*>(TakeFromRunArena(left));
    if (rest != big + kRunArenaBytes + 4096) ::_exit(5);
    if (InRunArena(rest + left)) ::_exit(6);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77)
    GTEST_SKIP() << "no transparent huge pages here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Eight years: each daily file is longer than an arena buffer (128 KiB), so
// every buffer is written out more than once.
Outputs RunEightYears(WriterThread writer, bool arena) {
  testing::ScratchFolder dir;
  dir.Write("station.dat", bench::MakeStation(2001, 8));
  RunOptions options;
  options.input = "station.dat";
  options.report = "report.txt";
  options.csv = options.html = options.check = true;
  options.writer_thread = writer;
  options.run_arena = arena;
  const testing::RunResult r = dir.RunOptionsDirect(options);
  Outputs out;
  out.status = r.status;
  out.errors = r.errors;
  for (std::size_t k = 0; k < std::size(kOutputs); ++k) {
    out.files[k] = dir.Read(kOutputs[k]);
  }
  return out;
}

TEST(RunArenaTest, RunsWithItWriteWhatRunsWithoutItWrite) {
  const Outputs plain = RunEightYears(WriterThread::kNever, false);
  const Outputs threaded = RunEightYears(WriterThread::kAlways, false);
  ASSERT_EQ(RunArenaUsed(), 0U);
  const Outputs in_arena = RunEightYears(WriterThread::kAlways, true);
  const std::size_t used = RunArenaUsed();
  // The run gave its arena back.
  EXPECT_EQ(TakeFromRunArena(1), nullptr);
  // A second run sets up an arena of its own.
  const Outputs after = RunEightYears(WriterThread::kNever, true);
  EXPECT_EQ(TakeFromRunArena(1), nullptr);
  if (used > 0) {
    // Eight outputs' buffers of 128 KiB (the other four have buffers of
    // their own, leaving room for the rest), the ring (120 KiB) and the
    // chart's days (40 bytes each) found room in the two huge pages.
    EXPECT_GE(used, 8U * 128 * 1024 + 120 * 1024 + 2922 * 40);
    EXPECT_LE(used, 2 * kRunArenaBytes);
    EXPECT_GT(RunArenaUsed(), 0U);
  }
  ASSERT_EQ(plain.status, 0) << plain.errors;
  for (std::size_t k = 1; k < 6; ++k) {  // the daily files
    EXPECT_GT(plain.files[k].size(), 128U * 1024) << kOutputs[k];
  }
  for (const Outputs* run : {&threaded, &in_arena, &after}) {
    EXPECT_EQ(run->status, plain.status);
    EXPECT_EQ(run->errors, plain.errors);
    for (std::size_t k = 0; k < std::size(kOutputs); ++k) {
      SCOPED_TRACE(kOutputs[k]);
      EXPECT_EQ(run->files[k], plain.files[k]);
    }
  }
}

TEST(RunArenaTest, PiecesArePagesOfTheirOwnAndKeepWhatIsAskedFor) {
  if (!SetUpRunArena()) GTEST_SKIP() << "no transparent huge pages here";
  const std::size_t start = RunArenaUsed();
  char* a = static_cast<char*>(TakeFromRunArena(1));
  char* b = static_cast<char*>(TakeFromRunArena(4097));
  char* c = static_cast<char*>(TakeFromRunArena(4096));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 4096, 0U);
  EXPECT_EQ(b, a + 4096);      // one byte takes a page
  EXPECT_EQ(c, b + 2 * 4096);  // a page and a byte take two
  EXPECT_EQ(RunArenaUsed(), start + 4 * 4096);
  EXPECT_TRUE(InRunArena(a) && InRunArena(c + 4095));
  int on_stack = 0;
  EXPECT_FALSE(InRunArena(&on_stack));
  // Room left: all of it can be taken, but not while keeping a byte.
  const std::size_t left = kRunArenaBytes - RunArenaUsed();
  EXPECT_EQ(TakeFromRunArena(left, 1), nullptr);
  EXPECT_EQ(TakeFromRunArena(left + 1), nullptr);
  char* rest = static_cast<char*>(TakeFromRunArena(left));
  ASSERT_NE(rest, nullptr);
  char* const base = a - start;
  EXPECT_EQ(rest + left, base + kRunArenaBytes);
  EXPECT_EQ(TakeFromRunArena(1), nullptr);
  ReleaseRunArena();
  EXPECT_FALSE(InRunArena(a));
}

}  // namespace
}  // namespace etcross
