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

constexpr std::string_view kCompareToETrs = " ***  Compare to ETrs  ***";
constexpr std::string_view kETrToETo = " ***  ETr  : ETo   ***";
constexpr std::string_view kCompareToETos = " ***  Compare to ETos  ***";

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
void WriteDayRows(const SampleStore& store, OutputFile& out) {
  FieldLine read;
  read.X(1).A("DAYS READ           ", 20).X(2).X(20).X(2);
  for (std::int32_t IM = 1; IM <= 12; ++IM) {
    read.X(4).I(store.IDY(IM) + store.LEFT(IM), 3);
  }
  out.Write(read);
  FieldLine left;
  left.X(1).A("DAYS LEFT OUT       ", 20).X(2).X(20).X(2);
  for (std::int32_t IM = 1; IM <= 12; ++IM) left.X(4).I(store.LEFT(IM), 3);
  out.Write(left);
}

// statistic: 2 ratio, 3 correlation, 4 standard error (XITEM entries).
void WriteStatisticRow(const PairStatistics& stats, int statistic,
                       std::int32_t k, OutputFile& out) {
  const Table2<Real32, 12, kPairColumns>& table = statistic == 2   ? stats.BB
                                                  : statistic == 3 ? stats.RR
                                                                   : stats.SSEE;
  FieldLine line;
  line.X(1)
      .A(XITEM[static_cast<std::size_t>(statistic - 1)], 20)
      .X(2)
      .Text(kMethodPairs[static_cast<std::size_t>(k - 1)].caption)
      .X(20 - static_cast<int>(
                  kMethodPairs[static_cast<std::size_t>(k - 1)].caption.size()))
      .X(2);
  for (std::int32_t IM = 1; IM <= 12; ++IM) line.X(1).F(table(IM, k), 6, 3);
  out.Write(line);
}

// The three sections of one statistic, the month heading after the first
// section caption.
void WriteStatisticSections(const PairStatistics& stats, int statistic,
                            OutputFile& out) {
  WriteSectionCaption(kCompareToETrs, out);
  WriteMonthHeading(out);
  for (std::int32_t k : {1, 2, 3}) WriteStatisticRow(stats, statistic, k, out);
  WriteSectionCaption(kETrToETo, out);
  for (std::int32_t k : {4, 5}) WriteStatisticRow(stats, statistic, k, out);
  WriteSectionCaption(kCompareToETos, out);
  for (std::int32_t k : {6, 7}) WriteStatisticRow(stats, statistic, k, out);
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

void WriteComparisonReport(const PairStatistics& stats, OutputFile& out,
                           const SampleStore* days) {
  WriteTitleBlock(out);
  WriteMonthHeading(out);
  WriteCountRow(stats, out);
  if (days != nullptr) WriteDayRows(*days, out);
  WriteStatisticSections(stats, 2, out);
  WriteTitleBlock(out);
  WriteStatisticSections(stats, 3, out);
  WriteStatisticSections(stats, 4, out);
}

}  // namespace etcross
