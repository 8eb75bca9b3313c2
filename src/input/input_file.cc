#include "input/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "input/delimited_reader.h"
#include "input/delimited_text.h"
#include "platform/join.h"
#include "platform/temporary_files.h"

namespace etcross {
namespace {

RunStatus CannotOpen(const std::string& file, std::string_view reason) {
  return NotStarted({}, Join({"cannot open '", file, "': ", reason}));
}

// Standard input copied to a file in dir that no folder names (the system
// frees it when the run ends), ready to be read from its start; -1 with
// errno set, and *reading whether the read failed (else the copy), when
// it cannot be made or written. The run reads its input twice and steps
// back in it, which a pipe cannot do; a file keeps the run's memory the
// same whatever the input's length. The copy is made with interrupts
// free: one ends the run at once, and the unnamed file goes with it.
int SpoolStandardInput(const char* dir, bool* reading) {
  *reading = true;
  struct stat st {};
  if (::fstat(STDIN_FILENO, &st) != 0) return -1;
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  *reading = false;
  int fd = ::open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // A file system without unnamed files: a named one, unlinked at once
    // (interrupts held meanwhile, so that no name is left).
    std::string name = Join({dir, "/.etcross-stdin.XXXXXX"});
    InterruptsHeld held;
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    ::unlink(name.c_str());
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) break;
    *reading = n < 0;
    ssize_t done = n < 0 ? -1 : 0;
    while (done >= 0 && done < n) {
      const ssize_t w =
          ::write(fd, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      done = w < 0 ? -1 : done + w;
    }
    if (done < 0) {
      const int saved = errno;
      ::close(fd);
      errno = saved;
      return -1;
    }
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

}  // namespace

RunStatus OpenInputFile(const std::string& name, LineSource& input) {
  if (name == "-") {
    const char* dir = std::getenv("TMPDIR");
    if (dir == nullptr || *dir == '\0') dir = "/tmp";
    bool reading = false;
    const int fd = SpoolStandardInput(dir, &reading);
    if (fd < 0 && reading && errno == EISDIR) {
      return CannotOpen(name, "standard input is a folder, not a weather file");
    }
    if (fd < 0 && reading) {
      return CannotOpen(
          name, Join({"cannot read standard input: ", std::strerror(errno)}));
    }
    if (fd < 0) {
      return CannotOpen(name, Join({"cannot keep a copy of standard input in ",
                                    dir, ": ", std::strerror(errno)}));
    }
    input.Attach(fd, true);
    return {};
  }
  // Without O_NONBLOCK a FIFO would hold the run at the open; it is then
  // refused as not a regular file.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return CannotOpen(name, std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return CannotOpen(name, "not a regular file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  input.Attach(fd, true);
  return {};
}

RunStatus IsDelimitedInput(const std::string& name, LineSource& input,
                           bool* delimited, bool preamble_allowed) {
  *delimited = LooksDelimited(input, preamble_allowed);
  if (input.error() != 0) return ReadFailed(name, input.error());
  if (!input.Rewind()) return ReadFailed(name, errno);
  return {};
}

}  // namespace etcross
