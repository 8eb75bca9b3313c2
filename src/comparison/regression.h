// Regression through the origin of one method on another, month by month.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "comparison/sample_store.h"
#include "platform/real32.h"

namespace etcross {

inline constexpr std::int32_t kPairs = 7;
inline constexpr std::int32_t kPairColumns = 8;  // the eighth is only cleared

struct PairStatistics {
  Table2<Real32, 12, kPairColumns> BB;    // coefficient B, (month, pair)
  Table2<Real32, 12, kPairColumns> RR;    // correlation coefficient R
  Table2<Real32, 12, kPairColumns> SSEE;  // standard error of estimate
  Table<std::int32_t, 1, 12> AAN;         // values used per month
};

// A method pair: Y is predicted from X as Y = B * X. Y and X index
// kMethods; the caption is the report's name of the pair.
struct MethodPair {
  std::size_t Y;
  std::size_t X;
  std::string_view caption;

  const MethodTable& y(const SampleStore& s) const { return s.ET[Y]; }
  const MethodTable& x(const SampleStore& s) const { return s.ET[X]; }
};

// The seven pairs, in the report's order.
inline constexpr std::array<MethodPair, kPairs> kMethodPairs = {{
    {0, 1, "ETrs ASCE PM"},        // ETrs on ETRASCE
    {0, 2, "ETrs to KIM82"},       // ETrs on ETrKIM
    {0, 5, "ETrs to HARGRV"},      // ETrs on EToHRGV
    {0, 3, "ETos to ETrs"},        // ETrs on ETos
    {1, 4, "ASCE PM to ASCE PM"},  // ETRASCE on EToASCE
    {3, 4, "ETos to ASCE PM"},     // ETos on EToASCE
    {3, 5, "ETos to HARGRV"},      // ETos on EToHRGV
}};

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
};
FitSummary SummarizeFit(const MethodTable& Y, const MethodTable& X,
                        std::int32_t IM, std::int32_t n);
// SummarizeFit for the seven pairs of month IM, in kMethodPairs' order,
// each method's sums made once.
std::array<FitSummary, kPairs> SummarizeFits(const SampleStore& store,
                                             std::int32_t IM, std::int32_t n);

// Runs STZERO for the seven pairs of every month with two or more values.
void CompareMonths(const SampleStore& store, PairStatistics& stats);

// Clears the counters and statistics for the next comparison; the method
// tables are left as they are.
void ClearComparison(SampleStore& store, PairStatistics& stats);

}  // namespace etcross
