// Running one station: the files, the site header, the all-years pass and
// the per-year pass, and the replacement of the outputs at the end.
#pragma once

#include <cstdio>

#include "common/diagnostic.h"
#include "driver/run_options.h"
#include "reports/negative_log.h"
#include "reports/output_file.h"

namespace etcross {

struct ProgramState;

// Runs the station named by options and returns the exit status. A stop
// is explained on err; console, when given (the dialogue), also receives
// the "ERROR IN DATA" line of an unreadable record.
int RunStation(const RunOptions& options, OutputFile* console,
               std::FILE* err);

// The day's stages after the record has been counted into its slot:
// weather terms, radiation balance, wind terms and the seven methods.
void ComputeDay(ProgramState& s, NegativeSink& negdata);

}  // namespace etcross
