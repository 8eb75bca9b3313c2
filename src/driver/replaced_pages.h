// The cached pages of the files a run is about to replace, dropped ahead
// of the replacement, a piece at a time, in time the writer thread would
// otherwise spend waiting for days.
//
// Renaming a new output over an old one frees the old file, and with it
// every page the system had cached of it; for the outputs of a 25-year
// station that was about 1.5 ms of the run's end, on the main thread.
// Dropped earlier, the rename has only the file's blocks to free. The old
// files themselves are untouched: a run that fails leaves them as they
// were, only no longer cached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "reports/output_file.h"

namespace etcross {

class ReplacedPages {
 public:
  // The outputs whose old files are dropped, in this order.
  explicit ReplacedPages(std::vector<const OutputFile*> outputs)
      : outputs_(std::move(outputs)) {}
  ReplacedPages(const ReplacedPages&) = delete;
  ReplacedPages& operator=(const ReplacedPages&) = delete;
  ~ReplacedPages();

  // Drops the next piece (up to kPiece more bytes of one old file). False
  // when nothing is left.
  bool DropSome();

  // Small enough that the main thread, filling the next block of days
  // meanwhile, does not wait for the writer (about 0.1 ms).
  static constexpr std::int64_t kPiece = 256 * 1024;

 private:
  std::vector<const OutputFile*> outputs_;
  std::size_t next_ = 0;     // the output after the one being dropped
  int fd_ = -1;              // its old file, being dropped
  std::int64_t size_ = 0;    // its size
  std::int64_t offset_ = 0;  // where its next piece starts
};

}  // namespace etcross
