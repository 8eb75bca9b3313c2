#include "run/network.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "input/station_table.h"
#include "platform/diagnostic.h"
#include "platform/join.h"
#include "run/run.h"

namespace etcross {
namespace {

std::string Joined(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return Join({a, ",", b});
}

// The options of one station: the run's, with the row's file, site,
// title, description file and columns, into its own folder.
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
  if (!station.description.empty()) o.layout = station.description;
  o.columns = Joined(options.columns, station.columns);
  o.missing = Joined(options.missing, station.missing);
  return o;
}

}  // namespace

int RunNetwork(const RunOptions& options, std::FILE* err) {
  std::string text;
  if (const int error = ReadTextFile(options.stations, text); error != 0) {
    Diagnose(err, RunStatus::Fail(kExitNotStarted, options.stations, 0,
                                  Join({"cannot read the station table: ",
                                        std::strerror(error)})));
    return kExitNotStarted;
  }
  std::vector<StationEntry> stations;
  std::int64_t line = 0;
  const std::string why =
      ReadStationTable(text, FolderOf(options.stations), stations, &line);
  if (!why.empty() || stations.empty()) {
    Diagnose(err,
             RunStatus::Fail(kExitNotStarted, options.stations, line,
                             why.empty() ? "the table lists no station" : why));
    return kExitNotStarted;
  }
  // Each station in a process of its own: its memory, its writer thread
  // and its interrupt handling are those of a run alone, and its outputs
  // byte for byte the same.
  int worst = kExitNormal;
  for (const StationEntry& station : stations) {
    const RunOptions o = StationOptions(options, station);
    std::fflush(err);
    const pid_t child = ::fork();
    if (child == 0) {
      const int status = RunStation(o, nullptr, err);
      std::fflush(err);
      ::_exit(status);
    }
    int status = kExitFileFailed;
    if (child > 0) {
      int wstatus = 0;
      while (::waitpid(child, &wstatus, 0) < 0 && errno == EINTR) {
      }
      status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : kExitFileFailed;
    } else {
      Diagnose(err, RunStatus::Fail(kExitFileFailed, station.file, 0,
                                    Join({"cannot start its run: ",
                                          std::strerror(errno)})));
    }
    worst = std::max(worst, status);
  }
  return worst;
}

}  // namespace etcross
