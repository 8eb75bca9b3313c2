// The report for the eye: one self-contained HTML page (inline SVG and
// CSS, no script, nothing fetched) with the figures and tables a method
// comparison is published with.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "outputs/csv_tables.h"
#include "outputs/daily_files.h"
#include "platform/output_file.h"
#include "platform/prefaulted_allocator.h"

namespace etcross {

class DataChecks;

namespace html {
// The record's dates and days as the site's table counts them.
struct RecordFacts {
  bool any_date = false;             // some record has a valid date
  std::int64_t first = 0, last = 0;  // its earliest and latest day
  std::int32_t first_year = 0, last_year = 0;
  std::int64_t days = 0;          // records read
  std::int64_t every_method = 0;  // records every method has a value of
};
}  // namespace html

// Where a section added to the page stands: after the site and the data,
// after the all-years comparison, or at the end of the page.
enum class PagePlace { kAfterSite, kAfterAllYears, kEnd };

// The page is made as the run goes and written at its end, in the order a
// reader wants it: the site and the data (period, days, the checks'
// findings), the figures of the whole record (each pair's daily values
// with its fit, the monthly ratios, the monthly climatology, the annual
// totals, the daily series as monthly means), its table, then each year's
// table folded.
class HtmlReport {
 public:
  // The station's facts, once its header is read.
  void Begin(const StationFacts& station);
  // One day of the all-years pass, kept for the figures of the days.
  void AddDay(const DayOutputs& v);
  // Room for this many days at once, so that the days are not copied as
  // they come.
  void ReserveDays(std::size_t days);
  // One comparison, in the order they are made.
  void AddComparison(const ComparisonSummary& c);
  // Draws the figures of the days added. Touches only what AddDay filled:
  // the writer thread draws them after its last day while the main thread
  // adds the comparisons.
  void DrawDays();
  // Writes the page: the figures of the days (drawn now, if DrawDays was
  // not called), the comparisons, and with checks their findings.
  void Finish(OutputFile& out, const DataChecks* checks = nullptr);

  // A section of the page made elsewhere (its own <section> with an id
  // and an <h2>, drawn with outputs/html_report_svg.h), written at place
  // in the order added.
  void AddSection(PagePlace place, std::string html);

  // A day as the figures keep it.
  struct Day {
    std::int32_t year, month, day;
    std::array<Real32, kMethodCount> et;
  };

 private:
  void AppendHead(std::string& page) const;
  void AppendDays(std::string& page) const;
  void AppendSite(std::string& page, const DataChecks* checks) const;
  void AppendComparisons(std::string& page) const;
  void AppendSections(std::string& page, PagePlace place) const;

  StationFacts station_;
  // Made present as it is reserved (a fault at each page's first touch
  // cost about 1 ms of a 25-year station's chart points).
  std::vector<Day, PrefaultedAllocator<Day>> days_;
  bool drawn_ = false;
  std::string scatter_text_;  // the pairs' daily values
  std::string days_text_;     // climatology, annual totals, daily series
  html::RecordFacts record_;  // the record's dates and days
  std::string summary_text_;  // each year's totals, the mean year
  std::string all_text_;      // the all-years comparison
  std::string years_text_;    // the year segments, folded
  std::array<std::int32_t, 12> left_out_{};  // of the all-years comparison
  std::string left_out_reason_;
  bool skips_undefined_ = false;  // days with a method undefined left out
  std::vector<std::pair<PagePlace, std::string>> sections_;
};

// Appends v to four significant digits, without an exponent.
void AppendSignificant(std::string& out, double v);

// Appends a pixel coordinate (finite, within the page) to a tenth of a
// pixel, halves away from zero, without a trailing ".0".
void AppendPixel(std::string& out, double v);

// The text with &, <, >, " and ' written as character references.
std::string EscapeHtml(std::string_view text);

}  // namespace etcross
