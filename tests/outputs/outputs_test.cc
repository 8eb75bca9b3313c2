/*
 * Writes the regression report and the daily files to temporary files and reads them back as
 * lines, so that the tests compare text at fixed column positions. Each test sets a few inputs
 * directly, runs the writers in an inner block, and reads only after that block has ended the life
 * of the output files, since text still held by an open writer could be absent from what is read.
 * Inputs too wide for their fields are mixed in, and show as asterisks without moving the columns
 * after them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "outputs/daily_files.h"
#include "outputs/regression_report.h"

namespace etcross {
namespace {

// An output file in a temporary folder, read back as lines.
class TempFile {
 public:
  TempFile() {
    char name[] = "/tmp/etcross_out_XXXXXX";
    // mkstemp creates the file and puts its unique name into the array in place of the X's, so the
    // array must be writable and is copied to path_ only afterwards. The descriptor is closed at
    // once because the tests reopen the file by path.
    close(mkstemp(name));
    path_ = name;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }
  // Opens the file anew at each call. getline drops the line ends, so a blank line comes back as
  // "" and still counts in size().
  std::vector<std::string> Lines() const {
    std::ifstream in(path_);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }

 private:
  std::string path_;
};

// Columns a..b (1-based, inclusive) of a line.
std::string Cols(const std::string& line, std::size_t a, std::size_t b) {
  // Columns 2 to 5 become substr(1, 4). A line that ends before column b gives a shorter string,
  // which fails the comparison; one that ends before column a - 1 makes substr throw.
  return line.substr(a - 1, b - a + 1);
}

TEST(RegressionReportTest, RowLayouts) {
  TempFile file;
  auto summary = std::make_unique<ComparisonSummary>();
  PairStatistics* stats = &summary->stats;
  stats->AAN(1) = 31;
  stats->AAN(12) = 775;
  // The first index is the month and the second the row of the table: months 1 to 4 of row 1 are
  // read back below from columns 47, 54, 61 and 68.
  stats->BB(1, 1) = 1.2345;   // float 1.23450005: above the tie
  // 100.000 and -10.000 take seven characters, one more than the field; -9.9994 rounds to -9.999,
  // which takes exactly six.
  stats->BB(2, 1) = 100.0;    // does not fit F6.3
  stats->BB(3, 1) = -10.0;    // does not fit F6.3
  stats->BB(4, 1) = -9.9994;  // fits
  stats->BB(12, 7) = 0.5;
  {
    OutputFile out;
    ASSERT_TRUE(out.Open(file.path()));
    SiteHeader site;
    const char title[] = "Two Words";
    // Nine characters, without the terminating null, which would otherwise end up in the line.
    std::copy(title, title + 9, site.SITE.begin());
    WriteSiteLine(site, 2001, out);
    WriteComparisonReport(*summary, out);
    WriteYearBlock(2002, out);
  }
  const std::vector<std::string> lines = file.Lines();
  // The site line is index 0, the report 1 to 56 and the year block 57 to 60.
  ASSERT_EQ(lines.size(), 1u + 56u + 4u);
  EXPECT_EQ(lines[0], "Two Words             2001");
  EXPECT_EQ(lines[4].size(), 97u);
  const std::string& heading = lines[7];
  EXPECT_EQ(Cols(heading, 2, 5), "ITEM");
  EXPECT_EQ(Cols(heading, 24, 29), "Method");
  // Month columns are 7 apart, so DEC starts at 49 + 11 * 7 = 126.
  EXPECT_EQ(Cols(heading, 49, 51), "JAN");
  EXPECT_EQ(Cols(heading, 56, 58), "FEB");
  EXPECT_EQ(Cols(heading, 126, 128), "DEC");
  EXPECT_EQ(heading.size(), 128u);
  const std::string& count = lines[8];
  EXPECT_EQ(Cols(count, 2, 21), "NUMBER OF VALUES    ");
  EXPECT_EQ(Cols(count, 22, 49), std::string(28, ' '));
  EXPECT_EQ(Cols(count, 50, 52), " 31");
  EXPECT_EQ(Cols(count, 127, 129), "775");
  const std::string& ratio1 = lines[12];
  EXPECT_EQ(Cols(ratio1, 2, 21), "MONTHLY RATIO       ");
  EXPECT_EQ(Cols(ratio1, 24, 43), "ETrs ASCE PM        ");
  EXPECT_EQ(Cols(ratio1, 47, 52), " 1.235");
  EXPECT_EQ(Cols(ratio1, 54, 59), "******");
  EXPECT_EQ(Cols(ratio1, 61, 66), "******");
  EXPECT_EQ(Cols(ratio1, 68, 73), "-9.999");
  EXPECT_EQ(ratio1.size(), 129u);
  EXPECT_EQ(lines[56],
            " STANDARD ERR OF EST.  ETos to HARGRV          0.000  0.000"
            "  0.000  0.000  0.000  0.000  0.000  0.000  0.000  0.000"
            "  0.000  0.000");
  EXPECT_EQ(lines[57], "");
  EXPECT_EQ(lines[58], "");
  EXPECT_EQ(lines[59], "YEAR =  2002     2002     2002");
  EXPECT_EQ(lines[60], "");
}

TEST(DailyFilesTest, OneDayColumnByColumn) {
  auto store = std::make_unique<SampleStore>();
  auto w = std::make_unique<WeatherTerms>();
  YearCalendar cal;
  Observation day;
  day.YEAR = 2001;
  day.M = 7;
  day.DAY = 15;
  day.DOY = 196;
  day.RS = 29.0;
  day.EDPT = 1.2;
  day.RF = 1234.5;  // too wide for F6.2
  cal.RA(196) = 40.76;
  store->KNT = 1;
  // Indexed by sample and month: KNT is 1 and the day is in July, hence (1, 7).
  store->ET[kETrs](1, 7) = 10.479;
  store->ET[kETRASCE](1, 7) = 0.0001;  // a replaced negative value
  store->ET[kETRKIM](1, 7) = 10.307;
  store->ET[kETos](1, 7) = 7.736;
  store->ET[kETOASCE](1, 7) = 7.779;
  store->ET[kETOHGRV](1, 7) = -0.117;
  store->ET[kETOSLV](1, 7) = 7.931;
  w->TAVG(1) = -23.0;  // too wide for F6.3
  w->RSO = 31.54;
  w->RN = 15.98;
  w->RSKRS = 177.66;
  CropConstants crop;
  PenmanMonteithTerms pm;
  KimberlyTerms kim;
  TempFile f[5];
  {
    DailyFiles files;
    ASSERT_TRUE(files.daily.Open(f[0].path()));
    ASSERT_TRUE(files.elements.Open(f[1].path()));
    ASSERT_TRUE(files.solar.Open(f[2].path()));
    ASSERT_TRUE(files.etrs_etos.Open(f[3].path()));
    ASSERT_TRUE(files.km82_etos.Open(f[4].path()));
    DayOutputs outputs;
    // CaptureDay must come first: WriteDailyLines takes the day's values from outputs alone.
    CaptureDay({day, 1, cal, *w, crop, pm, kim, *store}, &outputs);
    WriteDailyLines(outputs, files);
  }
  const auto daily = f[0].Lines();
  ASSERT_EQ(daily.size(), 5u);  // heading of four lines, then the day
  EXPECT_EQ(daily[2].size(), 80u);
  const std::string& d = daily[4];
  EXPECT_EQ(Cols(d, 2, 5), "2001");
  EXPECT_EQ(Cols(d, 8, 9), " 7");
  EXPECT_EQ(Cols(d, 12, 13), "15");
  EXPECT_EQ(Cols(d, 16, 18), "196");
  // The seven method fields are six wide and start 9 columns apart, from 22 to 76: the three ETr
  // values, then the four ETo values.
  EXPECT_EQ(Cols(d, 22, 27), "10.479");
  EXPECT_EQ(Cols(d, 31, 36), " 0.000");
  EXPECT_EQ(Cols(d, 40, 45), "10.307");
  EXPECT_EQ(Cols(d, 49, 54), " 7.736");
  EXPECT_EQ(Cols(d, 58, 63), " 7.779");
  EXPECT_EQ(Cols(d, 67, 72), "-0.117");
  EXPECT_EQ(Cols(d, 76, 81), " 7.931");
  EXPECT_EQ(d.size(), 81u);

  const auto elements = f[1].Lines();
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].size(), 237u);
  EXPECT_EQ(elements[1].size(), 237u);
  EXPECT_EQ(Cols(elements[1], 17, 22), "******");
  EXPECT_EQ(Cols(elements[1], 41, 46), " 1.200");
  EXPECT_EQ(Cols(elements[1], 54, 60), "  40.76");

  const auto solar = f[2].Lines();
  ASSERT_EQ(solar.size(), 2u);
  EXPECT_EQ(solar[0].size(), 59u);
  EXPECT_EQ(solar[1],
            " 2001    7   15  196  40.76  29.00  31.54  15.98    177.66");

  // Inches: 7.736 / 25.4 = 0.30457, 10.479 / 25.4 = 0.41256,
  // 10.307 / 25.4 = 0.40579.
  const auto etrs = f[3].Lines();
  ASSERT_EQ(etrs.size(), 1u);
  // Here the day of the year comes before month and day, unlike in the daily file, and ETos before
  // ETrs. The rain stays in mm: in inches, 1234.5 / 25.4 = 48.60 would fit its field and show no
  // asterisks.
  EXPECT_EQ(etrs[0], " 2001   196    7   15        0.305     0.413   ******");
  const auto km82 = f[4].Lines();
  EXPECT_EQ(km82[0], " 2001   196    7   15        0.305     0.406   ******");
}

}  // namespace
}  // namespace etcross
