#include "input/line_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace etcross {
namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}

LineSource::LineSource() : buf_(new char[kBufferSize]) {}

LineSource::~LineSource() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

void LineSource::Attach(int fd, bool owned) {
  if (owned_ && fd_ >= 0) ::close(fd_);
  fd_ = fd;
  owned_ = owned;
  text_ = {};
  pos_ = end_ = 0;
  buf_offset_ = 0;
  eof_ = false;
  last_start_ = last_number_ = 0;
  next_number_ = 1;
}

void LineSource::AttachText(std::string_view text) {
  Attach(-1, false);
  text_ = text;
}

bool LineSource::Fill() {
  buf_offset_ += static_cast<std::int64_t>(end_);
  pos_ = end_ = 0;
  if (eof_) return false;
  if (fd_ < 0) {
    const auto off = static_cast<std::size_t>(buf_offset_);
    const std::size_t n =
        off < text_.size() ? std::min(kBufferSize, text_.size() - off) : 0;
    std::memcpy(buf_.get(), text_.data() + off, n);
    end_ = n;
  } else {
    ssize_t n;
    do {
      n = ::read(fd_, buf_.get(), kBufferSize);
    } while (n < 0 && errno == EINTR);
    end_ = n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  if (end_ == 0) eof_ = true;
  return end_ > 0;
}

bool LineSource::NextLine(std::string_view* line) {
  if (pos_ == end_ && !Fill()) return false;
  const std::int64_t start = buf_offset_ + static_cast<std::int64_t>(pos_);
  const char* begin = buf_.get() + pos_;
  auto* nl = static_cast<const char*>(std::memchr(begin, '\n', end_ - pos_));
  std::string_view text;
  if (nl != nullptr) {
    text = std::string_view(begin, static_cast<std::size_t>(nl - begin));
    pos_ = static_cast<std::size_t>(nl - buf_.get()) + 1;
  } else {
    // The line runs past the buffer: gather it.
    long_line_.assign(begin, end_ - pos_);
    pos_ = end_;
    while (Fill()) {
      auto* q = static_cast<const char*>(std::memchr(buf_.get(), '\n', end_));
      if (q != nullptr) {
        long_line_.append(buf_.get(), static_cast<std::size_t>(q - buf_.get()));
        pos_ = static_cast<std::size_t>(q - buf_.get()) + 1;
        break;
      }
      long_line_.append(buf_.get(), end_);
      pos_ = end_;
    }
    text = long_line_;
  }
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  *line = text;
  last_start_ = start;
  last_number_ = next_number_++;
  return true;
}

bool LineSource::SeekTo(std::int64_t offset) {
  const std::int64_t buf_end = buf_offset_ + static_cast<std::int64_t>(end_);
  if (offset >= buf_offset_ && offset <= buf_end) {
    pos_ = static_cast<std::size_t>(offset - buf_offset_);
    return true;
  }
  if (fd_ >= 0 && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    return false;
  }
  buf_offset_ = offset;
  pos_ = end_ = 0;
  eof_ = false;
  return true;
}

bool LineSource::StepBack() {
  if (!SeekTo(last_start_)) return false;
  next_number_ = last_number_;
  return true;
}

bool LineSource::Rewind() {
  if (!SeekTo(0)) return false;
  next_number_ = 1;
  last_start_ = last_number_ = 0;
  return true;
}

}  // namespace etcross
