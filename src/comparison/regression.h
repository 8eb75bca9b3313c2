// Regression through the origin of one method on another, month by month.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "comparison/pairs.h"
#include "comparison/sample_store.h"
#include "platform/real32.h"
#include "platform/tables.h"

namespace etcross {

// The statistics tables have a column more than the pairs: it is only
// cleared.
inline constexpr std::int32_t kPairColumns = kPairs + 1;

struct PairStatistics {
  Table2<Real32, 12, kPairColumns> BB;    // coefficient B, (month, pair)
  Table2<Real32, 12, kPairColumns> RR;    // correlation coefficient R
  Table2<Real32, 12, kPairColumns> SSEE;  // standard error of estimate
  Table<std::int32_t, 1, 12> AAN;         // values used per month
};

// Fits pair IWRIT for month IM from slots 1..AN (AN >= 2) and records B, R,
// SEE and AN in stats. Returns B. A month whose X values are all zero has
// no line through the origin: its B, R and SEE are 0.
Real32 STZERO(std::int32_t IWRIT, std::int32_t IM, const MethodTable& Y,
              const MethodTable& X, std::int32_t AN, PairStatistics& stats);

// What the report lacks of a month's fit of Y on X, in double precision
// from the n stored daily values; NaN where undefined (fewer than two
// values, a zero denominator).
struct FitSummary {
  double r;       // Pearson's correlation coefficient
  double r2;      // 1 - SSE/SST of y = b x through the origin, b = Sxy/Sxx
  double mean_y;  // mm/day
  double mean_x;  // mm/day
  double bias;    // mean of y - x, mm/day
  double rmse;    // root mean square of y - x, mm/day
  double b = std::numeric_limits<double>::quiet_NaN();  // Sxy/Sxx
  // The days the fit uses: the month's, or of a pair with a series that
  // is not a method (a published ET), those on which it has a value.
  std::int32_t n = 0;
};
FitSummary SummarizeFit(const MethodTable& Y, const MethodTable& X,
                        std::int32_t IM, std::int32_t n);
// SummarizeFit for every pair of month IM, in kPairTable's order, each
// series' sums made once.
std::array<FitSummary, kPairs> SummarizeFits(const SampleStore& store,
                                             std::int32_t IM, std::int32_t n);

// The fit y = b x through the origin over a record's days, and its
// r2 and n: the days where both values are defined (finite), in the
// days' order. b is NaN below two days or where every x is zero; r2 also
// where every y is the same.
struct PooledFit {
  double b;
  double r2;
  std::int64_t n;
};
PooledFit FitPooled(std::span<const Real32> y, std::span<const Real32> x);

// Runs STZERO for every pair the store has the series of, in every month
// with two or more values.
void CompareMonths(const SampleStore& store, PairStatistics& stats);

// Clears the counters and statistics for the next comparison; the method
// tables are left as they are.
void ClearComparison(SampleStore& store, PairStatistics& stats);

}  // namespace etcross
