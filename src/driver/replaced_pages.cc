#include "driver/replaced_pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace etcross {

ReplacedPages::~ReplacedPages() {
  if (fd_ >= 0) ::close(fd_);
}

bool ReplacedPages::DropSome() {
  while (fd_ < 0) {
    if (next_ == outputs_.size()) return false;
    fd_ = outputs_[next_++]->OpenReplaced();
    if (fd_ < 0) continue;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      continue;
    }
    size_ = st.st_size;
    offset_ = 0;
  }
  // From the start each time: the system may cache a file in blocks of
  // many pages, and drops a block only once a call covers all of it; what
  // an earlier call dropped costs nothing to pass over. Only advice: pages
  // it cannot drop now (being written) are freed with the file, as before.
  (void)::posix_fadvise(fd_, 0, offset_ + kPiece, POSIX_FADV_DONTNEED);
  offset_ += kPiece;
  if (offset_ >= size_) {
    ::close(fd_);
    fd_ = -1;
  }
  return true;
}

}  // namespace etcross
