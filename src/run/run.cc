#include "run/run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "comparison/undefined_days.h"
#include "outputs/csv_tables.h"
#include "outputs/daily_files.h"
#include "outputs/data_checks.h"
#include "outputs/day_sinks.h"
#include "outputs/field_line.h"
#include "outputs/html_report.h"
#include "outputs/negative_log.h"
#include "outputs/regression_report.h"
#include "platform/join.h"
#include "platform/run_arena.h"
#include "run/output_files.h"
#include "run/program_state.h"
#include "run/run_memory.h"
#include "run/speed/day_writer.h"
#include "run/speed/record_replay.h"
#include "run/station_source.h"

namespace etcross {
namespace {

RunStatus DataStop(const std::string& file, std::int64_t line,
                   std::string message) {
  return DataStopped(file, line, std::move(message));
}

// A latitude off the Earth, and heights at which the logarithmic profiles
// have no positive value, make every day undefined: the run stops before
// any daily line. The latitude is named with its line.
RunStatus CheckSiteHeights(const std::string& name, const ProgramState& s,
                           const HeaderFacts& facts) {
  std::string why = CheckLatitude(s.site);
  // A value past the float range was read as infinite; an elevation off
  // the Earth's surface leaves the air pressure undefined or wrong.
  for (const auto& [field, value] :
       {std::pair{"LONG", s.site.LONG}, std::pair{"ZH", s.site.ZH},
        std::pair{"ZM", s.site.ZM}}) {
    if (why.empty() && std::isinf(value)) {
      why = Join({field, " is beyond the range of a 32-bit float"});
    }
  }
  if (why.empty()) why = ElevationProblem(s.site.ELEV);
  if (!why.empty()) {
    return DataStop(name, facts.site_line.first_line, std::move(why));
  }
  why = CheckProfileHeights(s.site, s.crop);
  if (why.empty()) why = CheckWindHeight(s.site);
  if (why.empty()) return {};
  return DataStop(name, 0, std::move(why));
}

// A record whose month or day of the year has no slot in the tables stops
// the run before anything of it is stored.
bool HasSlot(const Observation& day) {
  return day.M >= 1 && day.M <= 12 && day.DOY >= 1 && day.DOY <= 366;
}

// Why a record has no slot.
std::string NoSlot(const Observation& day) {
  if (day.M < 1 || day.M > 12) {
    return Join({"M = ", std::to_string(day.M),
                 " is outside 1 to 12: the record has no month"});
  }
  return Join({"DOY = ", std::to_string(day.DOY),
               " is outside 1 to 366: the record has no day of the year"});
}

// Everything a pass needs besides the program state.
struct PassContext {
  PassContext(const RunOptions& o, RunFiles& f, OutputFile* console_out)
      : options(o),
        files(f),
        console(console_out),
        negative_log(f.negdata),
        replay(negative_log),
        checks(o.check ? &f.checks_csv : nullptr),
        checks_sink(checks),
        daily_file_sinks{{{f.daily, kDailyFileDaily},
                          {f.daily, kDailyFileElements},
                          {f.daily, kDailyFileSolar},
                          {f.daily, kDailyFileEtrsEtos},
                          {f.daily, kDailyFileKm82Etos}}},
        csv_sink(csv, f.daily_csv),
        chart_sink(html),
        writer(DaySinks(o)) {}
  // What is written of each day, in this order: its data checks, its line
  // of each daily file, its row of daily.csv, its point of the page's
  // daily chart.
  std::vector<DaySink*> DaySinks(const RunOptions& o) {
    std::vector<DaySink*> sinks = {&checks_sink};
    for (DailyFileSink& sink : daily_file_sinks) sinks.push_back(&sink);
    if (o.csv) sinks.push_back(&csv_sink);
    if (o.html) sinks.push_back(&chart_sink);
    return sinks;
  }
  const RunOptions& options;
  RunFiles& files;
  OutputFile* console;              // the dialogue's console, or none
  NegativeLog negative_log;         // NEGDATA
  StationSource* source = nullptr;  // the records
  SourceRecord record;              // the record just read
  std::int32_t header_year = 0;     // the header's YEAR
  std::int32_t year = 0;            // YEAR as the last read left it
  RecordReplay replay;              // what the per-year pass replays
  bool replaying = false;           // the per-year pass is a replay
  DataChecks checks;                // every run; listed with --check
  CsvTables csv;                    // with --csv
  HtmlReport html;                  // with --html
  // Days on which a method is undefined are left out of the fits.
  bool skip_undefined = false;
  ChecksSink checks_sink;
  std::array<DailyFileSink, 5> daily_file_sinks;
  CsvDaysSink csv_sink;
  ChartSink chart_sink;
  DayWriter writer;             // the days of the first pass
  std::int32_t first_year = 0;  // smallest YEAR of this comparison
  std::int32_t last_year = 0;   // largest YEAR of this comparison
};

// The site header, from the source, in either pass; the year the reads
// go on from is its year.
RunStatus ReadHeader(ProgramState& s, PassContext& c, HeaderFacts& facts) {
  RunStatus status = c.source->ReadHeader(s.site, c.header_year, facts);
  c.year = c.header_year;
  return status;
}

// The year block of a year segment stands before its first read: the
// segment's year is the one the previous read left in YEAR (the site
// line's, or the record that opened the segment).
void WriteYearBlockIfSegmentStarts(ProgramState& s, PassContext& c) {
  DriverState& d = s.driver;
  if (d.ITRG == 0 && d.I == 1) {
    WriteYearBlock(c.year, c.files.report);
    d.JYR = c.year;
  }
}

enum class RecordRead { kRecord, kEndOfComparison, kStop };

// Reads the next record. The end of the file ends the comparison; an
// unreadable record stops the run with the console line.
RecordRead ReadRecord(ProgramState& s, PassContext& c, RunStatus* stop) {
  const SourceRead read = c.source->Next(s.driver.I, c.record, *stop);
  c.year = c.source->year();
  switch (read) {
    case SourceRead::kRecord:
      return RecordRead::kRecord;
    case SourceRead::kEnd:
      return RecordRead::kEndOfComparison;
    case SourceRead::kUnreadable:
      if (c.console != nullptr) {
        FieldLine line;
        line.Text("ERROR IN DATA.  I = ").I(s.driver.I, 3);
        c.console->Write(line);
        c.console->Flush();
      }
      return RecordRead::kStop;
    case SourceRead::kStop:
      break;
  }
  return RecordRead::kStop;
}

// In the per-year pass a record of another year ends the segment; the file
// steps back so that the next segment reads it again as its first record.
bool OpensNextYear(const ProgramState& s, const PassContext& c) {
  return s.driver.ITRG == 0 && c.record.day.YEAR != s.driver.JYR;
}

// The next record of the per-year pass when it is a replay.
RecordRead ReplayRecord(PassContext& c) {
  if (!c.replay.Next(c.record.day)) return RecordRead::kEndOfComparison;
  c.year = c.record.day.YEAR;
  return RecordRead::kRecord;
}

// The day's work once its record belongs to the current comparison: the
// calendar, the slot, the stages and, in the all-years pass, the lines.
void ProcessRecord(ProgramState& s, PassContext& c) {
  const Observation& obs = c.record.day;
  CountDay(obs.M, s.store);
  if (s.driver.I == 1) {
    c.first_year = c.last_year = obs.YEAR;
  }
  c.first_year = std::min(c.first_year, obs.YEAR);
  c.last_year = std::max(c.last_year, obs.YEAR);
  if (c.replaying) {
    c.replay.File(s.store);
    return;
  }
  UpdateCalendarAndDaylight(obs.YEAR, s.site.LAT, s.cal);
  DayResults results = ComputeDay(obs, s.driver.I, s);
  const bool left_out = c.skip_undefined && MarkUndefined(obs, results);
  NegativeSink& negatives = s.driver.ITRG == -1
                                ? static_cast<NegativeSink&>(c.replay)
                                : c.negative_log;
  if (left_out) {
    FileLeftOutDay(results, obs, s.store, negatives);
  } else {
    FileDayResults(results, obs, s.store, negatives);
  }
  // The network's own ET beside the methods' in the day's slot.
  if ((s.store.present & kPublishedSeries) != 0) {
    s.store.ET[kPublishedEtoSeries](s.store.KNT, obs.M) = obs.PUBLISHED_ETO;
    s.store.ET[kPublishedEtrSeries](s.store.KNT, obs.M) = obs.PUBLISHED_ETR;
  }
  c.source->DayComputed(s.w.WD);
  if (s.driver.ITRG == -1) {
    // A day left out has no slot of its own for the replay to file from.
    c.replay.AddRecord(obs, !left_out && c.record.read.plain);
    const DayView view{obs,    s.driver.I, s.cal, s.w,
                       s.crop, s.pm,       s.kim, s.store};
    DayOutputs& day = c.writer.Next();
    CaptureDay(view, &day);
    day.read = c.record.read;
    day.bounds = c.record.bounds;
    day.left_out = left_out;
    // Its number among its month's days so far, those left out counted.
    day.KNT = s.store.IDY(obs.M) + s.store.LEFT(obs.M);
    c.writer.Commit();
  }
}

// The comparison of the records just read, written to the report; after
// the all-years pass, back to the first record for the per-year pass.
RunStatus EndComparison(ProgramState& s, PassContext& c) {
  // The days of the first pass are all written before the comparison
  // uses the tables' writers, which share their rows with the days'; the
  // writer closes its files (and draws the page's daily chart)
  // meanwhile.
  if (s.driver.ITRG == -1) {
    c.writer.EndOfDays();
    if (c.options.csv || c.options.html) c.writer.WaitUntilWritten();
  }
  const ComparisonFacts comparison{s.driver.ITRG == -1,
                                   s.driver.JYR,
                                   c.first_year,
                                   c.last_year,
                                   c.skip_undefined,
                                   c.source->MissesValues()
                                       ? "a value missing or a method undefined"
                                       : "a method undefined"};
  SummarizeComparison(s.store, comparison, c.options.csv, s.summary);
  WriteComparisonReport(s.summary, c.files.report);
  if (c.options.csv) c.csv.WriteComparison(s.summary, c.files.comparison_csv);
  if (c.options.html) c.html.AddComparison(s.summary);
  if (s.driver.ITRG == -1) {
    s.driver.ITRG = 0;
    c.replaying = c.replay.usable() && c.source->incomplete_line() == 0;
    if (!c.source->Rewind()) return ReadFailed(c.options.input, errno);
    HeaderFacts facts;
    RunStatus status = ReadHeader(s, c, facts);
    if (!status.ok()) return status;
  }
  ClearComparison(s.store, s.summary.stats);
  s.driver.I = 0;
  return {};
}

// The all-years pass, then the per-year pass with its year segments, until
// the end of the input or a stop.
RunStatus RunPasses(ProgramState& s, PassContext& c) {
  DriverState& d = s.driver;
  for (;;) {
    d.I = d.I + 1;
    WriteYearBlockIfSegmentStarts(s, c);
    RunStatus stop;
    RecordRead read = c.replaying ? ReplayRecord(c) : ReadRecord(s, c, &stop);
    if (read == RecordRead::kStop) return stop;
    if (read == RecordRead::kRecord && OpensNextYear(s, c)) {
      if (c.replaying) {
        c.replay.StepBack();
      } else if (!c.source->StepBack()) {
        return ReadFailed(c.options.input, errno);
      }
      read = RecordRead::kEndOfComparison;
    }
    if (read == RecordRead::kRecord) {
      d.JYR = c.record.day.YEAR;
      if (!HasSlot(c.record.day)) {
        return DataStop(c.options.input, c.source->line(),
                        Join({NoSlot(c.record.day), "; the run stops here"}));
      }
      ProcessRecord(s, c);
      continue;
    }
    // A comparison that read nothing but the end of the file is the one
    // after the last year segment: the input is done. Its year block,
    // written before the read, repeats the last year.
    if (d.I <= 1) return {};
    RunStatus status = EndComparison(s, c);
    if (!status.ok()) return status;
  }
}

// The input's length in bytes; -1 when it is not a regular file.
std::int64_t InputBytes(const RunOptions& options) {
  struct stat st {};
  if (::stat(options.input.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return -1;
  }
  return st.st_size;
}

// Whether the daily lines are written on a thread of their own.
bool UseWriterThread(const RunOptions& options, std::int64_t input_bytes) {
  switch (options.writer_thread) {
    case WriterThread::kNever:
      return false;
    case WriterThread::kAlways:
      return true;
    case WriterThread::kAuto:
      break;
  }
  return input_bytes >= 0 && WriterThreadPays(input_bytes);
}

// The header, then both passes; the writer thread, if any, is running.
RunStatus RunHeaderAndPasses(ProgramState& s, PassContext& c,
                             const RunMemory& memory) {
  s.driver.ITRG = -1;
  s.driver.I = 0;
  // The tables sized before the first day.
  SizeStore(s.store, memory.slots_per_month);
  s.w.TAVG.Reserve(12 * memory.slots_per_month);
  if (c.options.html) c.html.ReserveDays(memory.chart_days);
  SetKimberlyConstants(s.kim);
  SetCropConstants(s.crop);
  s.cal.solar = c.options.solar;
  HeaderFacts facts;
  RunStatus status = ReadHeader(s, c, facts);
  // The network's own ET, when the file has it, is a series of the store
  // and columns of the tables.
  const unsigned published = c.source->PublishedET();
  s.store.present =
      kMethodSeries |
      ((published & 1U) != 0 ? SeriesSet{1} << kPublishedEtoSeries : 0) |
      ((published & 2U) != 0 ? SeriesSet{1} << kPublishedEtrSeries : 0);
  if (c.options.csv) {
    c.csv.WriteHeaders(c.files.daily_csv, c.files.comparison_csv, published);
  }
  if (status.ok()) c.checks.CheckHeader(s.site, c.header_year, facts);
  if (status.ok()) status = CheckSiteHeights(c.options.input, s, facts);
  if (!status.ok()) return status;
  WriteSiteLine(s.site, c.header_year, c.files.report);
  if (c.options.csv || c.options.html) {
    StationFacts station =
        FactsOfStation(c.options.input, s.site, c.header_year);
    if (!c.options.name.empty()) station.key = c.options.name;
    station.solar = c.options.solar;
    station.published = published;
    if (c.options.csv) c.csv.Begin(station);
    if (c.options.html) c.html.Begin(station);
  }
  return RunPasses(s, c);
}

// The header, then both passes, for an input of input_bytes bytes (-1:
// not known).
RunStatus RunComparisons(ProgramState& s, PassContext& c,
                         std::int64_t input_bytes, const RunMemory& memory) {
  // The writer thread first: a thread takes a while to come up (0.3 to
  // 2 ms here), time the tables' setting up and the header's reading now
  // cover. Until the first day it has only its idle work.
  if (UseWriterThread(c.options, input_bytes)) c.writer.StartThread();
  const RunStatus status = RunHeaderAndPasses(s, c, memory);
  c.writer.Finish();  // also after a stop in the header or the first pass
  if (status.ok() && c.source->incomplete_line() > 0) {
    return DataStop(c.options.input, c.source->incomplete_line(),
                    "the file ends inside this daily record; it was not "
                    "used");
  }
  return status;
}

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
  RunOptions dry = options;
  dry.output_dir = folder;
  dry.create_output_dir = false;
  dry.report = folder + "/report.txt";
  std::string intake;
  const int status = RunStation(dry, nullptr, err, &intake);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  if (!intake.empty()) {
    out.WriteText(intake);
    out.Flush();
  }
  return status;
}

DayResults ComputeDay(const Observation& day, std::int32_t I, ProgramState& s) {
  ComputeTemperatureTerms(s.site, day, I, s.w);
  ComputeRadiationBalance(s.site, day, s.cal, s.w);
  ComputeWindTerms(s.site, day, s.w);
  const MethodInputs in{s.site, day, I, s.cal, s.w, s.crop};
  MethodTerms terms{s.pm, s.st, s.kim, s.hg};
  DayResults results;
  for (const std::size_t m : kStepOrder) {
    results.et[m] = kMethods[m].compute(in, terms);
  }
  return results;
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
  std::unique_ptr<PassContext> context;
  RunStatus status = OpenRunFiles(options, *files);
  if (!status.ok()) {
    Diagnose(err, status);
    return status.exit;
  }
  context = std::make_unique<PassContext>(options, *files, console);
  std::unique_ptr<StationSource> source;
  status = OpenStationSource(options, files->input, source);
  if (status.ok()) {
    context->source = source.get();
    context->skip_undefined = source->MissesValues() || options.skip_undefined;
    context->checks.SetSkipUndefined(context->skip_undefined);
    status = RunComparisons(*state, *context, input_bytes, memory);
  }
  if (intake != nullptr && source != nullptr) *intake = source->IntakeText();
  Diagnose(err, status);
  if (status.exit == kExitFileFailed || status.exit == kExitNotStarted) {
    return status.exit;
  }
  // The tables that close the run, with what was read before any stop.
  if (options.csv) {
    context->csv.WriteClosingTables(files->totals_csv, files->annual_csv,
                                    files->site_csv, files->data_package);
  }
  if (options.html) context->html.Finish(files->html, &context->checks);
  // A normal end and a stop on the data both keep what was written.
  const RunStatus commit = CommitRunFiles(options, *files);
  Diagnose(err, commit);
  if (commit.exit != kExitNormal) return commit.exit;
  if (context->checks.findings() > 0) {
    Diagnose(err,
             RunStatus::Fail(status.exit, options.input, 0,
                             FindingsSummary(context->checks, options.check)));
  }
  return status.exit;
}

}  // namespace etcross
