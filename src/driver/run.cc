/*
 * Carries a run from the two file names on the console to the finished comparisons. Run opens the
 * files and checks the site header, then RunPasses reads the input twice: with ITRG at -1 all days
 * form one comparison and the daily lines are written, with ITRG at 0 a new comparison starts at
 * each change of year. Each record goes through CheckSlot before ProcessRecord counts and computes
 * it. The steps share one ProgramState, whose store and statistics are cleared between
 * comparisons. A failure is told in one line on err and returned as an exit code.
 */
#include "driver/run.h"

#include <charconv>
#include <memory>
#include <string>
#include <string_view>

#include "common/join.h"
#include "driver/output_files.h"
#include "driver/program_state.h"
#include "reports/daily_files.h"
#include "reports/field_line.h"
#include "reports/regression_report.h"

namespace etcross {
namespace {

void Diagnose(std::FILE* err, const std::string& message) {
  std::fputs(Join({"etcross: ", message, "\n"}).c_str(), err);
  std::fflush(err);
}

// Gives the shortest text that reads back as the same float. Without the cast a single-precision
// 0.1 would print as 0.10000000149011612.
std::string Number(double v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
  return std::string(buf, res.ptr);
}

// Drops the blanks that pad the 80 characters at the end; leading and inner blanks stay part of
// the name, and an all-blank field gives an empty string.
std::string Trimmed(const std::array<char, 80>& name) {
  std::size_t n = name.size();
  while (n > 0 && name[n - 1] == ' ') --n;
  return std::string(name.data(), n);
}

std::string Where(const std::string& file, std::int64_t line) {
  return Join({"'", file, "' line ", std::to_string(line), ": "});
}

void WritePrompt(OutputFile& console_out) {
  console_out.WriteLine(" ENTER THE INPUT FILE NAME");
  console_out.WriteLine(" AND ");
  console_out.WriteLine(" OUTPUT FILE NAME .");
  console_out.WriteLine("");
  console_out.WriteLine("");
  // Flushed so that the prompt is out before Run waits for the names.
  console_out.Flush();
}

// Reads both header lines. Returns an empty string, or why it failed.
std::string ReadSiteHeader(ProgramState& s, LineSource& input) {
  ReadFailure failure;
  ReadOutcome outcome = ReadTitle(s.reader, input, s.site, &failure);
  if (outcome == ReadOutcome::kDone) {
    outcome = ReadSiteLine(s.reader, input, s.site, s.day, &failure);
    if (outcome == ReadOutcome::kUnreadable) {
      return Join({"line ", std::to_string(failure.line), ": cannot read ",
                   kSiteLineFieldNames[static_cast<std::size_t>(failure.field)],
                   " of the site line from '", failure.text, "'"});
    }
  }
  if (outcome == ReadOutcome::kEndOfFile) {
    return "the file ends within the site header (a title line, then "
           "YEAR LAT LONG ELEV ZH ZM)";
  }
  // Concerns the title alone, since an unreadable site line has returned above.
  if (outcome == ReadOutcome::kUnreadable) {
    return Join({"line ", std::to_string(failure.line),
                 ": cannot read the station title"});
  }
  return {};
}

// Heights at which the logarithmic profiles have no positive value make
// every day's value undefined. Returns an empty string, or why.
std::string CheckHeights(const SiteHeader& site, const CropConstants& c) {
  struct Bound {
    const char* name;
    Real32 height, d, z0;
    const char* surface;
  };
  const Bound bounds[] = {
      {"ZM", site.ZM, c.DALF, c.ZOMALF, "alfalfa"},
      {"ZH", site.ZH, c.DALF, c.ZOHALF, "alfalfa"},
      {"ZM", site.ZM, c.DGRS, c.ZOMGRS, "grass"},
      {"ZH", site.ZH, c.DGRS, c.ZOHGRS, "grass"},
  };
  for (const Bound& b : bounds) {
    // The logarithm of arg is positive just when arg is above 1, that is, when the height exceeds
    // d + z0. With d = 0.5 and z0 = 0.1, a height of 2 gives 15 and passes, while 0.6 gives about
    // 1, the limit. Written as a negated test so that NaN is refused too.
    const Real32 arg = (b.height - b.d) / b.z0;
    if (!(arg > 1)) {
      return Join({b.name, " = ", Number(b.height), " m is at or below ",
                   Number(b.d + b.z0),
                   " m, the displacement height plus roughness length of the ",
                   b.surface,
                   " surface: every day's value would be undefined"});
    }
  }
  // The same rule for the wind profile: ZM must exceed 6.42 / 67.8, about 0.095 m. ZM = 2 gives
  // 130.18; ZM = 0.09 gives about 0.68 and is refused.
  const Real32 profile = 67.8_f32 * site.ZM - 5.42_f32;
  if (!(profile > 1)) {
    return Join({"ZM = ", Number(site.ZM),
                 " m gives 67.8 * ZM - 5.42 at or below 1: the 2 m wind "
                 "speed would be undefined"});
  }
  return {};
}

// A record whose month, day of the year or month count has no slot in the
// tables. Returns an empty string, or why.
std::string CheckSlot(const DailyRecord& day, const SampleStore& store) {
  // Tested first, because M indexes the month counts further down.
  if (day.M < 1 || day.M > 12) {
    return Join({"M = ", std::to_string(day.M),
                 " is outside 1 to 12: the record has no month"});
  }
  if (day.DOY < 1 || day.DOY > 366) {
    return Join({"DOY = ", std::to_string(day.DOY),
                 " is outside 1 to 366: the record has no day of the year"});
  }
  // The count does not include this record yet, so a count equal to kSlotsPerMonth already means
  // that the month is full.
  if (store.IDY(day.M) >= kSlotsPerMonth) {
    return Join({"a record of month ", std::to_string(day.M), " beyond the ",
                 std::to_string(kSlotsPerMonth),
                 " one comparison can hold (25 years of a 31-day month)"});
  }
  return {};
}

}  // namespace

// The temperature, radiation and wind steps come first, as the s.w they work on is then handed to
// each of the four methods. Keep that order when adding a step.
void ComputeDay(ProgramState& s, OutputFile& negdata) {
  const std::int32_t I = s.driver.I;
  ComputeTemperatureTerms(s.site, s.day, I, s.w);
  ComputeRadiationBalance(s.site, s.day, s.cal, s.w);
  ComputeWindTerms(s.site, s.day, s.w);
  ComputeAscePenmanMonteith(s.site, s.day, s.w, s.crop, s.pm, s.store, negdata);
  ComputeAsceStandardized(s.day, I, s.w, s.st, s.store, negdata);
  ComputeKimberlyPenman(s.day, s.w, s.kim, s.store, negdata);
  ComputeHargreaves(s.day, I, s.cal, s.w, s.hg, s.store);
}

namespace {

// The day's work once its record belongs to the current comparison: the
// calendar, the slot, the stages and, in the all-years pass, the lines.
void ProcessRecord(ProgramState& s, RunFiles& files) {
  // Brought up to date before ComputeDay, which passes s.cal to the radiation and Hargreaves
  // steps.
  UpdateCalendarAndDaylight(s.day.YEAR, s.site.LAT, s.cal);
  CountDay(s.day.M, s.store);
  ComputeDay(s, files.negdata);
  // The per-year pass reads the same records again, so writing there would repeat the lines.
  if (s.driver.ITRG == -1) {
    WriteDailyLines(
        {s.day, s.driver.I, s.cal, s.w, s.crop, s.pm, s.kim, s.store},
        files.daily);
  }
}

// The all-years pass, then the per-year pass with its year segments, until
// the end of the input or a stop.
int RunPasses(ProgramState& s, RunFiles& files, const std::string& data1,
              OutputFile& console_out, std::FILE* err) {
  DriverState& d = s.driver;
  ReadFailure failure;
  for (;;) {
    d.I = d.I + 1;
    // The year is known before the segment's first record is read: it comes from the site header
    // after the rewind, and later from the record that ended the previous segment. JYR is set to
    // it so that this record is not taken for another change of year.
    if (d.ITRG == 0 && d.I == 1) {
      WriteYearBlock(s.day.YEAR, files.report);
      d.JYR = s.day.YEAR;
    }
    bool end_of_comparison = false;
    switch (ReadDailyRecord(s.reader, files.input, s.day, &failure)) {
      case ReadOutcome::kDone:
        break;
      case ReadOutcome::kEndOfFile:
        end_of_comparison = true;
        break;
      // Returning here skips CompareMonths, so the days of the unfinished comparison do not reach
      // the report.
      case ReadOutcome::kUnreadable: {
        FieldLine line;
        line.Text("ERROR IN DATA.  I = ").I(d.I, 3);
        console_out.Write(line);
        console_out.Flush();
        Diagnose(
            err,
            Join({Where(data1, failure.line), "cannot read ",
                  kDailyFieldNames[static_cast<std::size_t>(failure.field)],
                  " of daily record ", std::to_string(d.I), " from '",
                  failure.text, "'"}));
        return kExitDataStopped;
      }
    }
    // For years 1990, 1990, 1991 the third read ends the first segment; after the step back the
    // same record is read again with I = 1. Segments follow the order of the file, so a year that
    // comes back later opens a new one.
    if (!end_of_comparison && d.ITRG == 0 && s.day.YEAR != d.JYR) {
      // The record opens the next year segment: read it again there.
      if (!files.input.StepBack()) {
        Diagnose(err, Join({"cannot step back in '", data1, "'"}));
        return kExitDataStopped;
      }
      end_of_comparison = true;
    }

    if (!end_of_comparison) {
      d.JYR = s.day.YEAR;
      // Must precede ProcessRecord, where CountDay uses the month as an index.
      const std::string no_slot = CheckSlot(s.day, s.store);
      if (!no_slot.empty()) {
        Diagnose(err, Join({Where(data1, files.input.line_number()), no_slot,
                            "; the run stops here"}));
        return kExitDataStopped;
      }
      ProcessRecord(s, files);
      continue;
    }

    // I = 1 means that no day was processed since the last comparison. An input without daily
    // records ends here, and so does the per-year pass when it meets the end of the input again
    // after its last report.
    if (d.I <= 1) return kExitNormal;
    CompareMonths(s.store, s.stats);
    WriteComparisonReport(s.stats, files.report);
    if (d.ITRG == -1) {
      d.ITRG = 0;
      if (!files.input.Rewind()) {
        Diagnose(err, Join({"cannot return to the start of '", data1, "'"}));
        return kExitDataStopped;
      }
      // The rewind goes back before the header, so its two lines are read again to bring the input
      // to the first daily record; this also restores the header's year for the first year block.
      const std::string error = ReadSiteHeader(s, files.input);
      if (!error.empty()) {
        Diagnose(err, Join({"'", data1, "': ", error}));
        return kExitDataStopped;
      }
    }
    ClearComparison(s.store, s.stats);
    d.I = 0;
  }
}

}  // namespace

int Run(LineSource& console, OutputFile& console_out, std::FILE* err) {
  auto state = std::make_unique<ProgramState>();
  ProgramState& s = *state;
  DriverState& d = s.driver;

  WritePrompt(console_out);
  // Blanks, because Trimmed strips blanks and would keep any other filler as part of the name.
  d.DATA1.fill(' ');
  d.OUT1.fill(' ');
  const Field names[] = {Field::Chars(d.DATA1.data(), 80),
                         Field::Chars(d.OUT1.data(), 80)};
  switch (s.reader.Read(console, names)) {
    case ReadOutcome::kDone:
      break;
    case ReadOutcome::kEndOfFile:
      Diagnose(err,
               "the console input ended before both file names "
               "(weather input, report) were given");
      return kExitNotStarted;
    case ReadOutcome::kUnreadable:
      Diagnose(err, "the console input is not two file names");
      return kExitNotStarted;
  }
  const std::string data1 = Trimmed(d.DATA1);
  const std::string out1 = Trimmed(d.OUT1);

  RunFiles files;
  std::string error;
  if (!OpenRunFiles(data1, out1, files, &error)) {
    Diagnose(err, error);
    return kExitNotStarted;
  }

  // The state RunPasses starts from: the all-years pass, with no record read.
  d.ITRG = -1;
  d.I = 0;
  SetKimberlyConstants(s.kim);
  SetCropConstants(s.crop);

  error = ReadSiteHeader(s, files.input);
  // Needs both the site line and the crop constants set above, and runs before the first line goes
  // to the report.
  if (error.empty()) error = CheckHeights(s.site, s.crop);
  if (!error.empty()) {
    Diagnose(err, Join({"'", data1, "': ", error}));
    return kExitDataStopped;
  }
  WriteSiteLine(s.site, s.day.YEAR, files.report);
  return RunPasses(s, files, data1, console_out, err);
}

}  // namespace etcross
