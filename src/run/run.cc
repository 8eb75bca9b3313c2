#include "run/run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "outputs/hourly_csv.h"
#include "outputs/hourly_page.h"
#include "outputs/intake_output.h"
#include "outputs/negative_log.h"
#include "outputs/run_outputs.h"
#include "platform/join.h"
#include "platform/run_arena.h"
#include "platform/temporary_files.h"
#include "run/output_files.h"
#include "run/passes.h"
#include "run/program_state.h"
#include "run/run_memory.h"
#include "run/speed/speed.h"
#include "run/station_source.h"

namespace etcross {
namespace {

// The input's length in bytes; -1 when it is not a regular file.
std::int64_t InputBytes(const RunOptions& options) {
  struct stat st {};
  if (::stat(options.input.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return -1;
  }
  return st.st_size;
}

// Every output of the run, in the order they are told of each event (and
// their day sinks given each day): the report, the data checks, the daily
// files, the CSV tables, the page.
struct Outputs {
  Outputs(const RunOptions& options, RunFiles& f, const RunMemory& memory)
      : report(f.report),
        checks(options.check ? &f.checks_csv : nullptr),
        daily(f.daily) {
    if (options.csv) {
      csv = std::make_unique<CsvOutput>(CsvFiles{f.daily_csv, f.comparison_csv,
                                                 f.totals_csv, f.annual_csv,
                                                 f.site_csv, f.data_package});
    }
    if (options.html) {
      page = std::make_unique<PageOutput>(f.html, checks.checks(),
                                          memory.chart_days);
    }
    if (options.csv && !options.time_zone.empty()) {
      hourly = std::make_unique<HourlyCsv>(f.hourly_csv);
      hours.to.push_back(hourly.get());
    }
    if (page && !options.time_zone.empty()) {
      hourly_page = std::make_unique<HourlyPage>(page->page());
      hours.to.push_back(hourly_page.get());
    }
    // A delimited file's intake: intake.csv, and a section of the page.
    if (f.delimited && (options.csv || options.html)) {
      intake =
          std::make_unique<IntakeOutput>(options.csv ? &f.intake_csv : nullptr,
                                         page ? &page->page() : nullptr);
      if (csv) csv->DescribeIntake();
    }
  }
  std::vector<RunOutput*> List() {
    std::vector<RunOutput*> list = {&report, &checks, &daily};
    if (csv) list.push_back(csv.get());
    // Before the page: its section goes on the page.
    if (intake) list.push_back(intake.get());
    if (page) list.push_back(page.get());
    if (hourly) list.push_back(hourly.get());
    if (hourly_page) list.push_back(hourly_page.get());
    return list;
  }
  std::vector<DaySink*> DaySinks() {
    std::vector<DaySink*> sinks;
    for (RunOutput* out : List()) out->AddDaySinks(sinks);
    return sinks;
  }
  ReportOutput report;
  ChecksOutput checks;  // every run; listed with --check
  DailyFilesOutput daily;
  std::unique_ptr<CsvOutput> csv;           // with --csv
  std::unique_ptr<PageOutput> page;         // with --html
  std::unique_ptr<HourlyCsv> hourly;        // with --csv, of an hourly file
  std::unique_ptr<HourlyPage> hourly_page;  // with --html, of an hourly file
  // Every hour of an hourly file goes to each of these.
  struct HourFan final : HourSink {
    void Hour(const HourOutputs& hour) override {
      for (HourSink* sink : to) sink->Hour(hour);
    }
    std::vector<HourSink*> to;
  } hours;
  HourSink* hour_sink() { return hours.to.empty() ? nullptr : &hours; }
  std::unique_ptr<IntakeOutput> intake;  // of a delimited file
};

// One line for the findings of the checks: how many, in the header and
// in how many records, and where they are listed.
std::string FindingsSummary(const DataChecks& checks, bool listed) {
  const std::int64_t n = checks.findings();
  const std::int64_t header = checks.header_findings();
  const std::int64_t records = checks.records_with_findings();
  std::string text;
  text.reserve(128);  // one allocation, however many findings
  text += std::to_string(n);
  text += n == 1 ? " finding in " : " findings in ";
  if (header > 0) text += "the header";
  if (header > 0 && records > 0) text += " and ";
  if (records > 0) {
    text += std::to_string(records);
    text += records == 1 ? " record" : " records";
  }
  text += listed ? "; checks.csv lists them"
                 : "; etcross --check lists them in checks.csv";
  return text;
}

// The passes over the opened source, told to the outputs.
RunStatus RunSource(const RunOptions& options, StationSource& source,
                    RunFiles& files, Outputs& outputs, OutputFile* console,
                    std::int64_t input_bytes, const RunMemory& memory,
                    ProgramState& state) {
  const bool skip_undefined = source.MissesValues() || options.skip_undefined;
  outputs.checks.checks().SetSkipUndefined(skip_undefined);
  NegativeLog negative_log(files.negdata);
  const std::unique_ptr<PassShortcut> shortcut = MakePassShortcut(negative_log);
  const std::unique_ptr<DayOutlet> days = MakeDayOutlet(
      outputs.DaySinks(),
      options.writer_thread == WriterThread::kAuto
          ? std::nullopt
          : std::optional<bool>(options.writer_thread == WriterThread::kAlways),
      input_bytes);
  const PassSetup setup{
      source, outputs.List(), *days, negative_log, shortcut.get(), console,
      options.input, options.name, options.solar,
      // The fixed layout's site line always has LONG.
      !options.have_site || options.site.have_long, skip_undefined,
      options.csv || options.html, memory.slots_per_month};
  return RunPasses(setup, state);
}

}  // namespace

int DryRunStation(const RunOptions& options, OutputFile& out, std::FILE* err) {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = Join({tmp != nullptr && *tmp != '\0' ? tmp : "/tmp",
                             "/etcross-dry-run-XXXXXX"});
  if (::mkdtemp(folder.data()) == nullptr) {
    Diagnose(err, NotStarted(folder, Join({"cannot make a folder for the dry "
                                           "run: ",
                                           std::strerror(errno)})));
    return kExitNotStarted;
  }
  // An interrupt removes the run's temporaries, then this folder.
  const int slot = RegisterCreatedFolder(folder);
  RunOptions dry = options;
  dry.output_dir = folder;
  dry.create_output_dir = false;
  dry.report = folder + "/report.txt";
  std::string intake;
  const int status = RunStation(dry, nullptr, err, &intake);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (slot >= 0) UnregisterTemporary(slot);
  if (!intake.empty()) {
    out.WriteText(intake);
    out.Flush();
  }
  return status;
}

int RunStation(const RunOptions& options, OutputFile* console, std::FILE* err,
               std::string* intake) {
  const std::int64_t input_bytes = InputBytes(options);
  const RunMemory memory = PlanRunMemory(options, input_bytes);
  // The station's tables, day ring and output buffers in huge pages made
  // present at once: 0.15 ms against some 0.7 ms of first touches of their
  // pages on a 25-year station, for 1.4 MB more of peak memory. Given back
  // after everything in it, however the run ends.
  struct Arena {
    explicit Arena(int huge_pages) {
      if (huge_pages > 0) SetUpRunArena(huge_pages);
    }
    ~Arena() { ReleaseRunArena(); }
  } const arena(options.run_arena ? memory.huge_pages : 0);
  auto state = std::make_unique<ProgramState>();
  auto files = std::make_unique<RunFiles>();
  RunStatus status = OpenRunFiles(options, *files);
  if (!status.ok()) {
    Diagnose(err, status);
    return status.exit;
  }
  Outputs outputs(options, *files, memory);
  std::unique_ptr<StationSource> source;
  status =
      OpenStationSource(options, files->input, source, outputs.hour_sink());
  if (status.ok() && outputs.intake)
    outputs.intake->SetIntake(source->intake());
  if (status.ok()) {
    status = RunSource(options, *source, *files, outputs, console, input_bytes,
                       memory, *state);
  }
  if (intake != nullptr && source != nullptr) *intake = source->IntakeText();
  Diagnose(err, status);
  if (status.exit == kExitFileFailed || status.exit == kExitNotStarted ||
      !status.keep_outputs) {
    return status.exit;
  }
  // What closes each output, with what was read before any stop.
  for (RunOutput* out : outputs.List()) out->Finish();
  // A normal end and a stop on the data both keep what was written.
  const RunStatus commit = CommitRunFiles(options, *files);
  Diagnose(err, commit);
  if (commit.exit != kExitNormal) return commit.exit;
  const DataChecks& checks = outputs.checks.checks();
  if (checks.findings() > 0) {
    Diagnose(err, RunStatus::Fail(status.exit, options.input, 0,
                                  FindingsSummary(checks, options.check)));
  }
  return status.exit;
}

}  // namespace etcross
