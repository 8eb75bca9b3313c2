#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <span>

#include "platform/diagnostic.h"
#include "platform/temporary_files.h"
#include "run/program.h"

int main(int argc, char** argv) {
  // A standard descriptor the caller closed is opened on /dev/null before
  // any file: otherwise the first file opened would take its number, and
  // the console's text or a diagnostic would go into an output.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF &&
        ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) != fd) {
      return etcross::kExitNotStarted;
    }
  }
  // The console is not data: a reader that goes away must not end the run
  // before its files are complete.
  std::signal(SIGPIPE, SIG_IGN);
  // A write past the file size limit (ulimit -f) then fails with EFBIG,
  // reported as any failed write, instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  etcross::RemoveTemporariesOnInterrupt();
  etcross::LineSource console;
  console.Attach(STDIN_FILENO, false);
  etcross::OutputFile console_out;
  console_out.Attach(STDOUT_FILENO);
  const std::span<const char* const> args(
      const_cast<const char* const*>(argv) + 1,
      static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  return etcross::RunProgram(args, console, console_out, stderr);
}
