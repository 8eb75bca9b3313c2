// The program's two faces: the console dialogue, run with no arguments,
// and the command line for scripts.
#pragma once

#include <cstdio>
#include <span>
#include <string>

#include "input/line_source.h"
#include "platform/output_file.h"
#include "run/run_options.h"

namespace etcross {

// Runs the program with the given arguments (without the program's name):
// none starts the dialogue on console and console_out; otherwise the
// command line. Returns the exit status; every stop is explained on err.
int RunProgram(std::span<const char* const> args, LineSource& console,
               OutputFile& console_out, std::FILE* err);

// The dialogue: the prompt, the two names, then the run in the current
// folder.
int RunDialogue(LineSource& console, OutputFile& console_out, std::FILE* err);

// What the command line asks for.
struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError } action;
  RunOptions options;
  std::string error;  // with kUsageError: what is wrong
};
CommandLine ParseCommandLine(std::span<const char* const> args);

// The text of --help.
std::string HelpText();

}  // namespace etcross
