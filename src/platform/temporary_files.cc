#include "platform/temporary_files.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace etcross {
namespace {

// Fixed slots that a signal handler may read: a path, whether it is a
// folder, and whether the slot is in use. A run has at most a dozen outputs
// and a few created folders. Zero at load time (constinit): no start-up code
// touches the slots' pages until a path is stored.
constexpr int kSlots = 32;
struct Slot {
  std::atomic<bool> used{false};
  bool folder = false;
  char path[PATH_MAX] = {};
};
constinit Slot slots[kSlots];

constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};
// The interrupts the handler was installed for.
constinit sigset_t handled{};
constinit std::atomic<bool> keep_running{false};
constinit std::atomic<int> late_interrupt{0};

extern "C" void OnInterrupt(int sig) {
  if (keep_running.load()) {
    late_interrupt.store(sig);
    return;
  }
  for (Slot& slot : slots) {
    if (slot.used.load() && !slot.folder) ::unlink(slot.path);
  }
  // Folders were registered parent first.
  for (int k = kSlots - 1; k >= 0; --k) {
    if (slots[k].used.load() && slots[k].folder) ::rmdir(slots[k].path);
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

int Register(const std::string& path, bool folder) {
  if (path.size() >= PATH_MAX) return -1;
  for (int k = 0; k < kSlots; ++k) {
    Slot& slot = slots[k];
    if (slot.used.load()) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.folder = folder;
    slot.used.store(true);
    return k;
  }
  return -1;
}

}  // namespace

void RemoveTemporariesOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  // Once the run keeps going on an interrupt, the calls it interrupted go
  // on too.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigemptyset(&handled);
  for (const int sig : kInterrupts) {
    struct sigaction old {};
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) {
      continue;
    }
    // Each of them waits while the handler runs for another.
    sigaddset(&action.sa_mask, sig);
  }
  for (const int sig : kInterrupts) {
    if (!sigismember(&action.sa_mask, sig)) continue;
    if (::sigaction(sig, &action, nullptr) == 0) sigaddset(&handled, sig);
  }
}

int RegisterTemporary(const std::string& path) { return Register(path, false); }

int RegisterCreatedFolder(const std::string& path) {
  return Register(path, true);
}

void UnregisterTemporary(int slot) {
  if (slot >= 0 && slot < kSlots) slots[slot].used.store(false);
}

InterruptsHeld::InterruptsHeld() {
  ::pthread_sigmask(SIG_BLOCK, &handled, &old_);
}

InterruptsHeld::~InterruptsHeld() {
  ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

bool InterruptsHeld::Pending() const {
  sigset_t pending;
  if (::sigpending(&pending) != 0) return false;
  for (const int sig : kInterrupts) {
    if (sigismember(&handled, sig) && sigismember(&pending, sig)) return true;
  }
  return false;
}

void KeepRunningOnInterrupt() { keep_running.store(true); }

void EndOnInterrupt() {
  keep_running.store(false);
  late_interrupt.store(0);
}

int InterruptAfterReplacing() { return late_interrupt.load(); }

}  // namespace etcross
