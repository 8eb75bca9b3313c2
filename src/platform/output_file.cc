#include "platform/output_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/temporary_files.h"

namespace etcross {

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool FollowLinks(const std::string& name, std::string* path) {
  std::string p = name;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *path = p;
      return true;
    }
    char target[PATH_MAX];
    const ssize_t n = ::readlink(p.c_str(), target, sizeof target - 1);
    if (n < 0) return false;
    const std::string t(target, static_cast<std::size_t>(n));
    p = t.front() == '/' || p.find('/') == std::string::npos
            ? t
            : FolderOf(p) + "/" + t;
  }
  errno = ELOOP;
  return false;
}

int StandardStreamOf(const std::string& name) {
  if (name == "-" || name == "/dev/stdout") return STDOUT_FILENO;
  if (name == "/dev/stderr") return STDERR_FILENO;
  return -1;
}

std::string TemporaryPattern(const std::string& path, long name_max) {
  static constexpr std::string_view kSuffix = ".XXXXXX";
  std::string base = BaseOf(path);
  const std::size_t room =
      static_cast<std::size_t>(std::max<long>(name_max, 14)) - 1 -
      kSuffix.size();
  if (base.size() > room) base.resize(room);
  return FolderOf(path) + "/." + base + std::string(kSuffix);
}

int ReplaceRefusal(const std::string& path) {
  std::string target;
  if (!FollowLinks(path, &target)) return errno;
  const std::string folder = FolderOf(target);
  struct stat dir {};
  if (::stat(folder.c_str(), &dir) != 0) return errno;
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return errno;
  }
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  // In a sticky folder only the file's owner, the folder's owner and the
  // superuser may remove, and so replace, a file.
  const uid_t me = ::geteuid();
  if ((dir.st_mode & S_ISVTX) != 0 && me != 0 && st.st_uid != me &&
      dir.st_uid != me) {
    return EPERM;
  }
  return 0;
}

namespace {

mode_t CreationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

OutputFile::~OutputFile() {
  if (!temp_path_.empty()) {
    Discard();
  } else {
    Close();
  }
}

bool OutputFile::Open(const std::string& name) {
  Discard();
  // O_NONBLOCK: a FIFO without a reader fails at once instead of holding
  // the run; once open, writes block as usual.
  const int fd =
      ::open(name.c_str(),
             O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return false;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  Attach(fd);
  owned_ = true;
  name_ = name;
  return true;
}

bool OutputFile::OpenReplacing(const std::string& name) {
  Discard();
  const int stream = StandardStreamOf(name);
  if (stream >= 0) {
    // The descriptor as the caller left it: appended stays appended, a
    // pipe gets the text, and nothing is truncated or reopened.
    Attach(stream);
    name_ = name;
    return true;
  }
  std::string path;
  if (!FollowLinks(name, &path)) return false;
  struct stat st {};
  mode_t mode = 0;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists) {
    if (!S_ISREG(st.st_mode)) return Open(path) && (name_ = name, true);
    if (::access(path.c_str(), W_OK) != 0) return false;
    if (const int refusal = ReplaceRefusal(path); refusal != 0) {
      errno = refusal;
      return false;
    }
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return false;
  } else {
    mode = CreationMode();
  }
  const long name_max = ::pathconf(FolderOf(path).c_str(), _PC_NAME_MAX);
  std::string temp = TemporaryPattern(path, name_max > 0 ? name_max : 255);
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  if (::fchmod(fd, mode) != 0) {
    const int saved = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    errno = saved;
    return false;
  }
  Attach(fd);
  owned_ = true;
  name_ = name;
  final_path_ = path;
  temp_path_ = temp;
  replaces_ = exists;
  temp_slot_ = RegisterTemporary(temp);
  return true;
}

int OutputFile::OpenReplaced() const {
  if (temp_path_.empty() || !replaces_) return -1;
  // O_NONBLOCK: should the name have become a FIFO, no wait for a writer.
  return ::open(final_path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

void OutputFile::Attach(int fd) {
  Close();
  fd_ = fd;
  owned_ = false;
  memory_ = nullptr;
  error_ = 0;
  if (!buffer_) {
    // From the run's arena while it keeps room for the tables and the day
    // ring: its pages cost nothing to touch, and writes of 128 KiB cost
    // the system a third less than of 32 KiB (it copies them into larger
    // pieces of its cache).
    buffer_ =
        PrefaultedBuffer::InArenaOr(kArenaBufferSize, kArenaKept, kBufferSize);
  }
}

void OutputFile::AttachMemory(std::string* text) {
  Attach(-1);
  memory_ = text;
}

void OutputFile::Append(const char* data, std::size_t n) {
  while (n > 0) {
    if (used_ == buffer_->size()) Flush();
    if (used_ == buffer_->ready()) buffer_->Extend();
    const std::size_t take = std::min(n, buffer_->ready() - used_);
    std::memcpy(buffer_->data() + used_, data, take);
    used_ += take;
    data += take;
    n -= take;
  }
}

void OutputFile::Flush() {
  if (used_ == 0) return;  // also a file never opened, with no buffer
  const char* p = buffer_->data();
  std::size_t left = used_;
  used_ = 0;
  if (memory_ != nullptr) {
    memory_->append(p, left);
    return;
  }
  if (fd_ < 0 || error_ != 0) return;
  while (left > 0) {
    std::size_t take = left;
    if (fail_after_ >= 0) {
      if (fail_after_ == 0) {
        error_ = fail_errno_;
        return;
      }
      take = std::min<std::size_t>(take, static_cast<std::size_t>(fail_after_));
    }
    const ssize_t n = ::write(fd_, p, take);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // write(2) returns 0 only for a zero count; treat it as no space.
      error_ = n < 0 ? errno : ENOSPC;
      return;
    }
    if (fail_after_ > 0) fail_after_ -= n;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void OutputFile::Close() {
  if (fd_ < 0 && memory_ == nullptr) return;
  Flush();
  if (owned_ && fd_ >= 0 && ::close(fd_) != 0 && error_ == 0) error_ = errno;
  fd_ = -1;
  owned_ = false;
  memory_ = nullptr;
}

bool OutputFile::Finish() {
  Close();
  return error_ == 0;
}

bool OutputFile::Commit() {
  if (!Finish()) return false;
  if (temp_path_.empty()) return true;
  if (fail_rename_errno_ != 0) {
    error_ = fail_rename_errno_;
    return false;
  }
  if (::rename(temp_path_.c_str(), final_path_.c_str()) != 0) {
    error_ = errno;
    return false;
  }
  UnregisterTemporary(temp_slot_);
  temp_slot_ = -1;
  temp_path_.clear();
  return true;
}

int OutputFile::CommitRefusal() const {
  return temp_path_.empty() ? 0 : ReplaceRefusal(final_path_);
}

void OutputFile::Discard() {
  used_ = 0;  // nothing more reaches the file
  Close();
  if (!temp_path_.empty()) {
    ::unlink(temp_path_.c_str());
    UnregisterTemporary(temp_slot_);
    temp_slot_ = -1;
    temp_path_.clear();
  }
  final_path_.clear();
}

}  // namespace etcross
