// The whole run: console dialogue, files, the all-years pass and the
// per-year pass.
#pragma once

#include <cstdio>

#include "input/line_source.h"
#include "reports/output_file.h"

namespace etcross {

// Exit status of a run.
enum ExitStatus : int {
  kExitNormal = 0,       // the input was read to its end
  kExitDataStopped = 1,  // the input's data stopped the run
  kExitNotStarted = 2,   // console input or a file kept the run from starting
};

// Runs the program: console is the console input, console_out receives the
// prompt and the data-error line, diagnostics go to err.
int Run(LineSource& console, OutputFile& console_out, std::FILE* err);

}  // namespace etcross

namespace etcross {
struct ProgramState;
// The day's stages after the record has been counted into its slot:
// weather terms, radiation balance, wind terms and the seven methods.
void ComputeDay(ProgramState& s, OutputFile& negdata);
}  // namespace etcross
