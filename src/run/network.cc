#include "run/network.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "input/station_table.h"
#include "platform/diagnostic.h"
#include "platform/join.h"
#include "run/run.h"

namespace etcross {
namespace {

using Clock = std::chrono::steady_clock;

std::string Joined(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return Join({a, ",", b});
}

// The options of one station: the run's, with the row's file, site,
// title, description file and columns, into its own folder, its name the
// key of its tables.
RunOptions StationOptions(const RunOptions& options,
                          const StationEntry& station) {
  RunOptions o = options;
  o.stations.clear();
  o.input = station.file;
  o.output_dir = options.output_dir == "."
                     ? station.name
                     : Join({options.output_dir, "/", station.name});
  o.create_output_dir = true;
  o.report = Join({o.output_dir, "/report.txt"});
  o.have_site = true;
  o.site = station.site;
  o.title = station.title;
  o.name = station.name;
  if (!station.description.empty()) o.layout = station.description;
  o.columns = Joined(options.columns, station.columns);
  o.missing = Joined(options.missing, station.missing);
  if (!station.time_zone.empty()) o.time_zone = station.time_zone;
  return o;
}

// A signal's name, as a message gives it.
std::string SignalName(int sig) {
  switch (sig) {
    case SIGKILL:
      return "SIGKILL";
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    case SIGQUIT:
      return "SIGQUIT";
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGABRT:
      return "SIGABRT";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGPIPE:
      return "SIGPIPE";
    case SIGXCPU:
      return "SIGXCPU";
    case SIGXFSZ:
      return "SIGXFSZ";
    case SIGUSR1:
      return "SIGUSR1";
    case SIGUSR2:
      return "SIGUSR2";
  }
  return Join({"signal ", std::to_string(sig)});
}

// The interrupts a network run passes on to its stations. The handler only
// notes the first and wakes the loop through a pipe.
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP};
int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t interrupted = 0;

extern "C" void OnNetworkInterrupt(int sig) {
  if (interrupted == 0) interrupted = sig;
  const int saved = errno;
  const char c = 0;
  [[maybe_unused]] const ssize_t n = ::write(wake_pipe[1], &c, 1);
  errno = saved;
}

// The parent's handlers while the stations run; the ones it had (those of
// a run alone, which remove its temporaries) go back in each station's
// process, and in the parent at the end.
class InterruptForwarding {
 public:
  InterruptForwarding() {
    interrupted = 0;
    sigemptyset(&set_);
    if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action {};
    action.sa_handler = OnNetworkInterrupt;
    sigemptyset(&action.sa_mask);
    for (std::size_t k = 0; k < std::size(kInterrupts); ++k) {
      ::sigaction(kInterrupts[k], nullptr, &old_[k]);
      // A signal the caller chose to ignore (nohup) stays ignored.
      if (old_[k].sa_handler == SIG_IGN) continue;
      sigaddset(&set_, kInterrupts[k]);
      ::sigaction(kInterrupts[k], &action, nullptr);
    }
  }
  ~InterruptForwarding() {
    Restore();
    ::close(wake_pipe[0]);
    ::close(wake_pipe[1]);
    wake_pipe[0] = wake_pipe[1] = -1;
  }
  InterruptForwarding(const InterruptForwarding&) = delete;
  InterruptForwarding& operator=(const InterruptForwarding&) = delete;

  // Held around a fork, so that no interrupt reaches the new process
  // before its own handlers are in place.
  void Hold() { ::pthread_sigmask(SIG_BLOCK, &set_, &unheld_); }
  void Release() { ::pthread_sigmask(SIG_SETMASK, &unheld_, nullptr); }
  // In a station's process: its handlers back, and the interrupts free.
  void InStation() {
    Restore();
    ::close(wake_pipe[0]);
    ::close(wake_pipe[1]);
    Release();
  }
  void Drain() {
    char buffer[64];
    while (::read(wake_pipe[0], buffer, sizeof buffer) > 0) {
    }
  }

 private:
  void Restore() {
    for (std::size_t k = 0; k < std::size(kInterrupts); ++k) {
      if (sigismember(&set_, kInterrupts[k])) {
        ::sigaction(kInterrupts[k], &old_[k], nullptr);
      }
    }
  }
  sigset_t set_;
  sigset_t unheld_;
  struct sigaction old_[std::size(kInterrupts)] = {};
};

// A station being run: its process, and the pipe of its diagnostics.
struct Running {
  pid_t pid = -1;
  int fd = -1;
  std::string name;
  std::int64_t line = 0;
  std::string partial;  // the start of a diagnostic line not yet ended
};

class NetworkRun {
 public:
  NetworkRun(const RunOptions& options, std::FILE* err, StationTable& table)
      : options_(options), err_(err), table_(table) {
    jobs_ = options.jobs > 0 ? options.jobs : UsableProcessors();
    jobs_ = static_cast<int>(std::min<std::int64_t>(jobs_, table.size()));
    progress_ = ::isatty(::fileno(err)) == 1;
    started_at_ = Clock::now();
  }
  int Run();

 private:
  bool Start(const StationEntry& station);
  [[noreturn]] void RunChild(const RunOptions& o, int write_end);
  void Wait();
  void ReadFrom(Running& r);
  void Ended(Running& r);
  void Emit(std::string_view line);
  void Report(const RunStatus& status);
  void DrawProgress(bool force);
  void ClearProgress();
  int EndOnInterrupt();

  const RunOptions& options_;
  std::FILE* err_;
  StationTable& table_;
  InterruptForwarding forwarding_;
  int jobs_ = 1;
  bool progress_ = false;
  bool progress_shown_ = false;
  Clock::time_point started_at_;
  Clock::time_point drawn_at_{};
  std::vector<Running> running_;
  int worst_ = kExitNormal;
  std::int64_t finished_ = 0;  // stations whose process ended by itself
  std::int64_t failed_ = 0;    // of those, the ones that did not end 0
  std::int64_t last_started_line_ = 0;
  bool forwarded_ = false;
  std::string ended_;  // stations ended by the interrupt, for the message
  std::int64_t ended_count_ = 0;
};

bool NetworkRun::Start(const StationEntry& station) {
  const RunOptions o = StationOptions(options_, station);
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  std::fflush(err_);
  forwarding_.Hold();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    RunChild(o, ends[1]);
  }
  const int saved = errno;
  forwarding_.Release();
  ::close(ends[1]);
  if (child < 0) {
    ::close(ends[0]);
    errno = saved;
    return false;
  }
  ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  running_.push_back({child, ends[0], station.name, station.line, {}});
  last_started_line_ = station.line;
  return true;
}

void NetworkRun::RunChild(const RunOptions& o, int write_end) {
  // A station's diagnostics go to the parent, which writes them whole.
  ::dup2(write_end, ::fileno(err_));
  ::close(write_end);
  for (const Running& r : running_) ::close(r.fd);
#ifdef __linux__
  // The parent killed outright (SIGKILL) ends its stations too, and they
  // remove their temporaries.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
  forwarding_.InStation();
  int status = kExitFileFailed;
  try {
    status = RunStation(o, nullptr, err_);
  } catch (const std::bad_alloc&) {
    Diagnose(err_, RunStatus::Fail(kExitFileFailed, o.input, 0,
                                   "out of memory; no output was replaced"));
  }
  std::fflush(err_);
  ::_exit(status);
}

void NetworkRun::Emit(std::string_view line) {
  ClearProgress();
  std::string text(line);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), err_);
  std::fflush(err_);
  DrawProgress(true);
}

void NetworkRun::Report(const RunStatus& status) {
  std::string line = FormatDiagnostic(status);
  line.pop_back();  // its line end
  Emit(line);
}

void NetworkRun::ClearProgress() {
  if (!progress_shown_) return;
  std::fputs("\r\x1b[K", err_);
  std::fflush(err_);
  progress_shown_ = false;
}

void NetworkRun::DrawProgress(bool force) {
  if (!progress_) return;
  const Clock::time_point now = Clock::now();
  if (!force && now - drawn_at_ < std::chrono::milliseconds(100)) return;
  drawn_at_ = now;
  const double seconds =
      std::chrono::duration<double>(now - started_at_).count();
  const std::int64_t done = finished_ + ended_count_;
  std::string text = Join({"\r\x1b[Ketcross: ", std::to_string(done), " of ",
                           std::to_string(table_.size()), " stations, ",
                           std::to_string(failed_), " failed"});
  if (done > 0 && seconds > 0) {
    const double rate = static_cast<double>(done) / seconds;
    const double left = static_cast<double>(table_.size() - done) / rate;
    text += Join({", ", std::to_string(static_cast<std::int64_t>(rate + 0.5)),
                  "/s, ", std::to_string(static_cast<std::int64_t>(left + 0.5)),
                  " s left"});
  }
  std::fwrite(text.data(), 1, text.size(), err_);
  std::fflush(err_);
  progress_shown_ = true;
}

void NetworkRun::ReadFrom(Running& r) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(r.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    if (n <= 0) break;
    r.partial.append(buffer, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t nl;
         (nl = r.partial.find('\n', start)) != std::string::npos;
         start = nl + 1) {
      Emit(std::string_view(r.partial).substr(start, nl - start));
    }
    r.partial.erase(0, start);
    // A line without end, however long, is written in pieces.
    if (r.partial.size() >= LineSource::kMaxLine) {
      Emit(r.partial);
      r.partial.clear();
    }
  }
  // The end of the pipe: the station's process has ended.
  if (!r.partial.empty()) Emit(r.partial);
  r.partial.clear();
  Ended(r);
}

void NetworkRun::Ended(Running& r) {
  ::close(r.fd);
  r.fd = -1;
  int wstatus = 0;
  while (::waitpid(r.pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  int status = kExitFileFailed;
  if (WIFEXITED(wstatus)) {
    status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus) && interrupted != 0) {
    // Ended by the interrupt, passed on or (Ctrl-C) received itself: said
    // in the closing message.
    if (ended_count_ < 20) {
      ended_ += Join({ended_.empty() ? "" : ", ", "'", r.name, "' (line ",
                      std::to_string(r.line), ")"});
    }
    ++ended_count_;
    return;
  } else if (WIFSIGNALED(wstatus)) {
    const int sig = WTERMSIG(wstatus);
    Report(RunStatus::Fail(
        kExitFileFailed, options_.stations, r.line,
        Join({"station '", r.name, "': its process was killed by ",
              SignalName(sig), " (signal ", std::to_string(sig),
              "); its outputs may be missing or incomplete"})));
  }
  ++finished_;
  if (status != kExitNormal) ++failed_;
  worst_ = std::max(worst_, status);
}

void NetworkRun::Wait() {
  std::vector<pollfd> fds;
  fds.reserve(running_.size() + 1);
  fds.push_back({wake_pipe[0], POLLIN, 0});
  for (const Running& r : running_) fds.push_back({r.fd, POLLIN, 0});
  const int n = ::poll(fds.data(), fds.size(),
                       progress_ ? 500 : (interrupted ? 100 : -1));
  if (interrupted != 0 && !forwarded_) {
    forwarded_ = true;
    for (const Running& r : running_) ::kill(r.pid, interrupted);
  }
  if (fds[0].revents != 0) forwarding_.Drain();
  if (n > 0) {
    for (std::size_t k = 1; k < fds.size(); ++k) {
      if (fds[k].revents != 0) ReadFrom(running_[k - 1]);
    }
  }
  std::erase_if(running_, [](const Running& r) { return r.fd < 0; });
  DrawProgress(false);
}

int NetworkRun::EndOnInterrupt() {
  ClearProgress();
  const int sig = interrupted;
  std::string message =
      Join({SignalName(sig), ": ", std::to_string(finished_), " of ",
            std::to_string(table_.size()),
            " stations finished (each of them up to line ",
            std::to_string(last_started_line_), " of the table"});
  if (ended_count_ > 0) {
    message += Join({" but those ended while running: ", ended_,
                     ended_count_ > 20 ? " and more" : "",
                     "; their outputs were not replaced"});
  }
  message += ")";
  if (finished_ + ended_count_ < table_.size()) {
    message += Join({"; not started: every station after line ",
                     std::to_string(last_started_line_)});
  }
  Report(RunStatus::Fail(kExitFileFailed, options_.stations, 0,
                         std::move(message)));
  ClearProgress();
  return sig;
}

int NetworkRun::Run() {
  StationEntry station;
  bool more = true;
  bool have_station = false;
  while (true) {
    while (interrupted == 0 && more &&
           static_cast<int>(running_.size()) < jobs_) {
      std::string why;
      if (!have_station && !table_.Next(station, &why)) {
        more = false;
        if (!why.empty()) {
          Report(RunStatus::Fail(kExitNotStarted, options_.stations,
                                 station.line, why));
          worst_ = std::max(worst_, static_cast<int>(kExitNotStarted));
        }
        break;
      }
      have_station = true;
      if (Start(station)) {
        have_station = false;
        continue;
      }
      // No process to be had: try again once a station has ended.
      if (!running_.empty() && (errno == EAGAIN || errno == ENOMEM)) break;
      Report(RunStatus::Fail(
          kExitFileFailed, options_.stations, station.line,
          Join({"station '", station.name,
                "': cannot start its run: ", std::strerror(errno)})));
      have_station = false;
      ++finished_;
      ++failed_;
      worst_ = std::max(worst_, static_cast<int>(kExitFileFailed));
    }
    if (running_.empty()) break;
    Wait();
  }
  ClearProgress();
  if (interrupted != 0) return -EndOnInterrupt();
  return worst_;
}

// The output folder and its missing parents, made before the stations
// start so that no station's failure removes a folder another one is
// making its own in. Those made are returned, the deepest last.
bool MakeOutputFolder(const std::string& path, std::vector<std::string>& made) {
  if (path.empty() || path == ".") return true;
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string prefix = path.substr(0, end);
    if (!prefix.empty() && prefix.back() != '/') {
      if (::mkdir(prefix.c_str(), 0777) == 0) {
        made.push_back(prefix);
      } else if (errno != EEXIST) {
        return false;
      }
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

}  // namespace

int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

int RunNetwork(const RunOptions& options, std::FILE* err) {
  StationTable table;
  std::int64_t line = 0;
  const std::string why =
      table.Open(options.stations, FolderOf(options.stations), &line);
  if (!why.empty()) {
    Diagnose(err,
             RunStatus::Fail(kExitNotStarted, options.stations, line, why));
    return kExitNotStarted;
  }
  std::vector<std::string> made;
  if (!MakeOutputFolder(options.output_dir, made)) {
    Diagnose(err, RunStatus::Fail(kExitNotStarted, options.output_dir, 0,
                                  Join({"cannot create the output folder: ",
                                        std::strerror(errno)})));
    for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());
    return kExitNotStarted;
  }
  // Each station in a process of its own: its memory, its writer thread
  // and its interrupt handling are those of a run alone, and its outputs
  // byte for byte the same.
  int status = kExitNormal;
  {
    NetworkRun run(options, err, table);
    status = run.Run();
  }
  // Folders made here that no station wrote in go again.
  for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());
  if (status < 0) {
    // Ended as the interrupt ends a process, once the stations are.
    ::signal(-status, SIG_DFL);
    ::raise(-status);
    return 128 - status;
  }
  return status;
}

}  // namespace etcross
