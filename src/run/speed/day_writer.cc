#include "run/speed/day_writer.h"

#include <sched.h>

#include <algorithm>
#include <bit>
#include <new>
#include <stdexcept>
#include <system_error>

namespace etcross {

DayWriter::DayWriter(std::vector<DaySink*> sinks) : sinks_(std::move(sinks)) {
  for (DaySink* sink : sinks_) {
    unsigned makers = 0;
    if (sink->MakesAhead()) {
      for (int maker = 0; maker < kDayMakers; ++maker) {
        makers |= 1U << stream_list_.size();
        stream_list_.push_back({sink, maker});
      }
    }
    after_.at(stream_list_.size()) = makers;
    stream_list_.push_back({sink, -1});
  }
  if (stream_list_.size() > static_cast<std::size_t>(kMaxStreams)) {
    throw std::length_error("too many day sinks");
  }
  streams_ = static_cast<int>(stream_list_.size());
}

void DayWriter::WriteStream(std::size_t s, std::int64_t block,
                            std::span<const DayOutputs> days) {
  const Stream& stream = stream_list_[s];
  const auto place = static_cast<int>(block % kBlocks);
  if (stream.maker < 0) {
    stream.sink->Write(place, days);
  } else if (block % kDayMakers == stream.maker) {
    stream.sink->Make(stream.maker, place, days);
  }
}

void DayWriter::CloseSinks() {
  for (DaySink* sink : sinks_) sink->Close();
}

DayWriter::~DayWriter() {
  try {
    Finish();
  } catch (...) {
    // Unwinding already: what the writer met is lost with the run.
  }
}

bool DayWriter::StartThread() {
  if (threaded_) return true;
  if (!ring_) {
    const std::size_t bytes = Slot(kBlocks, 0) * sizeof(DayOutputs);
    ring_memory_ = PrefaultedBuffer::InArenaOr(bytes, 0, bytes);
    ring_ = reinterpret_cast<unsigned char*>(ring_memory_->data());
  }
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    return FailedToStart();
  }
  threaded_ = true;
  block_ = 0;
  count_ = 0;
  return true;
}

bool DayWriter::FailedToStart() {
  // No thread (a process limit, say): the days are written at once, from
  // the one slot.
  ring_ = nullptr;
  ring_memory_.reset();
  return false;
}

void DayWriter::Notify() {
  // Taken and left, so that a thread between its test of the counts and
  // its wait is waiting by the time of the notification.
  { const std::lock_guard lock(mutex_); }
  changed_.notify_all();
}

std::int64_t DayWriter::Written() const {
  std::int64_t written = handed_.load(std::memory_order_acquire);
  for (int s = 0; s < streams_; ++s) {
    written = std::min(written, next_[static_cast<std::size_t>(s)].load(
                                    std::memory_order_acquire));
  }
  return written;
}

bool DayWriter::Ready(std::size_t s, std::int64_t handed) const {
  const std::int64_t block = next_[s].load(std::memory_order_acquire);
  if (block >= handed) return false;
  for (unsigned waits = after_[s]; waits != 0; waits &= waits - 1) {
    const auto other = static_cast<std::size_t>(std::countr_zero(waits));
    if (next_[other].load(std::memory_order_acquire) <= block) return false;
  }
  return true;
}

bool DayWriter::Claimable() const {
  const std::int64_t handed = handed_.load(std::memory_order_acquire);
  for (int s = 0; s < streams_; ++s) {
    const auto k = static_cast<std::size_t>(s);
    if (!busy_[k].load(std::memory_order_acquire) && Ready(k, handed)) {
      return true;
    }
  }
  return false;
}

bool DayWriter::WriteSomeBlock() {
  // The stream furthest behind first: its block is the next to free.
  const std::int64_t handed = handed_.load(std::memory_order_acquire);
  int stream = -1;
  std::int64_t block = handed;
  for (int s = 0; s < streams_; ++s) {
    const auto k = static_cast<std::size_t>(s);
    const std::int64_t b = next_[k].load(std::memory_order_acquire);
    if (b < block && !busy_[k].load(std::memory_order_relaxed) &&
        Ready(k, handed)) {
      stream = s;
      block = b;
    }
  }
  if (stream < 0) return false;
  const auto k = static_cast<std::size_t>(stream);
  if (busy_[k].exchange(true, std::memory_order_acquire)) {
    return true;  // the other thread took it meanwhile: look again
  }
  // The other thread may have written it between the look and the taking
  // (the streams it waits for only move on).
  block = next_[k].load(std::memory_order_acquire);
  if (Ready(k, handed)) {
    const auto slot = static_cast<int>(block % kBlocks);
    const int n = days_in_[static_cast<std::size_t>(slot)];
    if (!failed_.load(std::memory_order_relaxed)) {
      try {
        WriteStream(static_cast<std::size_t>(stream), block,
                    {std::launder(reinterpret_cast<const DayOutputs*>(
                         ring_ + Slot(slot, 0) * sizeof(DayOutputs))),
                     static_cast<std::size_t>(n)});
      } catch (...) {
        const std::lock_guard lock(mutex_);
        if (!error_) error_ = std::current_exception();  // thrown by Finish
        failed_.store(true, std::memory_order_relaxed);
      }
    }
    next_[k].store(block + 1, std::memory_order_release);
  }
  busy_[k].store(false, std::memory_order_release);
  Notify();
  return true;
}

void DayWriter::HandOver() {
  days_in_[static_cast<std::size_t>(block_)] = count_;
  const std::int64_t handed = handed_.load(std::memory_order_relaxed) + 1;
  handed_.store(handed, std::memory_order_release);
  Notify();
  // The next block to fill must have been written by every stream: until
  // then the main thread writes blocks the writer is not writing, and
  // waits only when it is writing all that are left.
  while (handed - Written() >= kBlocks) {
    if (WriteSomeBlock()) continue;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this, handed] {
      return handed - Written() < kBlocks || Claimable();
    });
  }
  block_ = static_cast<int>(handed % kBlocks);
  count_ = 0;
}

void DayWriter::Run() {
  ring_memory_->ExtendAll();
  for (;;) {
    if (WriteSomeBlock()) continue;
    const auto finished = [this] {
      return done_.load(std::memory_order_acquire) &&
             Written() == handed_.load(std::memory_order_acquire);
    };
    if (finished()) break;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return Claimable() || finished(); });
  }
  if (!failed_.load(std::memory_order_relaxed)) {
    try {
      CloseSinks();
    } catch (...) {
      const std::lock_guard lock(mutex_);
      if (!error_) error_ = std::current_exception();
      failed_.store(true, std::memory_order_relaxed);
    }
  }
}

void DayWriter::EndOfDays() {
  if (ended_) return;
  ended_ = true;
  if (!threaded_) {
    CloseSinks();
    return;
  }
  if (count_ > 0) HandOver();
  done_.store(true, std::memory_order_release);
  Notify();
}

void DayWriter::HelpUntilWritten() {
  while (Written() < handed_.load(std::memory_order_acquire)) {
    if (WriteSomeBlock()) continue;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] {
      return Written() == handed_.load(std::memory_order_acquire) ||
             Claimable();
    });
  }
}

void DayWriter::WaitUntilWritten() {
  if (!threaded_) return;
  HelpUntilWritten();
}

void DayWriter::Finish() {
  EndOfDays();
  if (!threaded_) return;
  HelpUntilWritten();
  thread_.join();
  threaded_ = false;
  block_ = 0;
  count_ = 0;
  if (error_) {
    std::exception_ptr error = error_;
    error_ = nullptr;
    std::rethrow_exception(error);
  }
}

bool WriterThreadPays(std::int64_t input_bytes) {
  // About ten years of daily records: below that the thread costs about
  // what it saves.
  constexpr std::int64_t kLongRecord = 256 * 1024;
  if (input_bytes < kLongRecord) return false;
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (::sched_getaffinity(0, sizeof cpus, &cpus) != 0) return false;
  return CPU_COUNT(&cpus) >= 2;
}

}  // namespace etcross
