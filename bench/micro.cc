// Micro-benchmarks: reading one record, computing one day's seven values,
// formatting one day's lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "bench/station_generator.h"
#include "outputs/daily_files.h"
#include "outputs/negative_log.h"
#include "run/passes.h"
#include "run/program_state.h"
#include "run/run.h"

namespace etcross {
namespace {

// The generated year 2001 holds 365 records, so about one iteration in 366 meets the end of the
// text instead of a record, and that failed read is itself timed.
void BM_ReadDailyRecord(benchmark::State& state) {
  const std::string text = bench::MakeStation(2001, 1);
  LineSource src;
  src.AttachText(text);
  FreeFormatReader reader;
  SiteHeader site;
  DailyRecord day;
  ReadTitle(reader, src, site);
  ReadSiteLine(reader, src, site, day);
  for (auto _ : state) {
    if (ReadDailyRecord(reader, src, day) != ReadOutcome::kDone) {
      state.PauseTiming();
      // Rewinding puts the title and site line back in front of the records, so both must be read
      // again, in this order, before the next daily read; the pause keeps this out of the figure.
      src.Rewind();
      ReadTitle(reader, src, site);
      ReadSiteLine(reader, src, site, day);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(day);
  }
}
BENCHMARK(BM_ReadDailyRecord);

DailyRecord TypicalRecord() {
  return DailyRecord{2010, 7, 15, 196, 31.5, 14.2, 1.3, 27.8, 2.6, 0, 80, 30};
}

// LAT must be set before UpdateCalendarAndDaylight, which takes it as an argument along with the
// year 2010.
std::unique_ptr<ProgramState> TypicalState() {
  auto s = std::make_unique<ProgramState>();
  SetCropConstants(s->crop);
  SetKimberlyConstants(s->kim);
  s->site.LAT = 40.5;
  s->site.ELEV = 1500;
  s->site.ZH = 2;
  s->site.ZM = 3;
  s->driver.I = 1;
  UpdateCalendarAndDaylight(TypicalRecord().YEAR, s->site.LAT, s->cal);
  s->store.IDY(7) = 1;
  s->store.KNT = 1;
  return s;
}

// The day's stages without I/O: weather terms, radiation and the seven
// methods (no value is negative, so nothing is logged).
void BM_ComputeDay(benchmark::State& state) {
  auto s = TypicalState();
  OutputFile negdata;  // not open: a log line would go nowhere
  etcross::NegativeLog log(negdata);
  const Observation day = FixedLayoutObservation(TypicalRecord());
  for (auto _ : state) {
    const DayResults results = ComputeDay(day, 1, *s);
    FileDayResults(results, day, s->store, log);
    // Marks the filed value as used, so the compiler cannot drop the computation that produced it.
    // The loop leaves KNT and IDY alone and looks at the same slot (1, 7) on each pass.
    benchmark::DoNotOptimize(s->store.ET[kETOSLV](1, 7));
  }
}
BENCHMARK(BM_ComputeDay);

void BM_FormatDailyLines(benchmark::State& state) {
  auto s = TypicalState();
  OutputFile negdata;
  etcross::NegativeLog log(negdata);
  const Observation obs = FixedLayoutObservation(TypicalRecord());
  FileDayResults(ComputeDay(obs, 1, *s), obs, s->store, log);
  s->store.KNT = 2;  // no headings
  DailyFiles files;
  const char* names[] = {"/dev/null", "/dev/null", "/dev/null", "/dev/null",
                         "/dev/null"};
  files.daily.Open(names[0]);
  files.elements.Open(names[1]);
  files.solar.Open(names[2]);
  files.etrs_etos.Open(names[3]);
  files.km82_etos.Open(names[4]);
  // The day was filed while KNT was 1, so with KNT now 2 this table's row 2 gets a copy of row 1's
  // value.
  s->store.ET[kETrs](2, 7) = s->store.ET[kETrs](1, 7);
  DayOutputs day;
  // Captured once, before the loop, so that only WriteDailyLines is timed.
  CaptureDay({obs, 1, s->cal, s->w, s->crop, s->pm, s->kim, s->store}, &day);
  for (auto _ : state) WriteDailyLines(day, files);
}
BENCHMARK(BM_FormatDailyLines);

}  // namespace
}  // namespace etcross

BENCHMARK_MAIN();
