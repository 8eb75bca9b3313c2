// The text of a small file the system keeps (under /proc or /sys).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <span>
#include <string_view>

namespace etcross {

// What one read of the file at `path` gives, in buffer: its start, as much
// as fits; empty when it cannot be opened or read.
inline std::string_view ReadSystemText(const char* path,
                                       std::span<char> buffer) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const ssize_t n = ::read(fd, buffer.data(), buffer.size());
  ::close(fd);
  if (n <= 0) return {};
  return {buffer.data(), static_cast<std::size_t>(n)};
}

}  // namespace etcross
