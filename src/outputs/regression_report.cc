/*
 * Writes the regression comparison as fixed-width text, with a line for the site and a block for
 * the year as separate pieces. The report has two parts, each under the same title block: day
 * counts and monthly ratios, then correlations and standard errors. Each row is built in a
 * FieldLine whose widths must agree with the month heading's.
 */
#include "outputs/regression_report.h"

#include <array>
#include <string_view>

#include "outputs/field_line.h"

namespace etcross {
namespace {

constexpr std::array<std::string_view, 12> AMN = {"JAN", "FEB", "MAR", "APR",
                                                  "MAY", "JUN", "JUL", "AUG",
                                                  "SEP", "OCT", "NOV", "DEC"};

constexpr std::array<std::string_view, 4> XITEM = {
    "NUMBER OF VALUES    ", "MONTHLY RATIO       ", "REGRESSION COEF.    ",
    "STANDARD ERR OF EST."};

void EmptyLine(OutputFile& out) { out.WriteLine({}); }

void WriteTitleBlock(OutputFile& out) {
  EmptyLine(out);
  out.WriteLine("Results of the Regression Analysis");
  out.WriteLine("Comparison of Listed Reference ET methods");
  FieldLine line;
  line.Text("Calibration coefficient was determined by ")
      .Text(" linear regression analysis forced ")
      .Text(" through the origin.");
  out.Write(line);
  EmptyLine(out);
  EmptyLine(out);
}

void WriteSectionCaption(std::string_view caption, OutputFile& out) {
  EmptyLine(out);
  out.WriteLine(caption);
}

void WriteMonthHeading(OutputFile& out) {
  FieldLine line;
  // The lead is 1 + 4 + 18 + 6 + 16 = 45 characters, the same as the rows' 1 + 20 + 2 + 20 + 2.
  // Each month then takes 7: 3 + 3 + 1 here, 4 + 3 in the counts, 1 + 6 in the statistics.
  // Changing one width shifts the columns against the others.
  line.X(1).Text("ITEM").X(18).Text("Method").X(16);
  for (std::string_view m : AMN) line.X(3).A(m, 3).X(1);
  out.Write(line);
}

void WriteCountRow(const PairStatistics& stats, OutputFile& out) {
  FieldLine line;
  line.X(1).A(XITEM[0], 20).X(2).X(20).X(2);
  for (std::int32_t IM = 1; IM <= 12; ++IM) line.X(4).I(stats.AAN(IM), 3);
  out.Write(line);
}

// The days of each month in the comparison and those left out of its
// fits; the days used are the difference.
void WriteDayRows(const ComparisonSummary& c, OutputFile& out) {
  FieldLine read;
  read.X(1).A("DAYS READ           ", 20).X(2).X(20).X(2);
  for (std::int32_t IM = 1; IM <= 12; ++IM) read.X(4).I(c.read(IM), 3);
  out.Write(read);
  FieldLine left;
  left.X(1).A("DAYS LEFT OUT       ", 20).X(2).X(20).X(2);
  for (std::int32_t IM = 1; IM <= 12; ++IM) left.X(4).I(c.left_out(IM), 3);
  out.Write(left);
}

// statistic: 2 ratio, 3 correlation, 4 standard error (XITEM entries).
void WriteStatisticRow(const PairStatistics& stats, int statistic,
                       std::int32_t k, OutputFile& out) {
  const Table2<Real32, 12, kPairColumns>& table = statistic == 2   ? stats.BB
                                                  : statistic == 3 ? stats.RR
                                                                   : stats.SSEE;
  // k counts from 1, as the statistics tables do, while kPairTable counts from 0.
  const std::string_view caption =
      kPairTable[static_cast<std::size_t>(k - 1)].caption;
  FieldLine line;
  // The caption is padded to 20 characters, which relies on none being longer.
  line.X(1)
      .A(XITEM[static_cast<std::size_t>(statistic - 1)], 20)
      .X(2)
      .Text(caption)
      .X(20 - static_cast<int>(caption.size()))
      .X(2);
  for (std::int32_t IM = 1; IM <= 12; ++IM) line.X(1).F(table(IM, k), 6, 3);
  out.Write(line);
}

// The sections of one statistic, a row per pair compared under the
// caption of its section, the month heading after the first caption.
void WriteStatisticSections(const ComparisonSummary& c, int statistic,
                            OutputFile& out) {
  bool first = true;
  for (std::size_t k = 0; k < kPairTable.size(); ++k) {
    // A pair not compared is passed over before its section is looked at, so it writes neither row
    // nor caption. A pair with an empty section goes under the last caption written.
    if (!c.Compares(k)) continue;
    if (!kPairTable[k].section.empty()) {
      WriteSectionCaption(kPairTable[k].section, out);
      if (first) WriteMonthHeading(out);
      first = false;
    }
    WriteStatisticRow(c.stats, statistic, static_cast<std::int32_t>(k) + 1,
                      out);
  }
}

}  // namespace

void WriteSiteLine(const SiteHeader& site, std::int32_t YEAR, OutputFile& out) {
  FieldLine line;
  line.A(site.site(), 20).X(2).I(YEAR, 4);
  out.Write(line);
}

void WriteYearBlock(std::int32_t YEAR, OutputFile& out) {
  EmptyLine(out);
  EmptyLine(out);
  FieldLine line;
  line.Text("YEAR =  ").I(YEAR, 4).X(5).I(YEAR, 4).X(5).I(YEAR, 4);
  out.Write(line);
  EmptyLine(out);
}

void WriteComparisonReport(const ComparisonSummary& c, OutputFile& out) {
  WriteTitleBlock(out);
  WriteMonthHeading(out);
  WriteCountRow(c.stats, out);
  // The two day rows appear only when days with undefined values are skipped.
  if (c.skips_undefined) WriteDayRows(c, out);
  WriteStatisticSections(c, 2, out);
  WriteTitleBlock(out);
  WriteStatisticSections(c, 3, out);
  WriteStatisticSections(c, 4, out);
}

}  // namespace etcross
