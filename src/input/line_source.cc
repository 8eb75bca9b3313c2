/*
 * Reads lines through one fixed buffer, filled from a descriptor or from a text in memory.
 * NextLine looks for a line feed between pos_ and end_ and calls ReadMore when there is none;
 * ReadMore slides the unread bytes to the front and appends more. buf_offset_ grows with each
 * slide, so buf_offset_ + pos_ stays the file offset of the next unread byte. StepBack and Rewind
 * return to such offsets through SeekTo.
 */
#include "input/line_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace etcross {
namespace {
constexpr std::size_t kBufferSize = LineSource::kMaxLine;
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
  // Offsets count from 0 here while SeekTo seeks from the start of the file, so fd must stand at
  // its beginning, or a later step back lands on the wrong bytes.
  buf_offset_ = 0;
  eof_ = false;
  truncated_ = false;
  unterminated_ = false;
  error_ = 0;
  last_start_ = last_number_ = 0;
  next_number_ = 1;
}

void LineSource::AttachText(std::string_view text) {
  Attach(-1, false);
  text_ = text;
}

bool LineSource::ReadMore() {
  if (pos_ > 0) {
    std::memmove(buf_.get(), buf_.get() + pos_, end_ - pos_);
    buf_offset_ += static_cast<std::int64_t>(pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (eof_ || end_ == kBufferSize) return false;
  char* into = buf_.get() + end_;
  std::size_t room = kBufferSize - end_;
  if (fail_after_ >= 0) {
    if (fail_after_ == 0) {
      error_ = fail_errno_;
      eof_ = true;
      return false;
    }
    // With 10 bytes left before the failure, this read takes at most 10, and the call after they
    // are used up sets the error.
    room = std::min<std::size_t>(room, static_cast<std::size_t>(fail_after_));
  }
  std::size_t got = 0;
  if (fd_ < 0) {
    // The text has no cursor of its own: the place to copy from follows from the buffer's offset,
    // so SeekTo only has to change buf_offset_.
    const auto off =
        static_cast<std::size_t>(buf_offset_) + static_cast<std::size_t>(end_);
    got = off < text_.size() ? std::min(room, text_.size() - off) : 0;
    if (got > 0) std::memcpy(into, text_.data() + off, got);
  } else {
    ssize_t n;
    do {
      n = ::read(fd_, into, room);
    } while (n < 0 && errno == EINTR);
    if (n < 0) error_ = errno;
    got = n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  if (fail_after_ > 0) fail_after_ -= static_cast<std::int64_t>(got);
  if (got == 0) {
    eof_ = true;
    return false;
  }
  end_ += got;
  return true;
}

bool LineSource::NextLine(std::string_view* line) {
  truncated_ = false;
  unterminated_ = false;
  if (pos_ == end_ && !ReadMore()) return false;
  const std::int64_t start = buf_offset_ + static_cast<std::int64_t>(pos_);
  std::size_t searched = pos_;  // bytes before this hold no line feed
  std::string_view text;
  for (;;) {
    auto* nl = static_cast<const char*>(
        std::memchr(buf_.get() + searched, '\n', end_ - searched));
    if (nl != nullptr) {
      text = std::string_view(buf_.get() + pos_,
                              static_cast<std::size_t>(nl - buf_.get()) - pos_);
      pos_ = static_cast<std::size_t>(nl - buf_.get()) + 1;
      break;
    }
    searched = end_ - pos_;  // offsets after ReadMore moves the line
    if (!ReadMore()) {
      if (end_ - pos_ < kBufferSize || eof_) {
        // After a failed read the partial line is dropped, so a number cut short is not taken for
        // a whole one.
        if (error_ != 0) return false;
        // The last line, without a line feed.
        text = std::string_view(buf_.get() + pos_, end_ - pos_);
        pos_ = end_;
        unterminated_ = true;
        break;
      }
      // A full buffer without a line feed: keep its first kMaxLine bytes
      // and skip the rest of the line.
      if (!long_line_) long_line_.reset(new char[kMaxLine]);
      // The kept bytes need a buffer of their own because the skipping below overwrites buf_.
      // ReadMore has just moved the line to the front, so it starts at buf_[0].
      std::memcpy(long_line_.get(), buf_.get(), kMaxLine);
      truncated_ = true;
      text = std::string_view(long_line_.get(), kMaxLine);
      pos_ = end_;
      for (;;) {
        if (!ReadMore()) break;
        auto* q = static_cast<const char*>(std::memchr(buf_.get(), '\n', end_));
        if (q != nullptr) {
          pos_ = static_cast<std::size_t>(q - buf_.get()) + 1;
          break;
        }
        pos_ = end_;
      }
      if (error_ != 0) return false;
      break;
    }
  }
  if (!truncated_ && !text.empty() && text.back() == '\r')
    text.remove_suffix(1);
  *line = text;
  last_start_ = start;
  last_number_ = next_number_++;
  return true;
}

bool LineSource::SeekTo(std::int64_t offset) {
  const std::int64_t buf_end = buf_offset_ + static_cast<std::int64_t>(end_);
  // Within the buffer no system call is made, so a short step back works on a pipe too. buf_end
  // itself counts: nothing is unread there, and the next line starts with a read.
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
  error_ = 0;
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
