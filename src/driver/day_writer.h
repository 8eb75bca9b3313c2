// Writes the daily lines of the all-years pass, on a thread of its own
// when that pays.
//
// Formatting a day's five fixed-column lines (and, with --csv and --html,
// its row and chart point) costs more than reading and computing it. On a
// long record, with a second processor free, a writer thread formats and
// writes while the main thread reads and computes the following days: the
// days go over in blocks of a fixed ring, in order, and every file the
// writer touches is its own (the main thread writes the report and the
// log of negative values; the writer also runs each day's data checks).
// The bytes written are the same either way.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "common/prefaulted_allocator.h"
#include "reports/daily_files.h"

namespace etcross {

class DayWriter {
 public:
  using Write = std::function<void(const DayOutputs&)>;
  using Close = std::function<void()>;
  // A piece of work that may wait; false when none is left.
  using Idle = std::function<bool()>;

  // write writes one day; close, after the last day, ends the writer's
  // files (on the writer thread when there is one). idle is called on the
  // writer thread whenever it has no day to write, and after close until
  // it returns false or Finish() waits for the thread; without a thread it
  // is never called.
  DayWriter(Write write, Close close, Idle idle = {})
      : write_(std::move(write)),
        close_(std::move(close)),
        idle_(std::move(idle)) {}
  DayWriter(const DayWriter&) = delete;
  DayWriter& operator=(const DayWriter&) = delete;
  // Stops the writer thread, if any, after the days handed over.
  ~DayWriter();

  // Writes on a thread of its own from now on. False (the days are then
  // written at once, as before) when no thread could be started.
  bool StartThread();

  // Where the next day goes; Commit() hands it over.
  DayOutputs& Next() {
    if (ring_ == nullptr) return single_;
    // A slot's day is made as it is filled: made all at once with the ring,
    // every page of it was touched by the main thread, a fault each,
    // before the writer could make them present.
    return *new (ring_ + Slot(block_, count_) * sizeof(DayOutputs))
        DayOutputs;
  }
  void Commit() {
    if (!thread_.joinable()) {
      write_(single_);
      return;
    }
    if (++count_ == kDaysPerBlock) HandOver();
  }
  // No more days: the writer writes what it has, then closes; the main
  // thread goes on meanwhile.
  void EndOfDays();
  // After EndOfDays: returns once every day handed over is written (the
  // writer may still be closing its files). What the writer shares with
  // the main thread's later work is then free.
  void WaitUntilWritten();
  // Every day handed over is written and the writer's files are closed when
  // this returns; an exception the writer met is thrown here. Days after it
  // are written at once.
  void Finish();

 private:
  // Four blocks of 128 days (108 KiB): one filled while the others are
  // written. Smaller blocks cost more hand-overs than they save. With two
  // blocks the main thread waited for a writer that had slowed for a
  // moment (woken late: on a virtual machine a sleeping processor can take
  // tens of microseconds to wake), 5 to 7 % of a 25-year station's time;
  // more than four only cost memory (measured).
  static constexpr int kBlocks = 4;
  static constexpr int kDaysPerBlock = 128;

  void HandOver();
  void Run();

  Write write_;
  Close close_;
  Idle idle_;
  bool ended_ = false;  // EndOfDays() was called
  static constexpr std::size_t Slot(int block, int day) {
    return static_cast<std::size_t>(block) * kDaysPerBlock +
           static_cast<std::size_t>(day);
  }
  DayOutputs single_;  // the day, when written at once
  // The blocks' memory, mapped with the thread, a day's room after the
  // other. Its pages are made present by the writer while the main thread
  // fills the first block.
  std::unique_ptr<PrefaultedBuffer> ring_memory_;
  unsigned char* ring_ = nullptr;
  int block_ = 0;  // the block being filled
  int count_ = 0;  // days in it

  // Shared with the writer thread, under mutex_.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::array<int, kBlocks> days_in_{};  // days in each handed-over block
  std::int64_t handed_ = 0;             // blocks handed over
  std::int64_t written_ = 0;            // blocks written
  bool done_ = false;                   // no more blocks will come
  std::exception_ptr error_;            // what stopped the writer
  std::atomic<bool> joining_ = false;   // Finish() waits for the thread

  std::thread thread_;
};

// True when a writer thread pays for an input of this many bytes: a long
// record, and a second processor this process may run on.
bool WriterThreadPays(std::int64_t input_bytes);

}  // namespace etcross
