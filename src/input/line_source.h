// Sequential text input read line by line, with the two moves the run
// needs: step back to the start of the last line read, and return to the
// start of the file. Memory stays fixed whatever the input: a line longer
// than kMaxLine bytes is returned cut to its first kMaxLine bytes, marked
// truncated(), and the rest of it is skipped unread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace etcross {

class LineSource {
 public:
  LineSource();
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;
  ~LineSource();

  // Reads from fd; closes it on destruction when owned.
  void Attach(int fd, bool owned);
  // Reads from an in-memory text (tests, fuzzing).
  void AttachText(std::string_view text);

  static constexpr std::size_t kMaxLine = 1 << 16;

  // The next line without its line feed, and without a carriage return
  // right before it. A final line without a line feed counts. The view
  // stays valid until the next call. Returns false at the end of the file
  // and when a read fails (error() then says why).
  bool NextLine(std::string_view* line);
  // Whether the last line returned was longer than kMaxLine and cut.
  bool truncated() const { return truncated_; }
  // Whether the last line returned ended the file without a line feed (a
  // file cut in the middle of its last line looks so).
  bool unterminated() const { return unterminated_; }
  // errno of a failed read or seek; 0 when none.
  int error() const { return error_; }
  // Positions the file at the start of the last line returned.
  bool StepBack();
  // Positions the file at its first line.
  bool Rewind();
  // 1-based number of the last line returned; 0 before the first.
  std::int64_t line_number() const { return next_number_ - 1; }

  // Test seam: reads fail with err once `bytes` more bytes were read.
  void FailReadsAfter(std::int64_t bytes, int err) {
    fail_after_ = bytes;
    fail_errno_ = err;
  }

 private:
  // Keeps the unread bytes, moved to the buffer's start, and reads more
  // after them. Returns false when nothing more could be read.
  bool ReadMore();
  bool SeekTo(std::int64_t offset);

  int fd_ = -1;
  bool owned_ = false;
  std::string_view text_;  // in-memory source when fd_ < 0
  std::unique_ptr<char[]> buf_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::int64_t buf_offset_ = 0;  // file offset of buf_[0]
  bool eof_ = false;
  bool truncated_ = false;
  bool unterminated_ = false;
  int error_ = 0;
  std::int64_t fail_after_ = -1;
  int fail_errno_ = 0;
  std::unique_ptr<char[]> long_line_;  // the kept part of a cut line
  std::int64_t last_start_ = 0;        // file offset of the last line returned
  std::int64_t last_number_ = 0;       // its line number
  std::int64_t next_number_ = 1;
};

}  // namespace etcross
