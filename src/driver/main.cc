#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <span>

#include "common/prefaulted_allocator.h"
#include "driver/program.h"
#include "reports/temporary_files.h"

int main(int argc, char** argv) {
  // The console is not data: a reader that goes away must not end the run
  // before its files are complete.
  std::signal(SIGPIPE, SIG_IGN);
  etcross::RemoveTemporariesOnInterrupt();
  // One run, then the exit, which returns the run's memory at once.
  etcross::KeepMappingsToExit();
  etcross::LineSource console;
  console.Attach(STDIN_FILENO, false);
  etcross::OutputFile console_out;
  console_out.Attach(STDOUT_FILENO);
  const std::span<const char* const> args(
      const_cast<const char* const*>(argv) + 1,
      static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  return etcross::RunProgram(args, console, console_out, stderr);
}
