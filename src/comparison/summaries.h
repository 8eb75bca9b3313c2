// One comparison's statistics, computed once when the comparison ends:
// what report.txt, comparison.csv and the page read of it, so that every
// output gives the same days and the same fits.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "comparison/pairs.h"
#include "comparison/regression.h"
#include "comparison/sample_store.h"

namespace etcross {

struct ComparisonSummary {
  bool all_years = true;        // the pooled comparison, else a year segment
  std::int32_t year = 0;        // the segment's year
  std::int32_t first_year = 0;  // smallest YEAR of its records
  std::int32_t last_year = 0;   // largest YEAR of its records
  // The pairs compared: kPairTable's rows whose series the run has.
  SeriesSet series = kMethodSeries;
  // Days of each month: used by its fits, and read but left out of them
  // (a method undefined, where such days are left out).
  Table<std::int32_t, 1, 12> used;
  Table<std::int32_t, 1, 12> left_out;
  // Whether days with a method undefined are left out (a delimited file,
  // --skip-undefined); else such a day enters the fits as NaN. Why a day
  // is left out.
  bool skips_undefined = false;
  std::string_view left_out_reason = "missing values";
  // The report's B, R and SEE by (month, pair row + 1), in 32-bit floats
  // as the report prints them.
  PairStatistics stats;
  // The fits' further statistics in double (with_fits): by month, then
  // pair row; NaN where undefined.
  bool has_fits = false;
  std::array<std::array<FitSummary, kPairs>, 12> fits;

  bool Compares(std::size_t pair) const {
    return Compared(kPairTable[pair], series);
  }
  // Days of month IM read into the comparison.
  std::int32_t read(std::int32_t IM) const { return used(IM) + left_out(IM); }
  // Whether month IM has a fit (two days or more).
  bool fitted(std::int32_t IM) const { return used(IM) >= 2; }
};

// What a comparison is, besides its store.
struct ComparisonFacts {
  bool all_years;
  std::int32_t year;
  std::int32_t first_year;
  std::int32_t last_year;
  bool skips_undefined;
  std::string_view left_out_reason;
};

// Summarises the comparison the store holds into summary: its days, the
// report's fits, and with_fits the double statistics too.
void SummarizeComparison(const SampleStore& store, const ComparisonFacts& facts,
                         bool with_fits, ComparisonSummary& summary);

}  // namespace etcross
