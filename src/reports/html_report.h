// The report for the eye: one self-contained HTML page (inline SVG and
// CSS, no script, nothing fetched) with, for each comparison, a chart of
// the monthly ratio of the seven pairs beside the table of n, ratio,
// coefficient and SEE, and a chart of the seven methods' daily values.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/csv_tables.h"
#include "reports/daily_files.h"
#include "reports/output_file.h"

namespace etcross {

class HtmlReport {
 public:
  // The site line: the station title and the header's year.
  void SetSite(std::string_view station, std::int32_t year);
  // One day of the all-years pass.
  void AddDay(const DayView& v);
  // One comparison, in the order they are made.
  void AddComparison(const ComparisonView& c);
  // Writes the page.
  void Write(OutputFile& out) const;

 private:
  struct Day {
    std::int32_t year, month, day;
    std::array<Real32, kMethodCount> et;
  };
  std::string station_;
  std::int32_t year_ = 0;
  std::vector<Day> days_;
  std::string sections_;  // the comparisons' sections, as written
};

// The text with &, <, >, " and ' written as character references.
std::string EscapeHtml(std::string_view text);

}  // namespace etcross
