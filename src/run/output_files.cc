#include "run/output_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "input/input_file.h"
#include "platform/join.h"
#include "platform/temporary_files.h"
#include "run/station_source.h"

namespace etcross {
namespace {

struct FileIdentity {
  bool exists = false;
  dev_t dev = 0;  // of the file, or of its folder when it does not exist
  ino_t ino = 0;
  std::string base;  // last name of a file that does not exist
};

// A standard stream's name is the descriptor as it is; any other name the
// file its links lead to, even when they lead nowhere yet.
FileIdentity Identify(const std::string& name) {
  FileIdentity id;
  struct stat st {};
  if (const int stream = StandardStreamOf(name); stream >= 0) {
    if (::fstat(stream, &st) == 0) {
      id.exists = true;
      id.dev = st.st_dev;
      id.ino = st.st_ino;
    }
    return id;
  }
  std::string path;
  if (!FollowLinks(name, &path)) path = name;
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
    id.base = path;  // no such folder: the open fails anyway
  }
  return id;
}

RunStatus CannotOpen(const std::string& file, std::string_view reason) {
  return NotStarted({}, Join({"cannot open '", file, "': ", reason}));
}

RunStatus LockFolder(const std::string& folder, FolderLock& lock) {
  if (lock.Acquire(folder)) return {};
  return NotStarted(folder,
                    "another run is writing its outputs in this folder");
}

}  // namespace

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
  if (socket_ >= 0) ::close(socket_);
}

bool FolderLock::Acquire(const std::string& folder) {
  // Two locks, both released by the kernel however the process ends:
  // - an flock on the folder, which a file system shared between machines
  //   may carry to the others; it needs the folder open for reading;
  // - a socket bound to a name in the kernel's abstract namespace made of
  //   the folder's device and inode, which needs no permission at all (a
  //   folder of mode 0300 has it too): two runs on this machine cannot
  //   both hold it.
  // A folder that cannot be looked up fails at the outputs' own opens,
  // with their reason; where neither lock can be had the run goes on.
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return true;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int saved = errno;
      ::close(fd);
      errno = saved;
      if (saved == EWOULDBLOCK) return false;
    } else {
      fd_ = fd;
    }
  }
  const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (sock < 0) return true;
  const std::string name = Join({"etcross-folder/", std::to_string(st.st_dev),
                                 "/", std::to_string(st.st_ino)});
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path[0] stays 0: the abstract namespace, no file.
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  const auto length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  if (::bind(sock, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    const int saved = errno;
    ::close(sock);
    errno = EWOULDBLOCK;
    return saved != EADDRINUSE;
  }
  socket_ = sock;
  return true;
}

bool CreatedFolders::Create(const std::string& path) {
  // Each prefix ending before a slash, then the whole path: the first
  // missing one and those under it are made, and registered.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string prefix = path.substr(0, end);
    if (prefix.empty() || prefix.back() == '/') {
      if (end == std::string::npos) break;
      continue;  // a doubled or trailing slash
    }
    if (::mkdir(prefix.c_str(), 0777) == 0) {
      made_.push_back({prefix, RegisterCreatedFolder(prefix)});
    } else if (errno != EEXIST) {
      return false;
    }
    if (end == std::string::npos) break;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

void CreatedFolders::Remove() {
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
    ::rmdir(it->path.c_str());
    UnregisterTemporary(it->slot);
  }
  made_.clear();
}

void CreatedFolders::Keep() {
  for (const Made& m : made_) UnregisterTemporary(m.slot);
  made_.clear();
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

bool Wanted(const OutputEntry& entry, const RunOptions& options,
            bool delimited_input) {
  switch (entry.kind) {
    case OutputKind::kAlways:
      return true;
    case OutputKind::kCsv:
      return options.csv;
    case OutputKind::kHtml:
      return options.html;
    case OutputKind::kCheck:
      return options.check;
    case OutputKind::kHourlyCsv:
      return options.csv && !options.time_zone.empty();
    case OutputKind::kIntakeCsv:
      return options.csv && delimited_input;
  }
  return false;
}

std::string OutputPath(const OutputEntry& entry, const RunOptions& options) {
  if (entry.name.empty()) return options.report;
  if (options.output_dir.empty() || options.output_dir == ".") {
    return std::string(entry.name);
  }
  std::string path = options.output_dir;
  if (path.back() != '/') path += '/';
  path += entry.name;
  return path;
}

namespace {

// OpenRunFiles once the report's name is known not to be empty.
RunStatus OpenNamedRunFiles(const RunOptions& options, RunFiles& files) {
  RunStatus status;
  if (options.input != "-") status = OpenInputFile(options.input, files.input);
  if (!status.ok()) return status;
  if (options.fail_read_after >= 0) {
    files.input.FailReadsAfter(options.fail_read_after, options.fault_errno);
  }
  // intake.csv is a delimited file's.
  if (options.csv) {
    status = IsDelimitedStation(options, files.input, &files.delimited);
    if (!status.ok()) return status;
  }

  if (options.create_output_dir && !files.created.Create(options.output_dir)) {
    return NotStarted(
        options.output_dir,
        Join({"cannot create the output folder: ", std::strerror(errno)}));
  }

  std::array<std::string, kOutputTable.size()> paths;
  for (std::size_t k = 0; k < kOutputTable.size(); ++k) {
    if (Wanted(kOutputTable[k], options, files))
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
  if (StandardStreamOf(options.report) < 0 &&
      !SameFile(report_folder, options.output_dir)) {
    status = LockFolder(report_folder, files.report_lock);
    if (!status.ok()) return status;
  }

  for (std::size_t k = 0; k < kOutputTable.size(); ++k) {
    if (paths[k].empty()) continue;
    OutputFile& out = kOutputTable[k].file(files);
    if (!out.OpenReplacing(paths[k])) {
      return CannotOpen(paths[k], std::strerror(errno));
    }
    if (paths[k] == options.fail_write_path) {
      out.FailWritesAfter(options.fail_write_after, options.fault_errno);
    }
    if (paths[k] == options.fail_rename_path) {
      out.FailRenameWith(options.fault_errno);
    }
  }
  return {};
}

void DiscardOutputs(RunFiles& files) {
  for (const OutputEntry& entry : kOutputTable) entry.file(files).Discard();
}

// "SIGTERM" for the interrupts the run handles.
std::string_view SignalName(int sig) {
  switch (sig) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
  }
  return "a signal";
}

RunStatus CannotReplace(const OutputFile& out, int error,
                        const std::string& replaced) {
  return RunStatus::Fail(
      kExitFileFailed, out.name(), 0,
      Join({"cannot replace: ", std::strerror(error),
            replaced.empty() ? std::string("; no output was replaced")
                             : Join({"; replaced before it: ", replaced,
                                     "; the others were not"})}));
}

// The renames, interrupts held; the names replaced are listed in order.
RunStatus RenameOutputs(const RunOptions& options, RunFiles& files) {
  InterruptsHeld held;
  if (held.Pending()) {
    // Ended by the interrupt at the hold's end, with nothing replaced.
    DiscardOutputs(files);
    files.created.Remove();
    return RunStatus::Fail(kExitFileFailed, {}, 0,
                           "interrupted; no output was replaced");
  }
  // Every rename checked before the first: none, or all.
  for (const OutputEntry& entry : kOutputTable) {
    if (!Wanted(entry, options, files)) continue;
    const OutputFile& out = entry.file(files);
    if (const int refusal = out.CommitRefusal(); refusal != 0) {
      return CannotReplace(out, refusal, {});
    }
  }
  KeepRunningOnInterrupt();
  std::string replaced;
  for (const OutputEntry& entry : kOutputTable) {
    if (!Wanted(entry, options, files)) continue;
    OutputFile& out = entry.file(files);
    const bool renames = out.replaces();
    if (!out.Commit()) return CannotReplace(out, out.error(), replaced);
    if (renames) {
      if (!replaced.empty()) replaced += ", ";
      replaced += out.name();
    }
  }
  files.created.Keep();
  return {};
}

}  // namespace

RunStatus OpenRunFiles(const RunOptions& options, RunFiles& files) {
  EndOnInterrupt();
  if (options.report.empty()) {
    return NotStarted({},
                      "the report's name is empty; give a file name, "
                      "or - for the standard output");
  }
  RunStatus status;
  // Standard input is copied first, with interrupts free: an endless pipe
  // must not hold the run.
  if (options.input == "-") {
    status = OpenInputFile(options.input, files.input);
    if (!status.ok()) return status;
  }
  {
    InterruptsHeld held;
    status = OpenNamedRunFiles(options, files);
    if (!status.ok()) {
      DiscardOutputs(files);
      files.created.Remove();
    }
  }
  return status;
}

RunStatus CommitRunFiles(const RunOptions& options, RunFiles& files) {
  RunStatus failed;
  for (std::size_t k = 0; k < kOutputTable.size() && failed.ok(); ++k) {
    if (!Wanted(kOutputTable[k], options, files)) continue;
    OutputFile& out = kOutputTable[k].file(files);
    if (!out.Finish()) {
      failed =
          RunStatus::Fail(kExitFileFailed, out.name(), 0,
                          Join({"cannot write: ", std::strerror(out.error()),
                                "; no output was replaced"}));
    }
  }
  if (failed.ok()) failed = RenameOutputs(options, files);
  if (!failed.ok()) {
    DiscardOutputs(files);
    return failed;
  }
  if (const int sig = InterruptAfterReplacing(); sig != 0) {
    return RunStatus::Fail(kExitNormal, {}, 0,
                           Join({SignalName(sig),
                                 " came while the outputs were replaced; "
                                 "the run completed, and every output is "
                                 "the new one"}));
  }
  return {};
}

}  // namespace etcross
