// Running one station: its files, its source of records, its outputs and
// the speed machinery set up, the passes run (run/passes.h), and the
// outputs finished and replaced at the end.
#pragma once

#include <cstdio>
#include <string>

#include "platform/diagnostic.h"
#include "platform/output_file.h"
#include "run/run_options.h"

namespace etcross {

// Runs the station named by options and returns the exit status. A stop
// is explained on err; console, when given (the dialogue), also receives
// the "ERROR IN DATA" line of an unreadable record.
// intake, when given, receives the intake table of a delimited file as
// text (the fixed layout's fields for the fixed layout), however the run
// ended once the input was open.
int RunStation(const RunOptions& options, OutputFile* console, std::FILE* err,
               std::string* intake = nullptr);

// --dry-run: the station run into a temporary folder that is then removed,
// so that nothing is written where the user asked and no folder is made;
// the intake table on out. Returns the exit status the run would have.
int DryRunStation(const RunOptions& options, OutputFile& out, std::FILE* err);

}  // namespace etcross
