/*
 * Copies one day's results out of the run's state and prints them as fixed-width lines in up to
 * five files. CaptureDay fills a DayOutputs, and WriteDailyLines works from that copy alone. The
 * bits of a set pick the files; three of them have a line writer and a heading block each, and the
 * two inch files share one writer. The widths in a heading and in its line writer belong together:
 * change one alone and the columns no longer line up.
 */
#include "outputs/daily_files.h"

#include "outputs/field_line.h"

namespace etcross {
namespace {

// The methods of the two inch files.
static_assert(kETos < kMethodCount && kETrs < kMethodCount &&
              kETRKIM < kMethodCount);

// DAILY's column headings: the date's, then each method's nine columns;
// the line ends at its last non-blank.
struct DailyHeading {
  static constexpr std::string_view kDate = " DATE             ";
  // Room for the date part and nine characters per method, filled exactly before the trailing
  // blanks are dropped from size.
  std::array<char, kDate.size() + 9 * kMethodCount> text{};
  std::size_t size = 0;
  // Each heading is padded or cut to nine characters, the width WriteDailyLine gives a value (3
  // blanks and 6 digits); kDate's 18 characters match its date part, 1+4+2+2+2+2+2+3. It runs at
  // compile time, where a write past text would not compile.
  constexpr DailyHeading() {
    for (const char c : kDate) text[size++] = c;
    for (const MethodInfo& m : kMethods) {
      for (std::size_t k = 0; k < 9; ++k) {
        text[size++] = k < m.daily_heading.size() ? m.daily_heading[k] : ' ';
      }
    }
    while (size > 0 && text[size - 1] == ' ') --size;
  }
  constexpr std::string_view view() const { return {text.data(), size}; }
};
constexpr DailyHeading kDailyHeading;

// Two blank lines, the headings, then another blank line; the Clear empties the line again for
// that last one.
void WriteDailyHeadings(OutputFile& out) {
  FieldLine line;
  out.Write(line);
  out.Write(line);
  line.Text(kDailyHeading.view());
  out.Write(line);
  line.Clear();
  out.Write(line);
}

void WriteElementsHeadings(OutputFile& out) {
  FieldLine line;
  line.X(2)
      .Text("  M  DAY  DOY   TAVG   EMX   EMN   EAV  EDPT ALBEDO")
      .Text("    RA     RS    RSO   RATIO    RNL    RNS     RN")
      .Text("    A1    AK     BK    RBO     RB  RNKIM  LHEAT")
      .Text("     PX    DELTA     PC    TKV  DENSITY     AW")
      .Text("    BW      UZ  RAALF  RAGRS  RSALF  RSGRS");
  out.Write(line);
}

void WriteSolarHeadings(OutputFile& out) {
  FieldLine line;
  line.Text("DATE").X(17).Text("   RA     RS     RSO    RN    2 EST RS");
  out.Write(line);
}

void WriteDailyLine(const DayOutputs& v, OutputFile& out) {
  BlankLine chars;
  FieldCursor line(chars.chars);
  line.X(1)
      .I(v.day.YEAR, 4)
      .X(2)
      .I(v.day.M, 2)
      .X(2)
      .I(v.day.DAY, 2)
      .X(2)
      .I(v.day.DOY, 3);
  for (const Real32 et : v.et) line.X(3).F(et, 6, 3);
  out.Write(line);
}

// The date, EDPT and RS come straight from the observation, the other columns are computed terms.
// The fields follow the order of WriteElementsHeadings, so a column added here needs its heading
// at the same place.
void WriteElementsLine(const DayOutputs& v, OutputFile& out) {
  const Observation& d = v.day;
  BlankLine chars;
  FieldCursor line(chars.chars);
  line.X(2).I(d.M, 3).X(2).I(d.DAY, 3).X(2).I(d.DOY, 3);
  line.X(1)
      .F(v.TAVG, 6, 3)
      .F(v.EMX, 6, 3)
      .F(v.EMN, 6, 3)
      .F(v.EAV, 6, 3)
      .F(d.EDPT, 6, 3)
      .F(v.ALBEDO1, 7, 3);
  line.F(v.RA, 7, 2)
      .F(d.RS, 7, 2)
      .F(v.RSO, 7, 2)
      .F(v.RATIO, 7, 2)
      .F(v.RNL, 7, 2)
      .F(v.RNS, 7, 2)
      .F(v.RN, 7, 2);
  line.F(v.A1, 6, 3)
      .F(v.AK, 6, 3)
      .F(v.BK, 7, 3)
      .F(v.RBO, 7, 2)
      .F(v.RB, 7, 2)
      .F(v.RNKIM, 7, 2)
      .F(v.XLTHT, 7, 2)
      .F(v.PX, 7, 2);
  line.X(1).F(v.DELTA, 8, 4).F(v.PC, 8, 4).F(v.TKV, 7, 2);
  line.X(2).F(v.DENSITY, 6, 3).F(v.AW, 7, 3).F(v.BW, 7, 3).F(v.UZ, 7, 3);
  line.F(v.RAALF, 7, 1).F(v.RAGRS, 7, 1).F(v.RSALF, 7, 1).F(v.RSGRS, 7, 1);
  out.Write(line);
}

void WriteSolarLine(const DayOutputs& v, OutputFile& out) {
  const Observation& d = v.day;
  BlankLine chars;
  FieldCursor line(chars.chars);
  line.I(d.YEAR, 5).X(2).I(d.M, 3).X(2).I(d.DAY, 3).X(2).I(d.DOY, 3);
  line.F(v.RA, 7, 2)
      .F(d.RS, 7, 2)
      .F(v.RSO, 7, 2)
      .F(v.RN, 7, 2)
      .X(2)
      .F(v.RSKRS, 8, 2);
  out.Write(line);
}

// The short reference first, then the other method, both in inches/day.
void WriteInchPairLine(const DayOutputs& v, Real32 other, OutputFile& out) {
  const Observation& d = v.day;
  // 25.4 mm make an inch: 6.35 mm/day prints as 0.250. RF below is printed as the observation
  // holds it, without this division.
  const Real32 eto_in = v.et[kETos] / 25.4_f32;
  const Real32 other_in = other / 25.4_f32;
  BlankLine chars;
  FieldCursor line(chars.chars);
  line.I(d.YEAR, 5).X(3).I(d.DOY, 3).X(3).I(d.M, 2).X(3).I(d.DAY, 2);
  line.X(3).F(eto_in, 10, 3).F(other_in, 10, 3).X(3).F(d.RF, 6, 2);
  out.Write(line);
}

}  // namespace

// Leaves read, bounds, left_out and the two hourly sums of *out as they were; filling those is up
// to the caller.
void CaptureDay(const DayView& v, DayOutputs* out) {
  DayOutputs& o = *out;
  const WeatherTerms& w = v.w;
  const KimberlyTerms& k = v.kim;
  o.day = v.day;
  o.KNT = v.store.KNT;
  // The ET values are read back from the store at slot KNT of the day's month, so the day must
  // already be stored there and KNT must not yet have moved on.
  for (std::size_t m = 0; m < kMethods.size(); ++m) {
    o.et[m] = v.store.ET[m](v.store.KNT, v.day.M);
  }
  o.TAVG = w.TAVG(v.I);
  o.EMX = w.EMX;
  o.EMN = w.EMN;
  o.EAV = w.EAV;
  o.RA = v.cal.RA(v.day.DOY);
  o.RSO = w.RSO;
  o.RATIO = w.RATIO;
  o.RNL = w.RNL;
  o.RNS = w.RNS;
  o.RN = w.RN;
  o.XLTHT = w.XLTHT;
  o.PX = w.PX;
  o.DELTA = w.DELTA;
  o.PC = w.PC;
  o.TKV = w.TKV;
  o.DENSITY = w.DENSITY;
  o.UZ = w.UZ;
  o.RSKRS = w.RSKRS;
  o.ALBEDO1 = k.ALBEDO1;
  o.A1 = k.A1;
  o.AK = k.AK;
  o.BK = k.BK;
  o.RBO = k.RBO;
  o.RB = k.RB;
  o.RNKIM = k.RNKIM;
  o.AW = k.AW;
  o.BW = k.BW;
  o.RAALF = v.pm.RAALF;
  o.RAGRS = v.pm.RAGRS;
  o.RSALF = v.crop.RSALF;
  o.RSGRS = v.crop.RSGRS;
}

void WriteDailyLines(const DayOutputs& d, DailyFiles& files, unsigned which) {
  const bool headings = d.KNT == 1;  // the first day of a month
  if ((which & kDailyFileDaily) != 0) {
    if (headings) WriteDailyHeadings(files.daily);
    WriteDailyLine(d, files.daily);
  }
  if ((which & kDailyFileElements) != 0) {
    if (headings) WriteElementsHeadings(files.elements);
    WriteElementsLine(d, files.elements);
  }
  if ((which & kDailyFileSolar) != 0) {
    if (headings) WriteSolarHeadings(files.solar);
    WriteSolarLine(d, files.solar);
  }
  // The inch files get no headings, not even on a month's first day.
  if ((which & kDailyFileEtrsEtos) != 0) {
    WriteInchPairLine(d, d.et[kETrs], files.etrs_etos);
  }
  if ((which & kDailyFileKm82Etos) != 0) {
    WriteInchPairLine(d, d.et[kETRKIM], files.km82_etos);
  }
}

}  // namespace etcross
