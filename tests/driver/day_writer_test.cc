// The writer thread: the days written in order, by either thread.
#include "driver/day_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace etcross {
namespace {

// Waits, up to a minute, until flag is set.
void WaitFor(const std::atomic<bool>& flag) {
  for (int k = 0; k < 60000 && !flag.load(); ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The writer thread writes the days handed over, in order, and closes
// after the last.
TEST(DayWriterTest, TheThreadWritesTheDaysInOrderAndCloses) {
  const std::thread::id main_thread = std::this_thread::get_id();
  std::vector<std::int32_t> written;
  std::atomic<bool> writer_wrote{false};
  bool closed = false;
  {
    DayWriter writer(
        1,
        [&](int, std::int64_t, std::span<const DayOutputs> days) {
          if (std::this_thread::get_id() != main_thread &&
              !writer_wrote.load()) {
            writer_wrote.store(true);
          }
          for (const DayOutputs& day : days) written.push_back(day.day.DOY);
        },
        [&] { closed = true; });
    ASSERT_TRUE(writer.StartThread());
    for (std::int32_t doy = 1; doy <= 1000; ++doy) {
      writer.Next().day.DOY = doy;
      writer.Commit();
      // After the first block, the writer writes it: the main thread, its
      // ring not full, leaves it to the writer.
      if (doy == 128) WaitFor(writer_wrote);
    }
    writer.Finish();
  }
  EXPECT_TRUE(writer_wrote.load());
  ASSERT_EQ(written.size(), 1000U);
  for (std::size_t k = 0; k < written.size(); ++k) {
    ASSERT_EQ(written[k], static_cast<std::int32_t>(k + 1));
  }
  EXPECT_TRUE(closed);
}

// Both threads write: while the writer is slow, the main thread, its ring
// full, writes blocks of the streams the writer is not writing. Each
// stream still gets every day, in order, from one thread at a time, with
// the blocks' numbers; a stream that waits for two others writes a block
// only after both wrote it.
TEST(DayWriterTest, BothThreadsWriteEachStreamInOrderOneAtATime) {
  constexpr int kStreams = 6;
  constexpr int kWaiting = 5;  // waits for streams 2 and 4
  constexpr std::int32_t kDays = 5000;
  const std::thread::id main_thread = std::this_thread::get_id();
  struct StreamLog {
    std::vector<std::int32_t> days;
    std::atomic<std::int64_t> days_written{0};
    std::int64_t blocks = 0;  // the blocks' numbers so far
    bool blocks_in_order = true;
    bool waited = true;  // kWaiting: the others had written its blocks
    std::atomic<bool> in_use{false};
    bool overlapped = false;
    int blocks_by_main = 0;
    int blocks_by_writer = 0;
  };
  std::array<StreamLog, kStreams> logs;
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "with the writer thread" : "at once");
    for (StreamLog& log : logs) {
      log.days.clear();
      log.days_written = 0;
      log.blocks = 0;
      log.blocks_in_order = log.waited = true;
      log.blocks_by_main = log.blocks_by_writer = 0;
    }
    int closes = 0;
    std::atomic<bool> writer_wrote{false};
    {
      DayWriter writer(
          kStreams,
          [&](int stream, std::int64_t block,
              std::span<const DayOutputs> days) {
            StreamLog& log = logs[static_cast<std::size_t>(stream)];
            if (log.in_use.exchange(true)) log.overlapped = true;
            if (block != log.blocks++) log.blocks_in_order = false;
            // A slow stream waited for: the waiting one would run ahead.
            if (stream == 2) {
              std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
            if (stream == kWaiting) {
              const auto through =
                  log.days_written.load() + static_cast<std::int64_t>(days.size());
              if (logs[2].days_written.load() < through ||
                  logs[4].days_written.load() < through) {
                log.waited = false;
              }
            }
            if (std::this_thread::get_id() == main_thread) {
              ++log.blocks_by_main;
            } else {
              ++log.blocks_by_writer;
              writer_wrote.store(true);
              // A slow writer: the main thread's ring fills.
              std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            for (const DayOutputs& day : days) log.days.push_back(day.day.DOY);
            log.days_written += static_cast<std::int64_t>(days.size());
            log.in_use.store(false);
          },
          [&] { ++closes; });
      writer.After(kWaiting, 1U << 2 | 1U << 4);
      if (threaded) {
        ASSERT_TRUE(writer.StartThread());
      }
      for (std::int32_t doy = 1; doy <= kDays; ++doy) {
        writer.Next().day.DOY = doy;
        writer.Commit();
        // The writer under way before the main thread runs ahead (a
        // thread can take milliseconds to start on a loaded machine).
        if (threaded && doy == 128) WaitFor(writer_wrote);
      }
      writer.Finish();
    }
    EXPECT_EQ(closes, 1);
    int by_main = 0;
    int by_writer = 0;
    EXPECT_TRUE(logs[kWaiting].waited);
    for (const StreamLog& log : logs) {
      EXPECT_FALSE(log.overlapped);
      EXPECT_TRUE(log.blocks_in_order);
      ASSERT_EQ(log.days.size(), static_cast<std::size_t>(kDays));
      for (std::size_t k = 0; k < log.days.size(); ++k) {
        ASSERT_EQ(log.days[k], static_cast<std::int32_t>(k + 1));
      }
      by_main += log.blocks_by_main;
      by_writer += log.blocks_by_writer;
    }
    if (threaded) {
      EXPECT_GT(by_main, 0);
      EXPECT_GT(by_writer, 0);
    } else {
      EXPECT_EQ(by_main, kStreams * kDays);  // a day at a time
    }
  }
}

}  // namespace
}  // namespace etcross
