// The text of a small file the system keeps (under /proc or /sys).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <span>
#include <string_view>

namespace etcross {

// What one read of the file at `path` gives, in buffer: its start, as much
// as fits; empty when it cannot be opened or read.
// Anything but a regular file (a FIFO put in its place) gives nothing,
// without a wait at the open or the read.
inline std::string_view ReadSystemText(const char* path,
                                       std::span<char> buffer) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {};
  }
  const ssize_t n = ::read(fd, buffer.data(), buffer.size());
  ::close(fd);
  if (n <= 0) return {};
  return {buffer.data(), static_cast<std::size_t>(n)};
}

}  // namespace etcross
