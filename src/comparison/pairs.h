// What a comparison compares: the daily series it holds (the seven
// methods, then any other daily quantity compared with them) and the pairs
// of series it fits, a row each. report.txt, comparison.csv and the page
// loop over these rows; none keeps a list of its own.
//
// To compare another daily quantity (a published ET, the sum of a day's
// hourly values): a row in kExtraSeries, its pairs in kPairTable, and in
// the passes (run/passes.cc) the series marked in store.present when the
// source has it and the day's value filed into store.ET[series] at
// (KNT, M) beside the methods'. A pair whose series a run lacks is left
// out of every output.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "physics/method_table.h"

namespace etcross {

// The daily quantities compared beside the methods, after them in the
// store, by name.
// A network's own reference ET (published_eto, published_etr columns of a
// delimited file): compared with ETos and ETrs, never an input of them.
// The sums of an hourly file's hourly ETos and ETrs of each day.
inline constexpr std::array<std::string_view, 4> kExtraSeries = {
    "published_eto", "published_etr", "ETos_hourly_sum", "ETrs_hourly_sum"};

inline constexpr std::size_t kSeriesCount = kMethodCount + kExtraSeries.size();
inline constexpr std::size_t kETosHourlySum = kMethodCount + 2;
inline constexpr std::size_t kETrsHourlySum = kMethodCount + 3;

// A series' name: a method's, or an extra series'.
constexpr std::string_view SeriesName(std::size_t s) {
  return s < kMethodCount ? kMethods[s].name : kExtraSeries[s - kMethodCount];
}

// A series' index by name; kSeriesCount when none.
constexpr std::size_t SeriesIndex(std::string_view name) {
  for (std::size_t s = 0; s < kSeriesCount; ++s) {
    if (SeriesName(s) == name) return s;
  }
  return kSeriesCount;
}

// A set of series, one bit each; the methods are in every run.
using SeriesSet = std::uint32_t;
static_assert(kSeriesCount <= 32);
inline constexpr SeriesSet kMethodSeries = (SeriesSet{1} << kMethodCount) - 1;

// A pair of series: Y is predicted from X as Y = B * X.
struct PairRow {
  std::size_t Y;  // series fitted
  std::size_t X;  // series it is fitted on
  // report.txt's name of the pair, at most 20 columns.
  std::string_view caption;
  // report.txt's caption over the section this row opens; empty: the row
  // goes on the section above.
  std::string_view section;
};

// The pairs, in the order of every output that lists them.
inline constexpr std::size_t kPublishedEtoSeries = kMethodCount;
inline constexpr std::size_t kPublishedEtrSeries = kMethodCount + 1;
inline constexpr SeriesSet kPublishedSeries =
    (SeriesSet{1} << kPublishedEtoSeries) |
    (SeriesSet{1} << kPublishedEtrSeries);
// An hourly file's two sums.
inline constexpr SeriesSet kHourlySumSeries =
    (SeriesSet{1} << kETosHourlySum) | (SeriesSet{1} << kETrsHourlySum);

inline constexpr std::array<PairRow, 11> kPairTable = {{
    {kETrs, kETRASCE, "ETrs ASCE PM", " ***  Compare to ETrs  ***"},
    {kETrs, kETRKIM, "ETrs to KIM82", ""},
    {kETrs, kETOHGRV, "ETrs to HARGRV", ""},
    {kETrs, kETos, "ETos to ETrs", " ***  ETr  : ETo   ***"},
    {kETRASCE, kETOASCE, "ASCE PM to ASCE PM", ""},
    {kETos, kETOASCE, "ETos to ASCE PM", " ***  Compare to ETos  ***"},
    {kETos, kETOHGRV, "ETos to HARGRV", ""},
    {kETos, kPublishedEtoSeries, "ETos to published",
     " ***  Published ET  ***"},
    {kETrs, kPublishedEtrSeries, "ETrs to published", ""},
    {kETosHourlySum, kETos, "ETos hourly sum", " ***  Hourly sums  ***"},
    {kETrsHourlySum, kETrs, "ETrs hourly sum", ""},
}};
inline constexpr std::int32_t kPairs = kPairTable.size();

constexpr bool PairRowsComplete() {
  if (kPairTable[0].section.empty()) return false;
  for (const PairRow& p : kPairTable) {
    if (p.Y >= kSeriesCount || p.X >= kSeriesCount || p.Y == p.X) return false;
    if (p.caption.empty() || p.caption.size() > 20) return false;
  }
  return true;
}
static_assert(PairRowsComplete(), "every pair needs two series and a caption");

// Whether a run that has the series `present` compares the pair.
constexpr bool Compared(const PairRow& p, SeriesSet present) {
  return ((present >> p.Y) & 1U) != 0 && ((present >> p.X) & 1U) != 0;
}

// A pair's name wherever the tables and the page give it: "y vs x", for
// the fit y = b x.
inline std::string PairName(const PairRow& p) {
  return std::string(SeriesName(p.Y)) + " vs " + std::string(SeriesName(p.X));
}

}  // namespace etcross
