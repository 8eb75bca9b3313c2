#include "comparison/regression.h"

#include <array>
#include <cmath>
#include <cstddef>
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

// Which columns a fit takes as y and as x.
struct FitColumns {
  std::size_t y;
  std::size_t x;
};

// The fits of `pairs` of the columns v (each a month's n >= 2 values, in
// consecutive slots) into fits, in the pairs' order. Each column's sums
// are made once, for every pair it is in; each sum is one chain of double
// additions in the days' order, but the chains of all columns (or pairs)
// are advanced together day by day: independent of each other, they
// overlap instead of each waiting for its own last addition.
template <std::size_t kColumns, std::size_t kFits>
void FitPairs(const std::array<const Real32*, kColumns>& v,
              const std::array<FitColumns, kFits>& pairs, std::int32_t n,
              std::array<FitSummary, kFits>& fits) {
  std::array<double, kColumns> sum{}, mean{}, centered{}, squares{};
  for (std::int32_t I = 0; I < n; ++I) {
    for (std::size_t m = 0; m < kColumns; ++m) sum[m] += v[m][I];
  }
  for (std::size_t m = 0; m < kColumns; ++m) mean[m] = sum[m] / n;
  for (std::int32_t I = 0; I < n; ++I) {
    for (std::size_t m = 0; m < kColumns; ++m) {
      const double x = v[m][I];
      centered[m] += (x - mean[m]) * (x - mean[m]);  // about the mean
      squares[m] += x * x;
    }
  }
  std::array<double, kFits> sxy_c{}, sxy{}, sd{}, sdd{};
  for (std::int32_t I = 0; I < n; ++I) {
    for (std::size_t k = 0; k < kFits; ++k) {
      const double xi = v[pairs[k].x][I];
      const double yi = v[pairs[k].y][I];
      sxy_c[k] += (xi - mean[pairs[k].x]) * (yi - mean[pairs[k].y]);
      sxy[k] += xi * yi;
      sd[k] += yi - xi;
      sdd[k] += (yi - xi) * (yi - xi);
    }
  }
  // The residuals of y = b x through the origin, b = Sxy/Sxx.
  std::array<double, kFits> b{}, sse{};
  for (std::size_t k = 0; k < kFits; ++k) b[k] = sxy[k] / squares[pairs[k].x];
  for (std::int32_t I = 0; I < n; ++I) {
    for (std::size_t k = 0; k < kFits; ++k) {
      const double e = v[pairs[k].y][I] - b[k] * v[pairs[k].x][I];
      sse[k] += e * e;
    }
  }
  for (std::size_t k = 0; k < kFits; ++k) {
    const std::size_t y = pairs[k].y;
    const std::size_t x = pairs[k].x;
    FitSummary& f = fits[k];
    f = {kNaN, kNaN, mean[y], mean[x], sd[k] / n, std::sqrt(sdd[k] / n),
         b[k], n};
    if (centered[x] > 0 && centered[y] > 0) {
      f.r = sxy_c[k] / std::sqrt(centered[x] * centered[y]);
    }
    if (squares[x] > 0 && centered[y] > 0) f.r2 = 1 - sse[k] / centered[y];
  }
}

constexpr FitSummary kNoFit{kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};

// The leading rows of kPairTable that pair two methods; the rows after
// them pair a method with a series that may lack a day (a published ET).
constexpr std::size_t kMethodPairRows = [] {
  std::size_t n = 0;
  while (n < kPairTable.size() && kPairTable[n].X < kMethodCount &&
         kPairTable[n].Y < kMethodCount) {
    ++n;
  }
  return n;
}();

bool Finite(Real32 v) { return std::isfinite(static_cast<double>(v)); }

// FitPairs of one pair over the n days on which both its values are
// defined, in the days' order: the same sums, the other days skipped.
FitSummary FitDefinedDays(const Real32* y, const Real32* x, std::int32_t n) {
  std::int32_t m = 0;
  for (std::int32_t I = 0; I < n; ++I) m += Finite(y[I]) && Finite(x[I]);
  std::array<FitSummary, 1> fit{kNoFit};
  if (m == n) {
    if (n >= 2) FitPairs<2, 1>({y, x}, {{{0, 1}}}, n, fit);
    return fit[0];
  }
  fit[0].n = m;
  if (m < 2) return fit[0];
  auto each = [&](auto&& f) {
    for (std::int32_t I = 0; I < n; ++I) {
      if (Finite(y[I]) && Finite(x[I]))
        f(static_cast<double>(y[I]), static_cast<double>(x[I]));
    }
  };
  double sum_y = 0, sum_x = 0;
  each([&](double yi, double xi) {
    sum_y += yi;
    sum_x += xi;
  });
  const double mean_y = sum_y / m, mean_x = sum_x / m;
  double cy = 0, cx = 0, sy = 0, sx = 0, sxy_c = 0, sxy = 0, sd = 0, sdd = 0;
  each([&](double yi, double xi) {
    cx += (xi - mean_x) * (xi - mean_x);
    sx += xi * xi;
    cy += (yi - mean_y) * (yi - mean_y);
    sy += yi * yi;
  });
  each([&](double yi, double xi) {
    sxy_c += (xi - mean_x) * (yi - mean_y);
    sxy += xi * yi;
    sd += yi - xi;
    sdd += (yi - xi) * (yi - xi);
  });
  const double b = sxy / sx;
  double sse = 0;
  each([&](double yi, double xi) { sse += (yi - b * xi) * (yi - b * xi); });
  FitSummary f{kNaN, kNaN, mean_y, mean_x, sd / m, std::sqrt(sdd / m), b, m};
  if (cx > 0 && cy > 0) f.r = sxy_c / std::sqrt(cx * cy);
  if (sx > 0 && cy > 0) f.r2 = 1 - sse / cy;
  return f;
}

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

// STZERO's sums of month IM's ID days for the first NS series and the
// first NP pairs: a run with the methods alone adds no chain for a series
// it lacks.
template <std::size_t NS, std::size_t NP>
void MonthSums(const SampleStore& store, std::int32_t IM, std::int32_t ID,
               std::array<Real32, kSeriesCount>& SQ,
               std::array<Real32, kSeriesCount>& S,
               std::array<Real32, kPairs>& SXY) {
  std::array<const Real32*, NS> column{};
  for (std::size_t m = 0; m < NS; ++m) column[m] = &store.ET[m](1, IM);
  for (std::int32_t I = 0; I < ID; ++I) {
    std::array<Real32, NS> v;
    for (std::size_t m = 0; m < NS; ++m) {
      v[m] = column[m][I];
      SQ[m] = SQ[m] + v[m] * v[m];
      S[m] = S[m] + v[m];
    }
    for (std::size_t k = 0; k < NP; ++k) {
      const PairRow& p = kPairTable[k];
      SXY[k] = SXY[k] + v[p.X] * v[p.Y];
    }
  }
}

// STZERO over the days on which both series have a value: the same float
// sums, the other days skipped; the month's count of days is kept.
void FitDefinedDaysInFloat(std::int32_t IWRIT, std::int32_t IM,
                           const MethodTable& Y, const MethodTable& X,
                           std::int32_t AN, PairStatistics& stats) {
  Real32 SXY = 0, SXSQ = 0, SYSQ = 0, SY = 0;
  std::int32_t n = 0;
  for (std::int32_t I = 1; I <= AN; ++I) {
    const Real32 x = X(I, IM);
    const Real32 y = Y(I, IM);
    if (!Finite(x) || !Finite(y)) continue;
    SXY = SXY + x * y;
    SXSQ = SXSQ + x * x;
    SYSQ = SYSQ + y * y;
    SY = SY + y;
    ++n;
  }
  if (n >= 2) {
    FinishFit(IWRIT, IM, SXY, SXSQ, SYSQ, SY, n, stats);
  } else {
    stats.BB(IM, IWRIT) = kNaN;
    stats.RR(IM, IWRIT) = kNaN;
    stats.SSEE(IM, IWRIT) = kNaN;
  }
  stats.AAN(IM) = AN;
}

void CompareMonths(const SampleStore& store, PairStatistics& stats) {
  static_assert(kMethodPairRows > 0);
  for (std::int32_t IM = 1; IM <= 12; ++IM) {
    if (store.IDY(IM) <= 1) continue;
    const std::int32_t ID = store.IDY(IM);
    // STZERO's sums for every pair in one pass over the month: a series'
    // sum of squares and sum are the same float sums whichever pair uses
    // them, so each is made once, in the same order of days. The seven
    // methods' pairs took 28 chains of additions; these are 21,
    // independent of each other.
    std::array<Real32, kSeriesCount> SQ{}, S{};
    std::array<Real32, kPairs> SXY{};
    if ((store.present & ~kMethodSeries) == 0) {
      MonthSums<kMethodCount, kMethodPairRows>(store, IM, ID, SQ, S, SXY);
    } else {
      MonthSums<kSeriesCount, kPairs>(store, IM, ID, SQ, S, SXY);
    }
    for (std::size_t k = 0; k < kPairTable.size(); ++k) {
      const PairRow& p = kPairTable[k];
      if (!Compared(p, store.present)) continue;
      if (k >= kMethodPairRows) {
        FitDefinedDaysInFloat(static_cast<std::int32_t>(k + 1), IM,
                              store.ET[p.Y], store.ET[p.X], ID, stats);
        continue;
      }
      FinishFit(static_cast<std::int32_t>(k + 1), IM, SXY[k], SQ[p.X], SQ[p.Y],
                S[p.Y], ID, stats);
    }
  }
}

FitSummary SummarizeFit(const MethodTable& Y, const MethodTable& X,
                        std::int32_t IM, std::int32_t n) {
  std::array<FitSummary, 1> fit{kNoFit};
  if (n < 2) return fit[0];
  // A month's slots are consecutive in a table.
  FitPairs<2, 1>({&Y(1, IM), &X(1, IM)}, {{{0, 1}}}, n, fit);
  return fit[0];
}

std::array<FitSummary, kPairs> SummarizeFits(const SampleStore& store,
                                             std::int32_t IM, std::int32_t n) {
  std::array<FitSummary, kPairs> fits;
  fits.fill(kNoFit);
  if (n < 2) return fits;
  std::array<const Real32*, kSeriesCount> v{};
  for (std::size_t m = 0; m < kSeriesCount; ++m) {
    v[m] = &store.ET[m](1, IM);
  }
  static constexpr std::array<FitColumns, kPairs> kPairFits = [] {
    std::array<FitColumns, kPairs> columns{};
    for (std::size_t k = 0; k < columns.size(); ++k) {
      columns[k] = {kPairTable[k].Y, kPairTable[k].X};
    }
    return columns;
  }();
  FitPairs(v, kPairFits, n, fits);
  // A pair with a series that is not a method: over the days it has.
  for (std::size_t k = kMethodPairRows; k < kPairTable.size(); ++k) {
    if (!Compared(kPairTable[k], store.present)) continue;
    fits[k] = FitDefinedDays(v[kPairTable[k].Y], v[kPairTable[k].X], n);
  }
  return fits;
}

PooledFit FitPooled(std::span<const Real32> y, std::span<const Real32> x) {
  PooledFit pooled{kNaN, kNaN, static_cast<std::int64_t>(y.size())};
  if (y.size() < 2) return pooled;
  std::array<FitSummary, 1> fit{kNoFit};
  FitPairs<2, 1>({y.data(), x.data()}, {{{0, 1}}},
                 static_cast<std::int32_t>(y.size()), fit);
  // Sxy/Sxx is 0/0, NaN, where every x is zero.
  pooled.b = fit[0].b;
  pooled.r2 = fit[0].r2;
  return pooled;
}

void ClearComparison(SampleStore& store, PairStatistics& stats) {
  store.IDY.Fill(0);
  store.LEFT.Fill(0);
  stats.AAN.Fill(0);
  stats.BB.Fill(0);
  stats.RR.Fill(0);
  stats.SSEE.Fill(0);
}

}  // namespace etcross
