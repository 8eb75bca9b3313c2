#include "stats/regression.h"

#include <cmath>
#include <limits>

namespace etcross {
namespace {

// B, R and SEE of pair IWRIT for month IM from the sums over its AN
// values, recorded in stats.
Real32 FinishFit(std::int32_t IWRIT, std::int32_t IM, Real32 SXY, Real32 SXSQ,
                 Real32 SYSQ, Real32 SY, std::int32_t AN,
                 PairStatistics& stats) {
  Real32 B = 0, FLAG = 0, R = 0, RMS = 0, SEE = 0;
  if (SXSQ != 0) {
    B = SXY / SXSQ;
    const Real32 DENOM = SYSQ - (SY * SY) / AN;
    if (DENOM < 0.0001_f32 && DENOM > -0.0001_f32) FLAG = 1;
    const Real32 TNUM = (B * SXY) - (SY * SY) / AN;
    if (FLAG != 1) R = sqrt32(std::fabs(TNUM / DENOM));
    if (AN >= 2.5_f32) {
      RMS = sqrt32(std::fabs((SYSQ - (SXY * SXY) / SXSQ) / (AN - 1)));
      // A truncated integer quotient: 2 for three values, 1 above.
      const Real32 XSEE = (AN - 1) / (AN - 2);
      SEE = sqrt32(XSEE);
      SEE = SEE * RMS;
    }
  }
  stats.AAN(IM) = AN;
  stats.BB(IM, IWRIT) = B;
  stats.RR(IM, IWRIT) = R;
  stats.SSEE(IM, IWRIT) = SEE;
  return B;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What a fit needs of one method's n values of a month (double sums, in
// the values' order): the same for every pair the method is in.
struct ColumnSums {
  const Real32* v;  // the month's values, slots 1..n
  double mean;
  double centered;  // sum of squares about the mean
  double squares;   // sum of squares
};

ColumnSums SumsOf(const MethodTable& table, std::int32_t IM, std::int32_t n) {
  // A month's slots are consecutive in the table.
  ColumnSums c{&table(1, IM), 0, 0, 0};
  double sum = 0;
  for (std::int32_t I = 0; I < n; ++I) sum += c.v[I];
  c.mean = sum / n;
  for (std::int32_t I = 0; I < n; ++I) {
    const double x = c.v[I];
    c.centered += (x - c.mean) * (x - c.mean);
    c.squares += x * x;
  }
  return c;
}

// The fit of y on x from their sums and their values' products (n >= 2).
FitSummary FitFrom(const ColumnSums& y, const ColumnSums& x, std::int32_t n) {
  FitSummary f{kNaN, kNaN, y.mean, x.mean, 0, 0};
  double sxy_c = 0, sxy = 0, sd = 0, sdd = 0;
  for (std::int32_t I = 0; I < n; ++I) {
    const double xi = x.v[I];
    const double yi = y.v[I];
    sxy_c += (xi - x.mean) * (yi - y.mean);
    sxy += xi * yi;
    sd += yi - xi;
    sdd += (yi - xi) * (yi - xi);
  }
  f.bias = sd / n;
  f.rmse = std::sqrt(sdd / n);
  if (x.centered > 0 && y.centered > 0) {
    f.r = sxy_c / std::sqrt(x.centered * y.centered);
  }
  if (x.squares > 0 && y.centered > 0) {
    const double b = sxy / x.squares;
    double sse = 0;
    for (std::int32_t I = 0; I < n; ++I) {
      const double e = y.v[I] - b * x.v[I];
      sse += e * e;
    }
    f.r2 = 1 - sse / y.centered;
  }
  return f;
}

constexpr FitSummary kNoFit{kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};

}  // namespace

Real32 STZERO(std::int32_t IWRIT, std::int32_t IM, const MethodTable& Y,
              const MethodTable& X, std::int32_t AN, PairStatistics& stats) {
  Real32 SXY = 0, SXSQ = 0, SYSQ = 0, SY = 0;
  for (std::int32_t I = 1; I <= AN; ++I) {
    const Real32 x = X(I, IM);
    const Real32 y = Y(I, IM);
    SXY = SXY + x * y;
    SXSQ = SXSQ + x * x;
    SYSQ = SYSQ + y * y;
    SY = SY + y;
  }
  return FinishFit(IWRIT, IM, SXY, SXSQ, SYSQ, SY, AN, stats);
}

void CompareMonths(const SampleStore& store, PairStatistics& stats) {
  for (std::int32_t IM = 1; IM <= 12; ++IM) {
    if (store.IDY(IM) <= 1) continue;
    const std::int32_t ID = store.IDY(IM);
    // STZERO's sums for the seven pairs in one pass over the month: a
    // method's sum of squares and sum are the same float sums whichever
    // pair uses them, so each is made once, in the same order of days.
    // Seven pairs took 28 chains of additions; these are 21, independent
    // of each other.
    std::array<const Real32*, kMethodCount> column{};
    for (std::size_t m = 0; m < kMethods.size(); ++m) {
      column[m] = &(store.*kMethods[m].values)(1, IM);
    }
    std::array<Real32, kMethodCount> SQ{}, S{};
    std::array<Real32, kPairs> SXY{};
    for (std::int32_t I = 0; I < ID; ++I) {
      std::array<Real32, kMethodCount> v;
      for (std::size_t m = 0; m < kMethods.size(); ++m) {
        v[m] = column[m][I];
        SQ[m] = SQ[m] + v[m] * v[m];
        S[m] = S[m] + v[m];
      }
      for (std::size_t k = 0; k < kMethodPairs.size(); ++k) {
        const MethodPair& p = kMethodPairs[k];
        SXY[k] = SXY[k] + v[p.X] * v[p.Y];
      }
    }
    for (std::size_t k = 0; k < kMethodPairs.size(); ++k) {
      const MethodPair& p = kMethodPairs[k];
      FinishFit(static_cast<std::int32_t>(k + 1), IM, SXY[k], SQ[p.X], SQ[p.Y],
                S[p.Y], ID, stats);
    }
  }
}

FitSummary SummarizeFit(const MethodTable& Y, const MethodTable& X,
                        std::int32_t IM, std::int32_t n) {
  if (n < 2) return kNoFit;
  return FitFrom(SumsOf(Y, IM, n), SumsOf(X, IM, n), n);
}

std::array<FitSummary, kPairs> SummarizeFits(const SampleStore& store,
                                             std::int32_t IM,
                                             std::int32_t n) {
  std::array<FitSummary, kPairs> fits;
  fits.fill(kNoFit);
  if (n < 2) return fits;
  // SumsOf for each method and FitFrom for each pair, each sum the same
  // chain of additions in the days' order, but the chains of all methods
  // (or pairs) advanced together day by day: independent of each other,
  // they overlap instead of each waiting for its own last addition.
  constexpr std::size_t kM = kMethodCount;
  constexpr auto kP = static_cast<std::size_t>(kPairs);
  std::array<const Real32*, kM> v{};
  for (std::size_t m = 0; m < kM; ++m) v[m] = &(store.*kMethods[m].values)(1, IM);
  std::array<double, kM> sum{}, mean{}, centered{}, squares{};
  for (std::int32_t I = 0; I < n; ++I) {
    for (std::size_t m = 0; m < kM; ++m) sum[m] += v[m][I];
  }
  for (std::size_t m = 0; m < kM; ++m) mean[m] = sum[m] / n;
  for (std::int32_t I = 0; I < n; ++I) {
    for (std::size_t m = 0; m < kM; ++m) {
      const double x = v[m][I];
      centered[m] += (x - mean[m]) * (x - mean[m]);
      squares[m] += x * x;
    }
  }
  std::array<double, kP> sxy_c{}, sxy{}, sd{}, sdd{};
  for (std::int32_t I = 0; I < n; ++I) {
    for (std::size_t k = 0; k < kP; ++k) {
      const std::size_t y = kMethodPairs[k].Y;
      const std::size_t x = kMethodPairs[k].X;
      const double xi = v[x][I];
      const double yi = v[y][I];
      sxy_c[k] += (xi - mean[x]) * (yi - mean[y]);
      sxy[k] += xi * yi;
      sd[k] += yi - xi;
      sdd[k] += (yi - xi) * (yi - xi);
    }
  }
  std::array<double, kP> b{}, sse{};
  for (std::size_t k = 0; k < kP; ++k) b[k] = sxy[k] / squares[kMethodPairs[k].X];
  for (std::int32_t I = 0; I < n; ++I) {
    for (std::size_t k = 0; k < kP; ++k) {
      const double e =
          v[kMethodPairs[k].Y][I] - b[k] * v[kMethodPairs[k].X][I];
      sse[k] += e * e;
    }
  }
  for (std::size_t k = 0; k < kP; ++k) {
    const std::size_t y = kMethodPairs[k].Y;
    const std::size_t x = kMethodPairs[k].X;
    FitSummary& f = fits[k];
    f = {kNaN, kNaN, mean[y], mean[x], sd[k] / n, std::sqrt(sdd[k] / n)};
    if (centered[x] > 0 && centered[y] > 0) {
      f.r = sxy_c[k] / std::sqrt(centered[x] * centered[y]);
    }
    if (squares[x] > 0 && centered[y] > 0) f.r2 = 1 - sse[k] / centered[y];
  }
  return fits;
}

void ClearComparison(SampleStore& store, PairStatistics& stats) {
  store.IDY.Fill(0);
  stats.AAN.Fill(0);
  stats.BB.Fill(0);
  stats.RR.Fill(0);
  stats.SSEE.Fill(0);
}

}  // namespace etcross
