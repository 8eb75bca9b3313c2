// A network run: every station of a station table, each run as its own
// process into a folder of its own, as if run alone, several at once.
#pragma once

#include <cstdio>

#include "run/run_options.h"

namespace etcross {

// The most stations --jobs runs at once.
inline constexpr int kMaxJobs = 4096;

// Runs the stations of options.stations, options.jobs at once (0: as many
// as the processors this process may use), each with the options given
// and its row's file, site, title and columns, its outputs in the output
// folder's subfolder of the station's name. The table is checked whole
// first. Each station's diagnostics come on err as whole lines; on a
// terminal a line of progress is kept below them. SIGINT, SIGTERM and
// SIGHUP end the running stations (their temporaries removed), say which
// stations finished, and end the process as the signal does. Returns the
// highest exit status of the stations; 2 when the table cannot be used
// (nothing is run).
int RunNetwork(const RunOptions& options, std::FILE* err);

// The number of processors this process may run on (its CPU affinity).
int UsableProcessors();

}  // namespace etcross
