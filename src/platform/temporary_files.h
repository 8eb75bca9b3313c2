// The temporary files of the outputs a run is writing, and the folders it
// created for them, so that an interrupt (Ctrl-C, SIGTERM from a scheduler
// or a shell) removes them before the process ends: the earlier outputs
// stay, and nothing is left. SIGKILL cannot be caught; it leaves the
// temporaries, plainly named .NAME.XXXXXX.
#pragma once

#include <signal.h>

#include <string>

namespace etcross {

// Installs the handler for SIGINT, SIGTERM and SIGHUP (those not ignored
// by the caller): it removes every registered temporary file and created
// folder, then ends the process as the signal would.
void RemoveTemporariesOnInterrupt();

// Registers a temporary file, or a folder the run created (removed after
// the files, the last registered first); returns its slot, or -1 when all
// slots are taken (it is then not removed on an interrupt).
int RegisterTemporary(const std::string& path);
int RegisterCreatedFolder(const std::string& path);
// Forgets the slot (the file was renamed or removed, the folder kept or
// removed).
void UnregisterTemporary(int slot);

// Holds the interrupts the handler acts on while it lives, on this thread:
// one that arrives meanwhile waits, and is acted on when the hold ends.
// Files are made and registered, or outputs renamed, under a hold, so that
// no interrupt falls between a file's creation and its registration, or
// among the renames.
class InterruptsHeld {
 public:
  InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;
  ~InterruptsHeld();
  // Whether an interrupt is waiting.
  bool Pending() const;

 private:
  sigset_t old_;
};

// From this call on, an interrupt no longer ends the process: the outputs
// are being (or have been) replaced, and the run ends with its own status.
// The signal is kept for InterruptAfterReplacing(). Reset by
// EndOnInterrupt() (the start of a run).
void KeepRunningOnInterrupt();
void EndOnInterrupt();
// The interrupt that arrived after KeepRunningOnInterrupt(); 0 when none.
int InterruptAfterReplacing();

}  // namespace etcross
