// A network run: every station of a station table, each run as its own
// process into a folder of its own, as if run alone.
#pragma once

#include <cstdio>

#include "run/run_options.h"

namespace etcross {

// Runs the stations of options.stations one after another, each with the
// options given and its row's file, site, title and columns, its outputs
// in the output folder's subfolder of the station's name. Returns the
// highest exit status of the stations; 2 when the table cannot be used
// (nothing is run).
int RunNetwork(const RunOptions& options, std::FILE* err);

}  // namespace etcross
