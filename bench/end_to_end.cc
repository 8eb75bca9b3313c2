// Times the optimised program end to end on a 25-year station and compares
// it with the I/O floor: a process that reads the same input twice and
// writes as many bytes to as many files, with the same buffering.
//
//   etcross_bench PROGRAM WORKDIR [RUNS]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/station_generator.h"
#include "input/line_source.h"
#include "platform/output_file.h"
#include "run/output_files.h"

namespace {

namespace fs = std::filesystem;
using etcross::LineSource;
using etcross::OutputFile;

// Every output a run of a fixed-layout station with these options writes,
// from the program's table.
std::vector<std::string> OutputNames(const etcross::RunOptions& options) {
  std::vector<std::string> names;
  for (const etcross::OutputEntry& entry : etcross::kOutputTable) {
    if (etcross::Wanted(entry, options, false))
      names.push_back(etcross::OutputPath(entry, options));
  }
  return names;
}

struct Sample {
  double seconds;      // wall time
  double cpu_seconds;  // user and system time of the child
  long max_rss_kb;
};

// Starts args in dir with stdin from console (or /dev/null), stdout and
// stderr to /dev/null (the data checks' summary is not the benchmark's).
pid_t Spawn(const fs::path& dir, const std::vector<std::string>& args,
            const fs::path& console) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int in =
        open(console.empty() ? "/dev/null" : console.c_str(), O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    std::vector<char*> argv;
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// Runs args in dir; returns wall time and the child's peak resident memory.
Sample RunChild(const fs::path& dir, const std::vector<std::string>& args,
                const fs::path& console) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = Spawn(dir, args, console);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << "etcross_bench: " << args[0] << " failed\n";
    std::exit(1);
  }
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return {std::chrono::duration<double>(end - start).count(),
          seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs every argument list as a child in dir, `width` at a time; returns
// the wall time of the whole loop.
double RunPool(const fs::path& dir,
               const std::vector<std::vector<std::string>>& jobs, int width) {
  const auto start = std::chrono::steady_clock::now();
  std::size_t next = 0;
  int running = 0;
  while (next < jobs.size() || running > 0) {
    while (running < width && next < jobs.size()) {
      Spawn(dir, jobs[next++], {});
      ++running;
    }
    int status = 0;
    wait(&status);
    --running;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::cerr << "etcross_bench: a station of the network failed\n";
      std::exit(1);
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
      .count();
}

// "LABEL F ms, ratio R": ms against the median of a floor's times (in
// seconds); nothing when the build has no such floor.
std::string Against(const char* label, double ms,
                    const std::vector<double>& floor) {
  if (floor.empty()) return {};
  const double floor_ms = Median(floor) * 1e3;
  std::ostringstream text;
  text << label << floor_ms << " ms, ratio " << ms / floor_ms;
  return text.str();
}

// The floor: read INPUT twice line by line, write the given number of
// bytes to each output file in 80-character lines.
//   etcross_bench --floor INPUT [NAME BYTES]...
int Floor(int argc, char** argv) {
  LineSource input;
  input.Attach(open(argv[2], O_RDONLY), true);
  std::string_view line;
  std::size_t sum = 0;
  for (int pass = 0; pass < 2; ++pass) {
    while (input.NextLine(&line)) sum += line.size();
    input.Rewind();
  }
  const std::string text(79, 'x');
  for (int k = 3; k + 1 < argc; k += 2) {
    OutputFile out;
    if (!out.Open(argv[k])) return 1;
    long bytes = std::atol(argv[k + 1]);
    for (; bytes >= 80; bytes -= 80) out.WriteLine(text);
    if (bytes > 0)
      out.WriteLine(std::string_view(text).substr(
          0, static_cast<std::size_t>(bytes - 1)));
  }
  return sum == 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--floor") return Floor(argc, argv);
  if (argc < 3) {
    std::cerr << "usage: etcross_bench PROGRAM WORKDIR [RUNS]\n";
    return 2;
  }
  const fs::path program = fs::absolute(argv[1]);
  const fs::path dir = fs::absolute(argv[2]);
  const int runs = argc > 3 ? std::atoi(argv[3]) : 9;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string station = etcross::bench::MakeStation();
  std::ofstream(dir / "station.dat", std::ios::binary) << station;
  std::ofstream(dir / "console.txt") << "station.dat report.txt\n";
  const fs::path self = fs::absolute("/proc/self/exe").lexically_normal();
  const std::string self_path = fs::read_symlink("/proc/self/exe").string();

  RunChild(dir, {program.string()}, dir / "console.txt");  // warm-up
  std::vector<std::string> floor_args = {self_path, "--floor", "station.dat"};
  long output_bytes = 0;
  etcross::RunOptions options;
  options.report = "report.txt";
  for (const std::string& name : OutputNames(options)) {
    const auto size = static_cast<long>(fs::file_size(dir / name));
    output_bytes += size;
    floor_args.push_back(std::string("floor-") + name);
    floor_args.push_back(std::to_string(size));
  }
  RunChild(dir, floor_args, {});  // warm-up

  // The added tables and page, run on the command line into a folder of
  // their own.
  const std::vector<std::string> added_args = {
      program.string(), "--csv", "--html", "-o", "added", "station.dat"};
  RunChild(dir, added_args, {});  // warm-up

  // The same station as a delimited file with a header row, its site on
  // the command line, into a folder of its own.
  std::ofstream(dir / "station.csv", std::ios::binary)
      << etcross::bench::AsDelimited(station);
  const std::vector<std::string> delimited_args = {
      program.string(), "--site",        "40.50,1500.0,2.0,3.0",
      "--title",        "Bench Station", "-o",
      "delimited",      "station.csv",   "delimited/report.txt"};
  RunChild(dir, delimited_args, {});  // warm-up

  // An hourly file of the same 25 years, its clock a zone of the
  // time-zone database without daylight saving (America/Phoenix, where
  // the system has the database; else its fixed offset).
  long hours = 0;
  std::ofstream(dir / "hourly.csv", std::ios::binary)
      << etcross::bench::MakeHourlyStation(2001, 25, &hours);
  const std::string zone = fs::exists("/usr/share/zoneinfo/America/Phoenix")
                               ? "America/Phoenix"
                               : "UTC-07:00";
  const std::vector<std::string> hourly_args = {
      program.string(), "--site",     "40.50,1500.0,2.0,3.0,-105.0",
      "--time-zone",    zone,         "-o",
      "hourly",         "hourly.csv", "hourly/report.txt"};
  RunChild(dir, hourly_args, {});  // warm-up

  // The floor linked like etcross, where the build has one: the same
  // arguments to the other program.
  std::vector<std::string> static_floor_args;
#ifdef ETCROSS_STATIC_FLOOR
  static_floor_args = floor_args;
  static_floor_args[0] = ETCROSS_STATIC_FLOOR;
  RunChild(dir, static_floor_args, {});  // warm-up
#endif

  std::vector<double> real, floor, added, real_cpu, floor_cpu, delimited;
  std::vector<double> hourly;
  long hourly_rss = 0;
  std::vector<double> static_floor, static_floor_cpu;
  long rss = 0, added_rss = 0;
  for (int k = 0; k < runs; ++k) {
    const Sample s = RunChild(dir, {program.string()}, dir / "console.txt");
    real.push_back(s.seconds);
    real_cpu.push_back(s.cpu_seconds);
    rss = std::max(rss, s.max_rss_kb);
    const Sample f = RunChild(dir, floor_args, {});
    floor.push_back(f.seconds);
    floor_cpu.push_back(f.cpu_seconds);
    if (!static_floor_args.empty()) {
      const Sample t = RunChild(dir, static_floor_args, {});
      static_floor.push_back(t.seconds);
      static_floor_cpu.push_back(t.cpu_seconds);
    }
    delimited.push_back(RunChild(dir, delimited_args, {}).seconds);
    const Sample h = RunChild(dir, hourly_args, {});
    hourly.push_back(h.seconds);
    hourly_rss = std::max(hourly_rss, h.max_rss_kb);
    const Sample a = RunChild(dir, added_args, {});
    added.push_back(a.seconds);
    added_rss = std::max(added_rss, a.max_rss_kb);
  }
  const double real_ms = Median(real) * 1e3;
  const double floor_ms = Median(floor) * 1e3;
  const double added_ms = Median(added) * 1e3;
  const double delimited_ms = Median(delimited) * 1e3;
  const double hourly_ms = Median(hourly) * 1e3;
  const double real_cpu_ms = Median(real_cpu) * 1e3;
  const double floor_cpu_ms = Median(floor_cpu) * 1e3;

  // A station of one record against the floor for its files: start-up.
  const fs::path one = dir / "one";
  fs::create_directories(one);
  std::ofstream(one / "one.dat", std::ios::binary)
      << "'One Record'\n2001 40.5 -105.0 1500.0 2.0 3.0\n"
         "2001  7 15 196   33.00   14.00  1.200  29.00  3.00   5.0 70.0 20.0\n";
  const std::vector<std::string> one_args = {program.string(), "one.dat",
                                             "report.txt"};
  RunChild(one, one_args, {});  // warm-up, and the sizes the floor writes
  std::vector<std::string> one_floor_args = {self_path, "--floor", "one.dat"};
  for (const std::string& name : OutputNames(options)) {
    one_floor_args.push_back("floor-" + name);
    one_floor_args.push_back(std::to_string(fs::file_size(one / name)));
  }
  std::vector<std::string> one_static_floor_args;
  if (!static_floor_args.empty()) {
    one_static_floor_args = one_floor_args;
    one_static_floor_args[0] = static_floor_args[0];
  }
  std::vector<double> one_real, one_floor, one_static_floor;
  for (int k = 0; k < runs; ++k) {
    one_real.push_back(RunChild(one, one_args, {}).seconds);
    one_floor.push_back(RunChild(one, one_floor_args, {}).seconds);
    if (!one_static_floor_args.empty()) {
      one_static_floor.push_back(
          RunChild(one, one_static_floor_args, {}).seconds);
    }
  }
  const double one_ms = Median(one_real) * 1e3;
  const double one_floor_ms = Median(one_floor) * 1e3;
  // A network: 200 one-year stations, two at a time (this machine's
  // cores), each into its own output folder, against the same loop of the
  // floor writing as many bytes per station.
  constexpr int kStations = 200;
  const fs::path net = dir / "network";
  fs::create_directories(net);
  std::vector<std::vector<std::string>> stations, floors;
  for (int k = 0; k < kStations; ++k) {
    const std::string name = "st" + std::to_string(1000 + k).substr(1);
    std::ofstream(net / (name + ".dat"), std::ios::binary)
        << etcross::bench::MakeStation(1990 + k % 30, 1);
    stations.push_back({program.string(), "-o", "out/" + name, name + ".dat"});
  }
  RunPool(net, stations, 2);  // warm-up, and the sizes the floor writes
  for (int k = 0; k < kStations; ++k) {
    const std::string name = "st" + std::to_string(1000 + k).substr(1);
    fs::create_directories(net / "floor" / name);
    std::vector<std::string> args = {self_path, "--floor", name + ".dat"};
    for (const auto& entry : fs::directory_iterator(net / "out" / name)) {
      args.push_back("floor/" + name + "/" + entry.path().filename().string());
      args.push_back(std::to_string(fs::file_size(entry.path())));
    }
    floors.push_back(args);
  }
  std::vector<double> net_real, net_floor;
  for (int k = 0; k < 5; ++k) {
    net_real.push_back(RunPool(net, stations, 2));
    net_floor.push_back(RunPool(net, floors, 2));
  }
  const double net_s = Median(net_real);
  const double net_floor_s = Median(net_floor);

  std::size_t records = 0;
  for (char c : station) records += c == '\n';
  std::cout << "station: 25 years, " << records - 2 << " records, "
            << station.size() << " bytes in, " << output_bytes << " bytes out\n"
            << "etcross end to end (median of " << runs << "): " << real_ms
            << " ms\n"
            << "I/O floor (median of " << runs << "):          " << floor_ms
            << " ms\n"
            << "ratio to the floor: " << real_ms / floor_ms << "\n"
            << "CPU time (median): " << real_cpu_ms << " ms, floor "
            << floor_cpu_ms << " ms, ratio " << real_cpu_ms / floor_cpu_ms
            << "\n"
            << Against("I/O floor linked statically, as etcross is: ", real_ms,
                       static_floor)
            << Against("; CPU ", real_cpu_ms, static_floor_cpu)
            << (static_floor.empty() ? "" : "\n")
            << "peak resident memory: " << static_cast<double>(rss) / 1024.0
            << " MB\n"
            << "with --csv --html (median of " << runs << "): " << added_ms
            << " ms, " << added_ms / real_ms << " times the plain run, peak "
            << static_cast<double>(added_rss) / 1024.0 << " MB\n"
            << "the same station as a delimited file (median of " << runs
            << "): " << delimited_ms << " ms, " << delimited_ms / real_ms
            << " times the fixed layout's run\n"
            << "an hourly file of the same years (" << hours << " hours, "
            << zone << "; median of " << runs << "): " << hourly_ms << " ms, "
            << static_cast<double>(hours) / hourly_ms * 1e3
            << " hours/s against the fixed layout's "
            << static_cast<double>(records - 2) / real_ms * 1e3
            << " days/s, ratio "
            << static_cast<double>(hours) / hourly_ms /
                   (static_cast<double>(records - 2) / real_ms)
            << " (target 0.5), peak "
            << static_cast<double>(hourly_rss) / 1024.0 << " MB\n"
            << "one-record station (median of " << runs << "): " << one_ms
            << " ms, floor " << one_floor_ms << " ms, ratio "
            << one_ms / one_floor_ms
            << Against("; linked statically ", one_ms, one_static_floor) << "\n"
            << "network of " << kStations
            << " one-year stations, two at a time (median of 5): "
            << kStations / net_s << " stations/s, floor "
            << kStations / net_floor_s << " stations/s, ratio "
            << net_s / net_floor_s << "\n";
  return 0;
}
