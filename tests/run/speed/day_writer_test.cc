// The writer thread: the days written in order, by either thread.
#include "run/speed/day_writer.h"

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

// A sink that keeps the days it was given, and who wrote them.
class RecordingSink : public DaySink {
 public:
  void Write(int, std::span<const DayOutputs> days) override {
    if (in_use_.exchange(true)) overlapped = true;
    if (slow) std::this_thread::sleep_for(std::chrono::microseconds(300));
    if (std::this_thread::get_id() == main_thread) {
      ++blocks_by_main;
    } else {
      ++blocks_by_writer;
      writer_wrote.store(true);
      // A slow writer: the main thread's ring fills.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (const DayOutputs& day : days) written.push_back(day.day.DOY);
    in_use_.store(false);
  }
  void Close() override { ++closes; }

  std::thread::id main_thread = std::this_thread::get_id();
  bool slow = false;
  std::vector<std::int32_t> written;  // the days, in the order written
  std::atomic<bool> writer_wrote{false};
  bool overlapped = false;
  int blocks_by_main = 0;
  int blocks_by_writer = 0;
  int closes = 0;

 private:
  std::atomic<bool> in_use_{false};
};

// A sink that makes its text ahead: what Make kept at a place must be
// what Write is given there.
class MakingSink final : public RecordingSink {
 public:
  bool MakesAhead() const override { return true; }
  void Make(int maker, int place, std::span<const DayOutputs> days) override {
    if (making_[static_cast<std::size_t>(maker)].exchange(true)) {
      overlapped_maker = true;
    }
    // Slow: a write that did not wait would find the place not yet made.
    if (slow_make) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<std::int32_t>& made = made_[static_cast<std::size_t>(place)];
    made.clear();
    for (const DayOutputs& day : days) made.push_back(day.day.DOY);
    ++makes;
    making_[static_cast<std::size_t>(maker)].store(false);
  }
  void Write(int place, std::span<const DayOutputs> days) override {
    const std::vector<std::int32_t>& made =
        made_[static_cast<std::size_t>(place)];
    bool same = made.size() == days.size();
    for (std::size_t k = 0; same && k < days.size(); ++k) {
      same = made[k] == days[k].day.DOY;
    }
    if (!same) made_before_written = false;
    RecordingSink::Write(place, days);
  }

  bool slow_make = false;
  bool made_before_written = true;
  bool overlapped_maker = false;
  std::atomic<int> makes{0};

 private:
  std::array<std::vector<std::int32_t>, kDayPlaces> made_;
  std::array<std::atomic<bool>, kDayMakers> making_{};
};

// The writer thread writes the days handed over, in order, and closes
// the sink after the last.
TEST(DayWriterTest, TheThreadWritesTheDaysInOrderAndCloses) {
  RecordingSink sink;
  {
    DayWriter writer({&sink});
    ASSERT_TRUE(writer.StartThread());
    for (std::int32_t doy = 1; doy <= 1000; ++doy) {
      writer.Next().day.DOY = doy;
      writer.Commit();
      // After the first block, the writer writes it: the main thread, its
      // ring not full, leaves it to the writer.
      if (doy == 128) WaitFor(sink.writer_wrote);
    }
    writer.Finish();
  }
  EXPECT_TRUE(sink.writer_wrote.load());
  ASSERT_EQ(sink.written.size(), 1000U);
  for (std::size_t k = 0; k < sink.written.size(); ++k) {
    ASSERT_EQ(sink.written[k], static_cast<std::int32_t>(k + 1));
  }
  EXPECT_EQ(sink.closes, 1);
}

// Both threads write: while the writer is slow, the main thread, its ring
// full, writes blocks of the sinks the writer is not writing. Each sink
// still gets every day, in order, from one thread at a time; a sink that
// makes its text ahead writes each block only after it was made, by two
// makers that each make one block at a time.
TEST(DayWriterTest, BothThreadsWriteEachSinkInOrderOneAtATime) {
  constexpr std::int32_t kDays = 5000;
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "with the writer thread" : "at once");
    std::array<RecordingSink, 4> plain;
    plain[2].slow = true;
    MakingSink making;
    making.slow_make = threaded;
    {
      DayWriter writer({&plain[0], &plain[1], &making, &plain[2], &plain[3]});
      if (threaded) {
        ASSERT_TRUE(writer.StartThread());
      }
      for (std::int32_t doy = 1; doy <= kDays; ++doy) {
        writer.Next().day.DOY = doy;
        writer.Commit();
        // The writer under way before the main thread runs ahead (a
        // thread can take milliseconds to start on a loaded machine).
        if (threaded && doy == 128) {
          for (int k = 0;
               k < 1000 && !plain[0].writer_wrote.load() &&
               !plain[1].writer_wrote.load() && !making.writer_wrote.load();
               ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }
      }
      writer.Finish();
    }
    EXPECT_TRUE(making.made_before_written);
    EXPECT_FALSE(making.overlapped_maker);
    EXPECT_GT(making.makes.load(), 0);
    int by_main = 0;
    int by_writer = 0;
    std::vector<const RecordingSink*> sinks = {&making};
    for (const RecordingSink& sink : plain) sinks.push_back(&sink);
    for (const RecordingSink* sink : sinks) {
      EXPECT_FALSE(sink->overlapped);
      EXPECT_EQ(sink->closes, 1);
      ASSERT_EQ(sink->written.size(), static_cast<std::size_t>(kDays));
      for (std::size_t k = 0; k < sink->written.size(); ++k) {
        ASSERT_EQ(sink->written[k], static_cast<std::int32_t>(k + 1));
      }
      by_main += sink->blocks_by_main;
      by_writer += sink->blocks_by_writer;
    }
    if (threaded) {
      EXPECT_GT(by_main, 0);
      EXPECT_GT(by_writer, 0);
    } else {
      EXPECT_EQ(by_main, 5 * kDays);  // a day at a time
    }
  }
}

}  // namespace
}  // namespace etcross
