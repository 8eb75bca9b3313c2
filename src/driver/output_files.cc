/*
 * Opens the files of a run and, at its end, puts the finished outputs in place. OpenRunFiles works
 * from the harmless to the lasting: the input is opened, output names are resolved and compared,
 * folders are locked, and then the outputs are opened. The locks live in RunFiles, so they hold as
 * long as that object does. CommitRunFiles finishes all wanted outputs before it replaces the
 * first, so a failed write costs no old file.
 */
#include "driver/output_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/join.h"

namespace etcross {
namespace {

// What a name refers to, in a form that can be compared. An existing file is known by its own
// device and inode, a new one by those of its folder plus its last name, so "out/a" and "./out/a"
// match before either exists.
struct FileIdentity {
  bool exists = false;
  dev_t dev = 0;  // of the file, or of its folder when it does not exist
  ino_t ino = 0;
  std::string base;  // last name of a file that does not exist
};

FileIdentity Identify(const std::string& path) {
  FileIdentity id;
  struct stat st {};
  // stat follows symbolic links, so a link and its target get the same identity, as do two hard
  // links.
  if (::stat(path.c_str(), &st) == 0) {
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    return id;
  }
  id.base = BaseOf(path);
  if (::stat(FolderOf(path).c_str(), &st) == 0) {
    id.dev = st.st_dev;
    id.ino = st.st_ino;
  } else {
    // dev and ino stay 0 here, so the whole path serves as base: two such names match when they
    // are spelled alike.
    id.base = path;  // no such folder: the open fails anyway
  }
  return id;
}

RunStatus NotStarted(const std::string& file, std::string message) {
  return RunStatus::Fail(kExitNotStarted, file, 0, std::move(message));
}

RunStatus CannotOpen(const std::string& file, std::string_view reason) {
  return NotStarted({}, Join({"cannot open '", file, "': ", reason}));
}

// Opens the weather input for reading. It must exist and be a regular
// file: it is read twice, and stepped back in.
RunStatus OpenInput(const std::string& name, LineSource& input) {
  // Without O_NONBLOCK a FIFO would hold the run at the open; it is then
  // refused as not a regular file.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return CannotOpen(name, std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return CannotOpen(name, "not a regular file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  input.Attach(fd, true);
  return {};
}

// The lock is released when the FolderLock is destroyed, so lock must outlive the writing of the
// outputs.
RunStatus LockFolder(const std::string& folder, FolderLock& lock) {
  if (lock.Acquire(folder)) return {};
  return NotStarted(folder,
                    "another run is writing its outputs in this folder");
}

}  // namespace

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

// False means that the lock is held elsewhere (EWOULDBLOCK). True does not prove that a lock was
// taken: fd_ stays unset when the folder cannot be opened or flock fails for another reason.
bool FolderLock::Acquire(const std::string& folder) {
  // A folder that cannot be opened fails at the outputs' own opens, with
  // their reason; a file system without locks cannot tell, and the run
  // goes on there.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // close may change errno, and the test below needs the value flock left.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return saved != EWOULDBLOCK;
  }
  fd_ = fd;
  return true;
}

namespace {
bool SameIdentity(const FileIdentity& x, const FileIdentity& y) {
  return x.exists == y.exists && x.dev == y.dev && x.ino == y.ino &&
         x.base == y.base;
}
}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  return SameIdentity(Identify(a), Identify(b));
}

bool Wanted(const OutputEntry& entry, const RunOptions& options) {
  switch (entry.kind) {
    case OutputKind::kAlways:
      return true;
    case OutputKind::kCsv:
      return options.csv;
    case OutputKind::kHtml:
      return options.html;
    case OutputKind::kCheck:
      return options.check;
  }
  return false;
}

std::string OutputPath(const OutputEntry& entry, const RunOptions& options) {
  // An entry without a name is the report, whose path is taken as given: output_dir is not put in
  // front of it.
  if (entry.name.empty()) return options.report;
  if (options.output_dir.empty() || options.output_dir == ".") {
    return std::string(entry.name);
  }
  std::string path = options.output_dir;
  // "out" and "out/" lead to the same path, with one slash before the name.
  if (path.back() != '/') path += '/';
  path += entry.name;
  return path;
}

RunStatus OpenRunFiles(const RunOptions& options, RunFiles& files) {
  RunStatus status = OpenInput(options.input, files.input);
  if (!status.ok()) return status;
  if (options.fail_read_after >= 0) {
    files.input.FailReadsAfter(options.fail_read_after, options.fault_errno);
  }

  // Done before the names are compared: Identify looks up the folder of a new file, and without
  // that folder two spellings of one name would pass as different files.
  if (options.create_output_dir) {
    std::error_code ec;
    std::filesystem::create_directories(options.output_dir, ec);
    // A folder that is already there is no error. When the lookup succeeds but finds something
    // else, ec is clear and the message says "not a folder".
    if (ec || !std::filesystem::is_directory(options.output_dir, ec)) {
      return NotStarted(
          options.output_dir,
          Join({"cannot create the output folder: ",
                ec ? ec.message() : std::string("not a folder")}));
    }
  }

  // Indexed like kOutputTable; an empty path marks an output this run does not write, and the
  // loops below skip it.
  std::array<std::string, kOutputTable.size()> paths;
  for (std::size_t k = 0; k < kOutputTable.size(); ++k) {
    if (Wanted(kOutputTable[k], options))
      paths[k] = OutputPath(kOutputTable[k], options);
  }
  // Each name looked up once, then compared with the others.
  const FileIdentity input = Identify(options.input);
  std::array<FileIdentity, kOutputTable.size()> ids;
  for (std::size_t k = 0; k < paths.size(); ++k) {
    if (paths[k].empty()) continue;
    ids[k] = Identify(paths[k]);
    if (SameIdentity(ids[k], input)) {
      return CannotOpen(paths[k], "it is the weather input file");
    }
    // Comparing with earlier entries tests each pair once: k = 2 is held against 0 and 1.
    for (std::size_t j = 0; j < k; ++j) {
      if (!paths[j].empty() && SameIdentity(ids[j], ids[k])) {
        return CannotOpen(paths[j], Join({"it is the file ", paths[k]}));
      }
    }
  }

  // Two runs writing one folder at once would leave files of both.
  status = LockFolder(options.output_dir, files.output_lock);
  if (!status.ok()) return status;
  const std::string report_folder = FolderOf(options.report);
  // flock treats two opens of one folder as rivals even within a process, so locking the same
  // folder twice would make the run refuse itself as "another run".
  if (!SameFile(report_folder, options.output_dir)) {
    status = LockFolder(report_folder, files.report_lock);
    if (!status.ok()) return status;
  }

  for (std::size_t k = 0; k < kOutputTable.size(); ++k) {
    if (paths[k].empty()) continue;
    if (!kOutputTable[k].file(files).OpenReplacing(paths[k])) {
      // Saved before the outputs opened so far are discarded, as the clean-up may change errno and
      // the message needs the reason of the failed open.
      const int saved = errno;
      for (std::size_t j = 0; j < k; ++j) kOutputTable[j].file(files).Discard();
      return CannotOpen(paths[k], std::strerror(saved));
    }
    if (paths[k] == options.fail_write_path) {
      kOutputTable[k].file(files).FailWritesAfter(options.fail_write_after,
                                                  options.fault_errno);
    }
  }
  return {};
}

// Both loops stop at the first failure. If the second one fails at k = 2, the wanted outputs among
// 0 and 1 have already been replaced and stay so; the message tells the user which case it is.
RunStatus CommitRunFiles(const RunOptions& options, RunFiles& files) {
  RunStatus failed;
  for (std::size_t k = 0; k < kOutputTable.size() && failed.ok(); ++k) {
    if (!Wanted(kOutputTable[k], options)) continue;
    OutputFile& out = kOutputTable[k].file(files);
    if (!out.Finish()) {
      failed = RunStatus::Fail(
          kExitFileFailed, out.name(), 0,
          Join({"cannot write: ", std::strerror(out.error()),
                "; no output was replaced"}));
    }
  }
  for (std::size_t k = 0; k < kOutputTable.size() && failed.ok(); ++k) {
    if (!Wanted(kOutputTable[k], options)) continue;
    OutputFile& out = kOutputTable[k].file(files);
    if (!out.Commit()) {
      failed = RunStatus::Fail(
          kExitFileFailed, out.name(), 0,
          Join({"cannot replace: ", std::strerror(out.error()),
                k == 0 ? "; no output was replaced"
                       : "; the outputs listed before it were replaced"}));
    }
  }
  if (!failed.ok()) {
    // Goes over the whole table, including entries that were not wanted and so not opened: Discard
    // has to accept those too.
    for (const OutputEntry& entry : kOutputTable) entry.file(files).Discard();
  }
  return failed;
}

}  // namespace etcross
