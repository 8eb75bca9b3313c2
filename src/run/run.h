// Running one station: the files, the site header, the all-years pass and
// the per-year pass, and the replacement of the outputs at the end.
#pragma once

#include <cstdio>
#include <string>

#include "comparison/day_results.h"
#include "input/observation.h"
#include "platform/diagnostic.h"
#include "platform/output_file.h"
#include "run/run_options.h"

namespace etcross {

struct ProgramState;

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

// The day's stages from its observation, once its record has been counted
// into its slot: weather terms, radiation balance, wind terms and the seven
// methods. I is the day's number in the comparison. The intermediates stay
// in s for the daily files; the values come back for filing.
DayResults ComputeDay(const Observation& day, std::int32_t I, ProgramState& s);

}  // namespace etcross
