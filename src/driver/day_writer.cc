#include "driver/day_writer.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <new>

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
  const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[128];
  const ssize_t n = ::read(fd, text, sizeof text);
  ::close(fd);
  if (n <= 0) return false;
  const int runnable =
      RunnableTasks(std::string_view(text, static_cast<std::size_t>(n)));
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
    if (void* piece = TakeFromRunArena(bytes)) {
      ring_memory_ = std::make_unique<PrefaultedBuffer>(
          static_cast<char*>(piece), bytes);
    } else {
      ring_memory_ = std::make_unique<PrefaultedBuffer>(bytes);
    }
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
  const int failed = ::pthread_create(&thread_, &attributes, &ThreadMain, this);
  ::pthread_attr_destroy(&attributes);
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
  if (!threaded_) {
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
  if (!threaded_) return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return written_ == handed_; });
}

void DayWriter::Finish() {
  EndOfDays();
  if (!threaded_) return;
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
