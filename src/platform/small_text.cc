#include "platform/small_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/join.h"

namespace etcross {
namespace {

// Standard input, or a file that is not a regular one, copied to a file no
// folder names, up to limit bytes: the table is read twice. 0, or the errno
// (EFBIG past the limit, EILSEQ for a NUL byte, as no text table holds one).
int Spool(int from, std::int64_t limit, int* to) {
  const char* dir = std::getenv("TMPDIR");
  if (dir == nullptr || *dir == '\0') dir = "/tmp";
  int fd = ::open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::string name = Join({dir, "/.etcross-table.XXXXXX"});
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    ::unlink(name.c_str());
  }
  char buffer[1 << 16];
  std::int64_t total = 0;
  int error = 0;
  while (error == 0) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    total += n;
    if (total > limit) error = EFBIG;
    if (std::memchr(buffer, 0, static_cast<std::size_t>(n)) != nullptr) {
      error = EILSEQ;
    }
    for (ssize_t done = 0; error == 0 && done < n;) {
      const ssize_t w =
          ::write(fd, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) error = errno;
      done += w;
    }
  }
  if (error == 0 && ::lseek(fd, 0, SEEK_SET) != 0) error = errno;
  if (error != 0) {
    ::close(fd);
    return error;
  }
  *to = fd;
  return 0;
}

}  // namespace

// Why a file of this kind cannot be read, as the user should hear it.
std::string ReadProblem(std::string_view what, int error, std::int64_t limit) {
  if (error == EFBIG) {
    return Join({what, " is larger than ", std::to_string(limit >> 20),
                 " MiB: too large for one (is it the right file?)"});
  }
  if (error == EILSEQ) {
    return Join({what, " holds a NUL byte: it is no text file"});
  }
  return Join({"cannot read ", what, ": ", std::strerror(error)});
}

// Opens a small text file (standard input for "-") for reading as a
// stream: a regular file of at most limit bytes, or a copy of anything
// else. 0 and the descriptor in *fd, or the errno.
int OpenSmallText(const std::string& path, std::int64_t limit, int* fd) {
  const bool standard_input = path == "-";
  const int in = standard_input
                     ? STDIN_FILENO
                     : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return errno;
  struct stat st {};
  int error = ::fstat(in, &st) != 0 ? errno : 0;
  if (error == 0 && S_ISDIR(st.st_mode)) error = EISDIR;
  if (error == 0 && S_ISREG(st.st_mode)) {
    if (st.st_size > limit) {
      error = EFBIG;
    } else if (!standard_input) {
      ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) & ~O_NONBLOCK);
      *fd = in;
      return 0;
    } else {
      *fd = ::dup(in);
      return *fd < 0 ? errno : 0;
    }
  }
  if (error == 0) {
    if (!standard_input) {
      ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) & ~O_NONBLOCK);
    }
    error = Spool(in, limit, fd);
  }
  if (!standard_input) ::close(in);
  return error;
}

}  // namespace etcross
