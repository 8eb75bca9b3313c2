// Runs the sinks of the all-years pass's days, on a thread of its own when
// that pays.
//
// Formatting a day's five fixed-column lines (and, with --csv and --html,
// its row and chart point) costs more than reading and computing it. On a
// long record, with a second processor free, a writer thread formats and
// writes while the main thread reads and computes the following days: the
// days go over in blocks of a fixed ring, in order. Each sink is a stream,
// written in order by one thread at a time (a sink that makes its text
// ahead is kDayMakers streams making every other block, and a stream that
// writes each block once both made it): the writer takes a block of one
// stream after the other, and the main thread, when the ring is full,
// takes blocks of the streams the writer is not writing instead of
// waiting. Either thread may thus write a stream's block; the bytes
// written are the same either way. (The main thread alone writes the
// report and the log of negative values.)
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <thread>
#include <vector>

#include "outputs/daily_files.h"
#include "outputs/day_outlet.h"
#include "outputs/day_sink.h"
#include "platform/prefaulted_allocator.h"

namespace etcross {

class DayWriter final : public DayOutlet {
 public:
  // The most streams the sinks make.
  static constexpr int kMaxStreams = 12;
  // Four blocks of 128 days (120 KiB): one filled while the others are
  // written. Smaller blocks cost more hand-overs than they save. With two
  // blocks the main thread waited for a writer that had slowed for a
  // moment (woken late: on a virtual machine a sleeping processor can take
  // tens of microseconds to wake), 5 to 7 % of a 25-year station's time;
  // more than four only cost memory (measured).
  static constexpr int kBlocks = kDayPlaces;
  static constexpr int kDaysPerBlock = 128;
  // The sinks, each day's outputs written to them in this order; each is
  // closed, in this order, after the last day (on the writer thread when
  // there is one).
  explicit DayWriter(std::vector<DaySink*> sinks);
  DayWriter(const DayWriter&) = delete;
  DayWriter& operator=(const DayWriter&) = delete;
  // Stops the writer thread, if any, after the days handed over.
  ~DayWriter() override;

  // Writes on a thread of its own from now on. False (the days are then
  // written at once, as before) when no thread could be started.
  bool StartThread();

  // Where the next day goes; Commit() hands it over.
  DayOutputs& Next() override {
    if (ring_ == nullptr) return single_;
    // A slot's day is made as it is filled: made all at once with the ring,
    // every page of it was touched by the main thread, a fault each,
    // before the writer could make them present.
    return *new (ring_ + Slot(block_, count_) * sizeof(DayOutputs)) DayOutputs;
  }
  void Commit() override {
    if (!threaded_) {
      for (int s = 0; s < streams_; ++s) {
        WriteStream(static_cast<std::size_t>(s), days_at_once_, {&single_, 1});
      }
      ++days_at_once_;
      return;
    }
    if (++count_ == kDaysPerBlock) HandOver();
  }
  // No more days: the writer writes what it has, then closes; the main
  // thread goes on meanwhile.
  void EndOfDays() override;
  // After EndOfDays: returns once every day handed over is written (the
  // writer may still be closing its files), writing blocks meanwhile. What
  // the writer shares with the main thread's later work is then free.
  void WaitUntilWritten() override;
  // Every day handed over is written and the writer's files are closed when
  // this returns; an exception met in writing is thrown here. Days after
  // it are written at once.
  void Finish() override;

 private:
  // Writes, or makes, stream s's block `block` of days (without a thread
  // a block is a day).
  void WriteStream(std::size_t s, std::int64_t block,
                   std::span<const DayOutputs> days);
  void CloseSinks();
  void HandOver();
  void Run();
  bool FailedToStart();
  // Writes the oldest block of a stream no thread is writing; false when
  // there is none.
  bool WriteSomeBlock();
  // Blocks every stream has written.
  std::int64_t Written() const;
  // Whether a stream has a block handed over that no thread is writing.
  bool Claimable() const;
  // Whether stream s's next block, below handed, is one the streams it
  // waits for have written.
  bool Ready(std::size_t s, std::int64_t handed) const;
  // Writes blocks, or waits for the writer, until every stream has
  // written every block handed over.
  void HelpUntilWritten();
  // Wakes a thread waiting for a change of the counts below.
  void Notify();

  std::vector<DaySink*> sinks_;
  // A sink's writing, or one of its makers (maker >= 0), each block.
  struct Stream {
    DaySink* sink;
    int maker;
  };
  std::vector<Stream> stream_list_;
  int streams_ = 0;
  bool ended_ = false;  // EndOfDays() was called
  static constexpr std::size_t Slot(int block, int day) {
    return static_cast<std::size_t>(block) * kDaysPerBlock +
           static_cast<std::size_t>(day);
  }
  DayOutputs single_;              // the day, when written at once
  std::int64_t days_at_once_ = 0;  // days written so
  // The streams (1 << s for stream s) that must have written a block
  // before each stream takes it.
  std::array<unsigned, kMaxStreams> after_{};
  // The blocks' memory, mapped with the thread, a day's room after the
  // other. Its pages are made present by the writer while the main thread
  // fills the first block.
  std::unique_ptr<PrefaultedBuffer> ring_memory_;
  unsigned char* ring_ = nullptr;
  int block_ = 0;  // the block being filled
  int count_ = 0;  // days in it

  // Shared by the two threads. A block's days are set before handed_
  // counts it; a stream's block is read before next_ moves past it, and
  // its slot is filled again only once every stream has moved past it.
  std::array<int, kBlocks> days_in_{};    // days in each handed-over block
  std::atomic<std::int64_t> handed_ = 0;  // blocks handed over
  // Each stream's next block to write, and whether a thread is writing it.
  std::array<std::atomic<std::int64_t>, kMaxStreams> next_{};
  std::array<std::atomic<bool>, kMaxStreams> busy_{};
  std::atomic<bool> done_ = false;    // no more blocks will come
  std::atomic<bool> failed_ = false;  // error_ is set
  // For waiting until a count changes; error_ is under it.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::exception_ptr error_;  // what stopped the writing

  std::thread thread_;
  bool threaded_ = false;  // thread_ runs and is to be joined
};

// True when a writer thread pays for an input of this many bytes: a long
// record, and a second processor this process may run on.
bool WriterThreadPays(std::int64_t input_bytes);

}  // namespace etcross
