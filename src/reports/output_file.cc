/*
 * Lines gather in one 64 KiB buffer, which goes to the descriptor when it is full, on Flush and on
 * Close. Open and Attach first close the previous output, so its text reaches its own descriptor.
 * Without a descriptor, WriteLine drops the line.
 */
#include "reports/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace etcross {

bool OutputFile::Open(const std::string& name) {
  Close();
  // O_NONBLOCK: a FIFO without a reader fails at once instead of holding
  // the run; once open, writes block as usual.
  const int fd =
      ::open(name.c_str(),
             O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return false;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  Attach(fd);
  // Set after Attach, which clears it; otherwise Close would leave this descriptor open.
  owned_ = true;
  return true;
}

void OutputFile::Attach(int fd) {
  Close();
  fd_ = fd;
  owned_ = false;
  if (!buffer_) buffer_.reset(new char[kBufferSize]);
}

void OutputFile::Append(const char* data, std::size_t n) {
  while (n > 0) {
    if (used_ == kBufferSize) Flush();
    const std::size_t take = std::min(n, kBufferSize - used_);
    std::memcpy(buffer_.get() + used_, data, take);
    used_ += take;
    data += take;
    n -= take;
  }
}

void OutputFile::WriteLine(std::string_view text) {
  if (fd_ < 0) return;
  // The 1 is the line end: 65535 characters just fit an empty buffer, 65536 go through Append in
  // pieces.
  if (used_ + text.size() + 1 <= kBufferSize) {
    if (!text.empty())
      std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
    buffer_[used_++] = '\n';
    return;
  }
  Append(text.data(), text.size());
  Append("\n", 1);
}

void OutputFile::Flush() {
  const char* p = buffer_.get();
  std::size_t left = fd_ >= 0 ? used_ : 0;
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a write failure is not detected further
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  used_ = 0;
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  // Comes before fd_ is reset, since without a descriptor Flush discards the buffered text.
  Flush();
  if (owned_) ::close(fd_);
  fd_ = -1;
  owned_ = false;
}

}  // namespace etcross
