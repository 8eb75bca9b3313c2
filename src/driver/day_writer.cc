#include "driver/day_writer.h"

#include <sched.h>

#include <new>
#include <system_error>

namespace etcross {

DayWriter::~DayWriter() {
  try {
    Finish();
  } catch (...) {
    // Unwinding already: what the writer met is lost with the run.
  }
}

bool DayWriter::StartThread() {
  if (thread_.joinable()) return true;
  if (!ring_) {
    ring_memory_ = std::make_unique<PrefaultedBuffer>(
        Slot(kBlocks, 0) * sizeof(DayOutputs));
    ring_ = reinterpret_cast<unsigned char*>(ring_memory_->data());
  }
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // No thread (a process limit, say): the days are written at once,
    // from the one slot.
    ring_ = nullptr;
    ring_memory_.reset();
    return false;
  }
  block_ = 0;
  count_ = 0;
  return true;
}

void DayWriter::HandOver() {
  std::unique_lock lock(mutex_);
  days_in_[static_cast<std::size_t>(block_)] = count_;
  ++handed_;
  changed_.notify_all();
  // The next block to fill must have been written.
  changed_.wait(lock, [this] { return handed_ - written_ < kBlocks; });
  block_ = static_cast<int>(handed_ % kBlocks);
  count_ = 0;
}

void DayWriter::Run() {
  ring_memory_->ExtendAll();
  bool idle_work = static_cast<bool>(idle_);
  std::unique_lock lock(mutex_);
  for (;;) {
    while (idle_work && written_ == handed_ && !done_) {
      lock.unlock();
      idle_work = idle_();
      lock.lock();
    }
    changed_.wait(lock, [this] { return written_ < handed_ || done_; });
    if (written_ == handed_) {  // done, and nothing left
      lock.unlock();
      if (!error_) {
        try {
          close_();
        } catch (...) {
          error_ = std::current_exception();
        }
      }
      // Until done, or until the main thread waits for this one.
      while (idle_work && !joining_.load(std::memory_order_relaxed)) {
        idle_work = idle_();
      }
      return;
    }
    const auto block = static_cast<std::size_t>(written_ % kBlocks);
    const int n = days_in_[block];
    lock.unlock();
    if (!error_) {
      try {
        for (int k = 0; k < n; ++k) {
          write_(*std::launder(reinterpret_cast<const DayOutputs*>(
              ring_ + Slot(static_cast<int>(block), k) * sizeof(DayOutputs))));
        }
      } catch (...) {
        error_ = std::current_exception();  // read after the join
      }
    }
    lock.lock();
    ++written_;
    changed_.notify_all();
  }
}

void DayWriter::EndOfDays() {
  if (ended_) return;
  ended_ = true;
  if (!thread_.joinable()) {
    close_();
    return;
  }
  if (count_ > 0) HandOver();
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  changed_.notify_all();
}

void DayWriter::WaitUntilWritten() {
  if (!thread_.joinable()) return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return written_ == handed_; });
}

void DayWriter::Finish() {
  EndOfDays();
  if (!thread_.joinable()) return;
  joining_ = true;
  thread_.join();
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
