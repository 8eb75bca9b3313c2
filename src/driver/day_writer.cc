#include "driver/day_writer.h"

#include <sched.h>

#include <algorithm>
#include <bit>
#include <new>

#include "common/system_text.h"

namespace etcross {

DayWriter::~DayWriter() {
  try {
    Finish();
  } catch (...) {
    // Unwinding already: what the writer met is lost with the run.
  }
}

namespace {

// Whether the machine has an idle processor this process may use: fewer
// tasks runnable than such processors. allowed receives them.
bool IdleProcessorAllowed(cpu_set_t* allowed) {
  CPU_ZERO(allowed);
  if (::sched_getaffinity(0, sizeof *allowed, allowed) != 0) return false;
  char text[128];
  const int runnable = RunnableTasks(ReadSystemText("/proc/loadavg", text));
  return runnable >= 1 && runnable < CPU_COUNT(allowed);
}

}  // namespace

int RunnableTasks(std::string_view loadavg) {
  std::size_t at = 0;
  for (int field = 0; field < 3; ++field) {
    at = loadavg.find(' ', at);
    if (at == std::string_view::npos) return -1;
    ++at;
  }
  int tasks = 0;
  int digits = 0;
  for (; at < loadavg.size() && loadavg[at] >= '0' && loadavg[at] <= '9';
       ++at) {
    if (tasks > 1000000) return -1;
    tasks = tasks * 10 + (loadavg[at] - '0');
    ++digits;
  }
  if (digits == 0 || at == loadavg.size() || loadavg[at] != '/') return -1;
  return tasks;
}

void* DayWriter::ThreadMain(void* writer) {
  auto* self = static_cast<DayWriter*>(writer);
  if (self->takes_back_processors_) {
    ::pthread_setaffinity_np(::pthread_self(), sizeof self->processors_,
                             &self->processors_);
  }
  self->Run();
  return nullptr;
}

bool DayWriter::StartThread(Placement placement) {
  if (threaded_) return true;
  if (!ring_) {
    const std::size_t bytes = Slot(kBlocks, 0) * sizeof(DayOutputs);
    ring_memory_ = PrefaultedBuffer::InArenaOr(bytes, 0, bytes);
    ring_ = reinterpret_cast<unsigned char*>(ring_memory_->data());
  }
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0) return FailedToStart();
  takes_back_processors_ = false;
  const int caller = ::sched_getcpu();
  bool away = false;
  switch (placement) {
    case Placement::kAwayWhenIdle:
      away = IdleProcessorAllowed(&processors_);
      break;
    case Placement::kAway:
      CPU_ZERO(&processors_);
      away = ::sched_getaffinity(0, sizeof processors_, &processors_) == 0;
      break;
  }
  if (away && caller >= 0 && caller < CPU_SETSIZE &&
      CPU_ISSET(caller, &processors_) && CPU_COUNT(&processors_) >= 2) {
    cpu_set_t others = processors_;
    CPU_CLR(caller, &others);
    takes_back_processors_ =
        ::pthread_attr_setaffinity_np(&attributes, sizeof others, &others) ==
        0;
  }
  int failed = ::pthread_create(&thread_, &attributes, &ThreadMain, this);
  ::pthread_attr_destroy(&attributes);
  if (failed != 0 && takes_back_processors_) {
    // Not where it was asked to start: started where the system puts it.
    takes_back_processors_ = false;
    failed = ::pthread_create(&thread_, nullptr, &ThreadMain, this);
  }
  if (failed != 0) return FailedToStart();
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
    written = std::min(
        written, next_[static_cast<std::size_t>(s)].load(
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
        write_(stream, block,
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
  bool idle_work = static_cast<bool>(idle_);
  for (;;) {
    if (WriteSomeBlock()) continue;
    const auto finished = [this] {
      return done_.load(std::memory_order_acquire) &&
             Written() == handed_.load(std::memory_order_acquire);
    };
    if (finished()) break;
    if (idle_work) {
      idle_work = idle_();
      continue;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return Claimable() || finished(); });
  }
  if (!failed_.load(std::memory_order_relaxed)) {
    try {
      close_();
    } catch (...) {
      const std::lock_guard lock(mutex_);
      if (!error_) error_ = std::current_exception();
      failed_.store(true, std::memory_order_relaxed);
    }
  }
  // Until done, or until the main thread waits for this one.
  while (idle_work && !joining_.load(std::memory_order_relaxed)) {
    idle_work = idle_();
  }
}

void DayWriter::EndOfDays() {
  if (ended_) return;
  ended_ = true;
  if (!threaded_) {
    close_();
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
  joining_ = true;
  ::pthread_join(thread_, nullptr);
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
