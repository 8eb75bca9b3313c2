// The pieces of the page made from its days, each in the file that draws
// it: the record's facts and each pair's daily values
// (html_report_days.cc), the sums and what is drawn from them
// (html_report_totals.cc).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "outputs/html_report.h"

namespace etcross::html {

using Day = HtmlReport::Day;
using Days = std::span<const Day>;

RecordFacts FactsOfRecord(Days days);

// Each pair's daily values, y against x, with their fits.
std::string ScatterFigures(Days days);

// Sums of each method's daily values over a month, a year or a calendar
// month, with its lowest and highest daily ETos.
struct Sum {
  std::int32_t days = 0;
  std::array<double, kMethodCount> mm{};
  std::array<std::int32_t, kMethodCount> defined{};
  double lowest = 0,
         highest = 0;  // of any method's day; none: lowest > highest
  bool any = false;
};
struct Sums {
  std::map<std::int32_t, std::array<Sum, 13>> by_year;  // [12]: the year
  std::array<Sum, 12> by_month;
  std::vector<std::pair<std::int32_t, std::int32_t>> months;  // in order
};
Sums SumsOf(Days days);

// The summary for the page's top: each year's ETos and ETrs, the mean
// year, the months of highest and lowest ETos.
std::string Summary(const Sums& sums);
// The monthly climatology of the methods, a figure and its table.
void Climatology(std::string& out, const Sums& sums);
// Each year's totals of the days present, the partial years marked.
void AnnualTotals(std::string& out, const Sums& sums);
// The daily values of a year or less; the monthly means of a longer
// record with each month's daily range shaded.
void DailySeries(std::string& out, Days days, const Sums& sums);

}  // namespace etcross::html
