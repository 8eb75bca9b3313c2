// The writer thread: where it is started, and what it leaves of that.
#include "driver/day_writer.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <string>
#include <vector>

namespace etcross {
namespace {

TEST(RunnableTasksTest, TheFourthFieldOfTheLoadLine) {
  const struct {
    const char* text;
    int tasks;
  } cases[] = {
      {"0.08 0.03 0.01 2/183 4711\n", 2},
      {"12.50 11.02 9.75 17/2048 99999\n", 17},
      {"0.00 0.00 0.00 1/1 1", 1},
      {"0.00 0.00 0.00 0/95 12", 0},
      {"", -1},                       // nothing read
      {"0.08 0.03 0.01", -1},         // the field is missing
      {"0.08 0.03 0.01 ", -1},        // empty
      {"0.08 0.03 0.01 x/183 1", -1}, // not a number
      {"0.08 0.03 0.01 2", -1},       // cut before its slash
      {"0.08 0.03 0.01 2 183", -1},   // no slash
      {"0.08 0.03 0.01 99999999999/1 1", -1},  // beyond any machine
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RunnableTasks(c.text), c.tasks);
  }
}

std::vector<int> AllowedProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int k = 0; k < CPU_SETSIZE; ++k) {
    if (CPU_ISSET(k, &set)) cpus.push_back(k);
  }
  return cpus;
}

// Started away from the caller, the writer first runs on another processor
// but then writes with every processor the process may use: a writer left
// on the others would stay there for the run, beside whatever else the
// machine is running.
TEST(DayWriterTest, AThreadStartedAwayTakesBackEveryProcessor) {
  const std::vector<int> allowed = AllowedProcessors();
  if (allowed.size() < 2) GTEST_SKIP() << "one processor";
  std::vector<std::int32_t> written;
  std::vector<int> writer_processors;
  bool closed = false;
  {
    DayWriter writer(
        [&](const DayOutputs& day) {
          if (written.empty()) writer_processors = AllowedProcessors();
          written.push_back(day.day.DOY);
        },
        [&] { closed = true; });
    ASSERT_TRUE(writer.StartThread(DayWriter::Placement::kAway));
    for (std::int32_t doy = 1; doy <= 1000; ++doy) {
      writer.Next().day.DOY = doy;
      writer.Commit();
    }
    writer.Finish();
  }
  EXPECT_EQ(writer_processors, allowed);
  ASSERT_EQ(written.size(), 1000U);
  for (std::size_t k = 0; k < written.size(); ++k) {
    ASSERT_EQ(written[k], static_cast<std::int32_t>(k + 1));
  }
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace etcross
