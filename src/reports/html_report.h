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

#include "common/prefaulted_allocator.h"
#include "reports/csv_tables.h"
#include "reports/daily_files.h"
#include "reports/output_file.h"

namespace etcross {

// The page is written as the run goes: the head and the site line once
// the header is read, each comparison when it is made, and the chart of
// the daily values, which needs the whole record, at the end.
class HtmlReport {
 public:
  // The head of the page and the site line: the station title and the
  // header's year.
  void Begin(std::string_view station, std::int32_t year, OutputFile& out);
  // One day of the all-years pass, kept for the daily chart.
  void AddDay(const DayOutputs& v);
  // Room for this many days at once, so that the days are not copied as
  // they come.
  void ReserveDays(std::size_t days);
  // One comparison, in the order they are made.
  void AddComparison(const ComparisonView& c, OutputFile& out);
  // Draws the daily chart of the days added, with the end of the page,
  // for Finish to write. Touches only what AddDay filled: the writer
  // thread draws it after its last day while the main thread adds the
  // comparisons.
  void DrawDays();
  // The daily chart (drawn now, if DrawDays was not called) and the end of
  // the page (the head too, when the run stopped before the header was
  // read).
  void Finish(OutputFile& out);

 private:
  struct Day {
    std::int32_t year, month, day;
    std::array<Real32, kMethodCount> et;
  };
  bool begun_ = false;
  // Made present as it is reserved (a fault at each page's first touch
  // cost about 1 ms of a 25-year station's chart points).
  std::vector<Day, PrefaultedAllocator<Day>> days_;
  std::string text_;       // the piece being written
  bool drawn_ = false;     // days_text_ holds the daily chart
  std::string days_text_;  // the daily chart and the end of the page
};

// Appends a pixel coordinate (finite, within the page) to a tenth of a
// pixel, halves away from zero, without a trailing ".0". The daily chart
// has some 130 000 of them.
void AppendPixel(std::string& out, double v);

// The text with &, <, >, " and ' written as character references.
std::string EscapeHtml(std::string_view text);

}  // namespace etcross
