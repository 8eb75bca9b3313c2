#include "comparison/regression.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace etcross {
namespace {

struct Sample {
  std::vector<double> x, y;
};

struct Fit {
  double b, r, see;
  std::int32_t an;
};

Fit RunSTZERO(const Sample& s) {
  static MethodTable X(kSlotsPerMonth), Y(kSlotsPerMonth);
  static PairStatistics stats;
  stats = PairStatistics();
  for (std::size_t i = 0; i < s.x.size(); ++i) {
    const auto slot = static_cast<std::int32_t>(i + 1);
    X(slot, 3) = s.x[i];
    Y(slot, 3) = s.y[i];
  }
  const auto an = static_cast<std::int32_t>(s.x.size());
  const Real32 b = STZERO(2, 3, Y, X, an, stats);
  EXPECT_EQ(static_cast<double>(b), static_cast<double>(stats.BB(3, 2)));
  return {stats.BB(3, 2), stats.RR(3, 2), stats.SSEE(3, 2), stats.AAN(3)};
}

TEST(StzeroTest, HandWorkedSamples) {
  struct Case {
    const char* name;
    Sample s;
    Fit expected;
  } cases[] = {
      // SXY 10.4, SXSQ 5: B 2.08; DENOM 21.64 - 6.2^2/2 = 2.42,
      // TNUM 2.08 * 10.4 - 19.22 = 2.412, R = sqrt(2.412 / 2.42); no SEE.
      {"two values", {{1, 2}, {2, 4.2}}, {2.08, 0.998346, 0.0, 2}},
      // SXY 31, SXSQ 14: B 2.214286; DENOM 69 - 169/3 = 12.66667, TNUM
      // 68.642857 - 56.333333 = 12.309524, R 0.985802; RMS sqrt((69 -
      // 68.642857) / 2) = 0.422577, XSEE 2: SEE 0.597614.
      {"three values",
       {{1, 2, 3}, {2, 4, 7}},
       {2.214286, 0.985802, 0.597614, 3}},
      // SXY 34, SXSQ 30: B 1.133333; DENOM 8.75, TNUM 8.283333, R 0.972968;
      // RMS sqrt((39 - 38.533333) / 3) = 0.394405 = SEE.
      {"four values",
       {{1, 2, 3, 4}, {1, 2, 3, 5}},
       {1.133333, 0.972968, 0.394405, 4}},
      {"exactly proportional",
       {{1, 2, 3, 4, 5}, {1.5, 3, 4.5, 6, 7.5}},
       {1.5, 1.0, 0.0, 5}},
      // DENOM 0: no R; B 12/14; RMS sqrt((12 - 144/14) / 2), SEE sqrt(2) RMS.
      {"all y equal", {{1, 2, 3}, {2, 2, 2}}, {0.857143, 0.0, 1.309307, 3}},
      // No line through the origin can be fitted: statistics 0.
      {"all x zero", {{0, 0, 0}, {1, 2, 3}}, {0.0, 0.0, 0.0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fit f = RunSTZERO(c.s);
    EXPECT_NEAR(f.b, c.expected.b, 2e-6);
    EXPECT_NEAR(f.r, c.expected.r, 2e-5);
    EXPECT_NEAR(f.see, c.expected.see, 2e-5);
    EXPECT_EQ(f.an, c.expected.an);
  }
}

TEST(StzeroTest, FlagBandIsStrict) {
  // y = (0, 0.01): DENOM = 0.0001 - 0.00005 = 0.00005 < 0.0001: R = 0.
  EXPECT_EQ(RunSTZERO({{1, 2}, {0, 0.01}}).r, 0.0);
  // y = (0, 0.1): DENOM 0.005: R computed.
  EXPECT_GT(RunSTZERO({{1, 2}, {0, 0.1}}).r, 0.0);
}

TEST(CompareMonthsTest,
     MonthsWithFewerThanTwoValuesAreSkippedAndClearingResets) {
  auto store = std::make_unique<SampleStore>();
  PairStatistics stats;
  // March: one value. May: three values of every method.
  store->IDY(3) = 1;
  store->IDY(5) = 3;
  for (std::int32_t k = 1; k <= 3; ++k) {
    for (MethodTable& t : store->ET) {
      t(k, 5) = k;
      t(k, 3) = k;
    }
  }
  CompareMonths(*store, stats);
  EXPECT_EQ(stats.AAN(3), 0);
  EXPECT_EQ(stats.AAN(5), 3);
  for (std::int32_t pair = 1; pair <= 7; ++pair) {
    EXPECT_EQ(static_cast<double>(stats.BB(3, pair)), 0.0);
    EXPECT_NEAR(stats.BB(5, pair), 1.0, 1e-6);
    EXPECT_NEAR(stats.RR(5, pair), 1.0, 1e-6);
  }
  EXPECT_EQ(static_cast<double>(stats.BB(5, 8)), 0.0);
  ClearComparison(*store, stats);
  EXPECT_EQ(store->IDY(5), 0);
  EXPECT_EQ(stats.AAN(5), 0);
  EXPECT_EQ(static_cast<double>(stats.RR(5, 1)), 0.0);
  // The method tables are left for the next comparison to overwrite.
  EXPECT_EQ(static_cast<double>(store->ET[kETrs](2, 5)), 2.0);
}

// The pairs fitted together, sharing each method's sums, give the
// very floats of fitting each pair alone.
TEST(CompareMonthsTest, TheSameFitsAsEachPairAlone) {
  auto store = std::make_unique<SampleStore>();
  SizeStore(*store, kSlotsPerMonth);  // as a run of 25 years or more does
  store->present = static_cast<SeriesSet>((SeriesSet{1} << kSeriesCount) - 1);
  std::mt19937 random(1414);
  std::uniform_real_distribution<float> et(-0.5F, 14.0F);
  for (std::int32_t IM = 1; IM <= 12; ++IM) {
    // Empty, one value, two, a month of days, all the slots.
    const std::int32_t counts[] = {0, 1, 2, 31, kSlotsPerMonth};
    store->IDY(IM) = counts[static_cast<std::size_t>(IM) % 5];
    for (std::int32_t I = 1; I <= store->IDY(IM); ++I) {
      for (MethodTable& t : store->ET) t(I, IM) = et(random);
    }
  }
  // A month whose X values are all zero has no fit.
  store->IDY(4) = 3;
  for (std::int32_t I = 1; I <= 3; ++I) store->ET[kETRASCE](I, 4) = 0;
  PairStatistics together;
  CompareMonths(*store, together);
  PairStatistics alone;
  for (std::int32_t IM = 1; IM <= 12; ++IM) {
    if (store->IDY(IM) <= 1) continue;
    for (std::int32_t k = 1; k <= kPairs; ++k) {
      const PairRow& p = kPairTable[static_cast<std::size_t>(k - 1)];
      STZERO(k, IM, store->ET[p.Y], store->ET[p.X], store->IDY(IM), alone);
    }
  }
  for (std::int32_t IM = 1; IM <= 12; ++IM) {
    SCOPED_TRACE(IM);
    EXPECT_EQ(together.AAN(IM), alone.AAN(IM));
    for (std::int32_t k = 1; k <= kPairColumns; ++k) {
      EXPECT_EQ(together.BB(IM, k).value(), alone.BB(IM, k).value()) << k;
      EXPECT_EQ(together.RR(IM, k).value(), alone.RR(IM, k).value()) << k;
      EXPECT_EQ(together.SSEE(IM, k).value(), alone.SSEE(IM, k).value()) << k;
    }
  }
  // The tables' summaries likewise: the seven pairs of a month together,
  // each method's sums made once, are bit for bit each pair's alone.
  for (std::int32_t IM = 1; IM <= 12; ++IM) {
    SCOPED_TRACE(IM);
    const std::int32_t n = store->IDY(IM);
    const std::array<FitSummary, kPairs> fits = SummarizeFits(*store, IM, n);
    for (std::size_t k = 0; k < kPairTable.size(); ++k) {
      SCOPED_TRACE(k);
      const PairRow& p = kPairTable[k];
      const FitSummary one =
          SummarizeFit(store->ET[p.Y], store->ET[p.X], IM, n);
      const double got[] = {fits[k].r,      fits[k].r2,   fits[k].mean_y,
                            fits[k].mean_x, fits[k].bias, fits[k].rmse};
      const double want[] = {one.r,      one.r2,   one.mean_y,
                             one.mean_x, one.bias, one.rmse};
      for (std::size_t j = 0; j < std::size(got); ++j) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got[j]),
                  std::bit_cast<std::uint64_t>(want[j]))
            << j << ": " << got[j] << " against " << want[j];
      }
    }
  }
}

}  // namespace
}  // namespace etcross

namespace etcross {
namespace {

// The fit over a record's days that the page draws, worked by hand.
TEST(FitPooledTest, HandWorkedSamples) {
  const double nan = std::nan("");
  struct Case {
    const char* name;
    std::vector<Real32> y, x;
    double b, r2;
  };
  const Case cases[] = {
      // Sxy = 2 + 8 + 21 = 31, Sxx = 14: b = 31/14. SSE = Syy - Sxy^2/Sxx
      // = 69 - 961/14 = 5/14; SST = 114/9: r2 = 1 - 45/1596.
      {"three days", {2, 4, 7}, {1, 2, 3}, 31.0 / 14, 1 - 45.0 / 1596},
      // Sxy = 6, Sxx = 5; every y the same: SST = 0, no r2.
      {"constant y", {2, 2}, {1, 2}, 1.2, nan},
      {"x all zero", {1, 2}, {0, 0}, nan, nan},
      {"one day", {1}, {1}, nan, nan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PooledFit f = FitPooled(c.y, c.x);
    EXPECT_EQ(f.n, static_cast<std::int64_t>(c.y.size()));
    for (const auto& [got, want] : {std::pair{f.b, c.b}, {f.r2, c.r2}}) {
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << got;
      } else {
        EXPECT_NEAR(got, want, 1e-6);
      }
    }
  }
}

}  // namespace
}  // namespace etcross
