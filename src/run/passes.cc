#include "run/passes.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>
#include <utility>

#include "comparison/undefined_days.h"
#include "input/station_table.h"
#include "outputs/field_line.h"
#include "platform/join.h"

namespace etcross {
namespace {

// Where the passes stand besides the program state.
struct Pass {
  const PassSetup& setup;
  StationSource* source;         // the all-years pass's, or the shortcut's
  bool shortcut_files = false;   // the per-year pass is the shortcut's
  SourceRecord record;           // the record just read
  std::int32_t header_year = 0;  // the header's YEAR
  std::int32_t year = 0;         // YEAR as the last read left it
  std::int32_t first_year = 0;   // smallest YEAR of this comparison
  std::int32_t last_year = 0;    // largest YEAR of this comparison
};

// A latitude off the Earth, values beyond the float range, an elevation
// off the Earth's surface, and heights at which the logarithmic profiles
// have no positive value make every day undefined: the run stops before
// any daily line. The site line's values are named with its line.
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
    return DataStopped(name, facts.site_line.first_line, std::move(why));
  }
  why = CheckProfileHeights(s.site, s.crop);
  if (why.empty()) why = CheckWindHeight(s.site);
  if (why.empty()) return {};
  return DataStopped(name, 0, std::move(why));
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

// The site header, from the source, in either pass; the year the reads
// go on from is its year.
RunStatus ReadHeader(ProgramState& s, Pass& p, HeaderFacts& facts) {
  RunStatus status = p.source->ReadHeader(s.site, p.header_year, facts);
  p.year = p.header_year;
  return status;
}

// A year segment begins before its first read: its year is the one the
// previous read left (the header's, or the record that opened the
// segment).
void BeginSegmentIfDue(ProgramState& s, Pass& p) {
  DriverState& d = s.driver;
  if (d.ITRG == 0 && d.I == 1) {
    for (RunOutput* out : p.setup.outputs) out->SegmentBegins(p.year);
    d.JYR = p.year;
  }
}

enum class RecordRead { kRecord, kEndOfComparison, kStop };

// Reads the next record. The end of the file ends the comparison; an
// unreadable record stops the run with the console line.
RecordRead ReadRecord(ProgramState& s, Pass& p, RunStatus* stop) {
  const SourceRead read = p.source->Next(s.driver.I, p.record, *stop);
  p.year = p.source->year();
  switch (read) {
    case SourceRead::kRecord:
      return RecordRead::kRecord;
    case SourceRead::kEnd:
      return RecordRead::kEndOfComparison;
    case SourceRead::kUnreadable:
      if (p.setup.console != nullptr) {
        FieldLine line;
        line.Text("ERROR IN DATA.  I = ").I(s.driver.I, 3);
        p.setup.console->Write(line);
        p.setup.console->Flush();
      }
      return RecordRead::kStop;
    case SourceRead::kStop:
      break;
  }
  return RecordRead::kStop;
}

// The all-years pass hands the day it computed to the outputs.
void HandOverDay(const ProgramState& s, Pass& p, bool left_out) {
  const Observation& obs = p.record.day;
  const DayView view{obs, s.driver.I, s.cal, s.w, s.crop, s.pm, s.kim, s.store};
  DayOutputs& day = p.setup.days.Next();
  CaptureDay(view, &day);
  day.read = p.record.read;
  day.bounds.CopyFrom(p.record.bounds);
  day.left_out = left_out;
  day.ETos_hourly_sum = p.record.ETos_hourly_sum;
  day.ETrs_hourly_sum = p.record.ETrs_hourly_sum;
  // Its number among its month's days so far, those left out counted.
  day.KNT = s.store.IDY(obs.M) + s.store.LEFT(obs.M);
  p.setup.days.Commit();
}

// The day's work once its record belongs to the current comparison: its
// slot, then its values computed and filed (or the shortcut's), and in
// the all-years pass its outputs.
void ProcessRecord(ProgramState& s, Pass& p) {
  const Observation& obs = p.record.day;
  CountDay(obs.M, s.store);
  if (s.driver.I == 1) p.first_year = p.last_year = obs.YEAR;
  p.first_year = std::min(p.first_year, obs.YEAR);
  p.last_year = std::max(p.last_year, obs.YEAR);
  if (p.shortcut_files) {
    p.setup.shortcut->File(s.store);
    return;
  }
  UpdateCalendarAndDaylight(obs.YEAR, s.site.LAT, s.cal);
  DayResults results = ComputeDay(obs, s.driver.I, s);
  bool left_out = p.setup.skip_undefined && MarkUndefined(obs, results);
  // An hourly file's sums are compared with the methods: a day without
  // them is left out of every fit, as one with a method undefined.
  const bool hourly = (s.store.present & kHourlySumSeries) != 0;
  if (hourly && (std::isnan(p.record.ETos_hourly_sum.value()) ||
                 std::isnan(p.record.ETrs_hourly_sum.value()))) {
    left_out = true;
  }
  const bool first_pass = s.driver.ITRG == -1;
  NegativeSink& negatives = first_pass && p.setup.shortcut != nullptr
                                ? *p.setup.shortcut
                                : p.setup.negative_log;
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
  if (hourly) {
    s.store.ET[kETosHourlySum](s.store.KNT, obs.M) = p.record.ETos_hourly_sum;
    s.store.ET[kETrsHourlySum](s.store.KNT, obs.M) = p.record.ETrs_hourly_sum;
  }
  p.source->DayComputed(s.w.WD);
  if (!first_pass) return;
  // A day left out has no slot of its own for a shortcut to file from.
  if (p.setup.shortcut != nullptr) {
    p.setup.shortcut->DayFiled(obs, !left_out && p.record.read.plain);
  }
  HandOverDay(s, p, left_out);
}

// Whether an output's comparison reads what its day sinks wrote.
bool ComparisonReadsDays(const PassSetup& setup) {
  return std::any_of(
      setup.outputs.begin(), setup.outputs.end(),
      [](const RunOutput* o) { return o->ComparisonReadsDays(); });
}

// The comparison of the records just read, summarised once and given to
// every output; after the all-years pass, back to the first record for
// the per-year pass.
RunStatus EndComparison(ProgramState& s, Pass& p) {
  const bool all_years = s.driver.ITRG == -1;
  // The days of the first pass are all written before a comparison that
  // reads what they wrote; the sinks close (the page draws its days)
  // meanwhile.
  if (all_years) {
    p.setup.days.EndOfDays();
    if (ComparisonReadsDays(p.setup)) p.setup.days.WaitUntilWritten();
  }
  const ComparisonFacts comparison{all_years,
                                   s.driver.JYR,
                                   p.first_year,
                                   p.last_year,
                                   p.setup.skip_undefined,
                                   p.source->MissesValues()
                                       ? "a value missing or a method undefined"
                                       : "a method undefined"};
  SummarizeComparison(s.store, comparison, p.setup.with_fits, s.summary);
  for (RunOutput* out : p.setup.outputs) out->Comparison(s.summary);
  if (all_years) {
    s.driver.ITRG = 0;
    if (!p.source->Rewind()) return ReadFailed(p.setup.input, errno);
    HeaderFacts facts;
    RunStatus status = ReadHeader(s, p, facts);
    if (!status.ok()) return status;
    if (p.setup.shortcut != nullptr) {
      if (StationSource* replay = p.setup.shortcut->PerYearSource(*p.source)) {
        p.source = replay;
        p.shortcut_files = true;
      }
    }
  }
  ClearComparison(s.store, s.summary.stats);
  s.driver.I = 0;
  return {};
}

// The all-years pass, then the per-year pass with its year segments, until
// the end of the input or a stop.
RunStatus RunBothPasses(ProgramState& s, Pass& p) {
  DriverState& d = s.driver;
  for (;;) {
    d.I = d.I + 1;
    BeginSegmentIfDue(s, p);
    RunStatus stop;
    RecordRead read = ReadRecord(s, p, &stop);
    if (read == RecordRead::kStop) return stop;
    // In the per-year pass a record of another year ends the segment; the
    // source steps back so that the next segment reads it again first.
    if (read == RecordRead::kRecord && d.ITRG == 0 &&
        p.record.day.YEAR != d.JYR) {
      if (!p.source->StepBack()) return ReadFailed(p.setup.input, errno);
      read = RecordRead::kEndOfComparison;
    }
    if (read == RecordRead::kRecord) {
      d.JYR = p.record.day.YEAR;
      if (!HasSlot(p.record.day)) {
        return DataStopped(
            p.setup.input, p.source->line(),
            Join({NoSlot(p.record.day), "; the run stops here"}));
      }
      ProcessRecord(s, p);
      continue;
    }
    // A comparison that read nothing but the end of the file is the one
    // after the last year segment: the input is done. Its segment, begun
    // before the read, repeats the last year.
    if (d.I <= 1) return {};
    RunStatus status = EndComparison(s, p);
    if (!status.ok()) return status;
  }
}

// The header, then both passes.
RunStatus RunHeaderAndPasses(ProgramState& s, Pass& p) {
  const PassSetup& setup = p.setup;
  s.driver.ITRG = -1;
  s.driver.I = 0;
  // The tables sized before the first day.
  SizeStore(s.store, setup.slots_per_month);
  s.w.TAVG.Reserve(12 * setup.slots_per_month);
  SetKimberlyConstants(s.kim);
  SetCropConstants(s.crop);
  s.cal.solar = setup.solar;
  HeaderFacts facts;
  RunStatus status = ReadHeader(s, p, facts);
  // The network's own ET, when the file has it, is a series of the store
  // and columns of the tables.
  const unsigned published = p.source->PublishedET();
  s.store.present =
      kMethodSeries |
      ((published & 1U) != 0 ? SeriesSet{1} << kPublishedEtoSeries : 0) |
      ((published & 2U) != 0 ? SeriesSet{1} << kPublishedEtrSeries : 0) |
      (p.source->GivesHourlySums() ? kHourlySumSeries : 0);
  for (RunOutput* out : setup.outputs) out->Start(s.store.present);
  if (status.ok()) {
    for (RunOutput* out : setup.outputs) {
      out->Header(s.site, p.header_year, facts);
    }
    status = CheckSiteHeights(setup.input, s, facts);
  }
  if (!status.ok()) return status;
  StationFacts station = FactsOfStation(setup.input, s.site, p.header_year);
  if (!setup.key.empty()) station.key = setup.key;
  station.solar = setup.solar;
  station.long_given = setup.long_given;
  station.published = published;
  station.hourly = p.source->GivesHourlySums();
  for (RunOutput* out : setup.outputs) out->Begin(s.site, station);
  return RunBothPasses(s, p);
}

}  // namespace

RunStatus RunPasses(const PassSetup& setup, ProgramState& s) {
  Pass p{setup, &setup.source, false, {}, 0, 0, 0, 0};
  const RunStatus status = RunHeaderAndPasses(s, p);
  setup.days.Finish();  // also after a stop in the header or the first pass
  if (status.ok() && setup.source.incomplete_line() > 0) {
    return DataStopped(setup.input, setup.source.incomplete_line(),
                       "the file ends inside this daily record; it was not "
                       "used");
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

}  // namespace etcross
