/*
 * Turns one computed day into fixed-width text, one line for each of five outputs. WriteDailyLines
 * passes the same read-only view to every line writer, and these compute nothing beyond a change
 * to inches. ET values are read back from the sample store at row KNT of the day's month, so the
 * day must be stored and counted in KNT before the call.
 */
#include "reports/daily_files.h"

#include "reports/field_line.h"

namespace etcross {
namespace {

// The two pair files get no headings here. One FieldLine serves the other three, so it is cleared
// before a different text is built.
void WriteHeadings(DailyFiles& files) {
  FieldLine line;
  files.daily.Write(line);
  files.daily.Write(line);
  line.Text(" DATE                  ETrs  ETRASCE  ")
      .Text("ETrKIM    ETos   EToASCE  EToHRGV   EToSLV");
  files.daily.Write(line);
  line.Clear();
  files.daily.Write(line);

  line.X(2)
      .Text("  M  DAY  DOY   TAVG   EMX   EMN   EAV  EDPT ALBEDO")
      .Text("    RA     RS    RSO   RATIO    RNL    RNS     RN")
      .Text("    A1    AK     BK    RBO     RB  RNKIM  LHEAT")
      .Text("     PX    DELTA     PC    TKV  DENSITY     AW")
      .Text("    BW      UZ  RAALF  RAGRS  RSALF  RSGRS");
  files.elements.Write(line);

  line.Clear();
  line.Text("DATE").X(17).Text("   RA     RS     RSO    RN    2 EST RS");
  files.solar.Write(line);
}

void WriteDailyLine(const DayView& v, OutputFile& out) {
  const std::int32_t K = v.store.KNT;
  const std::int32_t M = v.day.M;
  FieldLine line;
  line.X(1)
      .I(v.day.YEAR, 4)
      .X(2)
      .I(M, 2)
      .X(2)
      .I(v.day.DAY, 2)
      .X(2)
      .I(v.day.DOY, 3);
  // Columns follow the order of kMethods while the heading is a fixed string, so a change to one
  // needs the other changed too. Each value takes 9 characters: 3 blanks, then a width of 6 with 3
  // decimals.
  for (const MethodInfo& method : kMethods) {
    line.X(3).F((v.store.*method.values)(K, M), 6, 3);
  }
  out.Write(line);
}

void WriteElementsLine(const DayView& v, OutputFile& out) {
  const DailyRecord& d = v.day;
  const WeatherTerms& w = v.w;
  const KimberlyTerms& k = v.kim;
  FieldLine line;
  line.X(2).I(d.M, 3).X(2).I(d.DAY, 3).X(2).I(d.DOY, 3);
  line.X(1)
      .F(w.TAVG(v.I), 6, 3)
      .F(w.EMX, 6, 3)
      .F(w.EMN, 6, 3)
      .F(w.EAV, 6, 3)
      .F(d.EDPT, 6, 3)
      .F(k.ALBEDO1, 7, 3);
  // RA is looked up in the calendar by day of year, while TAVG above is indexed by the view's I.
  line.F(v.cal.RA(d.DOY), 7, 2)
      .F(d.RS, 7, 2)
      .F(w.RSO, 7, 2)
      .F(w.RATIO, 7, 2)
      .F(w.RNL, 7, 2)
      .F(w.RNS, 7, 2)
      .F(w.RN, 7, 2);
  line.F(k.A1, 6, 3)
      .F(k.AK, 6, 3)
      .F(k.BK, 7, 3)
      .F(k.RBO, 7, 2)
      .F(k.RB, 7, 2)
      .F(k.RNKIM, 7, 2)
      .F(w.XLTHT, 7, 2)
      .F(w.PX, 7, 2);
  line.X(1).F(w.DELTA, 8, 4).F(w.PC, 8, 4).F(w.TKV, 7, 2);
  line.X(2).F(w.DENSITY, 6, 3).F(k.AW, 7, 3).F(k.BW, 7, 3).F(w.UZ, 7, 3);
  line.F(v.pm.RAALF, 7, 1)
      .F(v.pm.RAGRS, 7, 1)
      .F(v.crop.RSALF, 7, 1)
      .F(v.crop.RSGRS, 7, 1);
  out.Write(line);
}

void WriteSolarLine(const DayView& v, OutputFile& out) {
  const DailyRecord& d = v.day;
  FieldLine line;
  line.I(d.YEAR, 5).X(2).I(d.M, 3).X(2).I(d.DAY, 3).X(2).I(d.DOY, 3);
  line.F(v.cal.RA(d.DOY), 7, 2)
      .F(d.RS, 7, 2)
      .F(v.w.RSO, 7, 2)
      .F(v.w.RN, 7, 2)
      .X(2)
      .F(v.w.RSKRS, 8, 2);
  out.Write(line);
}

// The short reference first, then the other method, both in inches/day.
void WriteInchPairLine(const DayView& v, const MethodTable& other,
                       OutputFile& out) {
  const DailyRecord& d = v.day;
  const std::int32_t K = v.store.KNT;
  // An inch is 25.4 mm, so 5.08 prints as 0.200. RF below is printed as the record holds it,
  // undivided.
  const Real32 eto_in = v.store.ETos(K, d.M) / 25.4_f32;
  const Real32 other_in = other(K, d.M) / 25.4_f32;
  FieldLine line;
  line.I(d.YEAR, 5).X(3).I(d.DOY, 3).X(3).I(d.M, 2).X(3).I(d.DAY, 2);
  line.X(3).F(eto_in, 10, 3).F(other_in, 10, 3).X(3).F(d.RF, 6, 2);
  out.Write(line);
}

}  // namespace

void WriteDailyLines(const DayView& v, DailyFiles& files) {
  if (v.store.KNT == 1) WriteHeadings(files);
  WriteDailyLine(v, files.daily);
  WriteElementsLine(v, files.elements);
  WriteSolarLine(v, files.solar);
  // The pair files differ only in the table passed, each set beside ETos.
  WriteInchPairLine(v, v.store.ETrs, files.etrs_etos);
  WriteInchPairLine(v, v.store.ETRKIM, files.km82_etos);
}

}  // namespace etcross
