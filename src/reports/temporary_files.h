// The temporary files of the outputs a run is writing, so that an
// interrupt (Ctrl-C, SIGTERM from a scheduler or a shell) removes them
// before the process ends: the earlier outputs stay, and nothing is left.
// SIGKILL cannot be caught; it leaves the temporaries, plainly named
// .NAME.XXXXXX.
#pragma once

#include <string>

namespace etcross {

// Installs the handler for SIGINT, SIGTERM and SIGHUP: it removes every
// registered temporary file, then ends the process as the signal would.
void RemoveTemporariesOnInterrupt();

// Registers a temporary file; returns its slot, or -1 when all slots are
// taken (the file is then not removed on an interrupt).
int RegisterTemporary(const std::string& path);
// Forgets the slot (the file was renamed or removed).
void UnregisterTemporary(int slot);

}  // namespace etcross
