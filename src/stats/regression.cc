#include "stats/regression.h"

#include <cmath>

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
  const double nan = std::nan("");
  FitSummary f{nan, nan, nan, nan, nan, nan};
  if (n < 2) return f;
  double sx = 0, sy = 0;
  for (std::int32_t I = 1; I <= n; ++I) {
    sx += X(I, IM);
    sy += Y(I, IM);
  }
  f.mean_x = sx / n;
  f.mean_y = sy / n;
  // Sums about the means, and of the raw products for the origin fit.
  double sxx_c = 0, syy_c = 0, sxy_c = 0, sxx = 0, sxy = 0, sd = 0, sdd = 0;
  for (std::int32_t I = 1; I <= n; ++I) {
    const double x = X(I, IM);
    const double y = Y(I, IM);
    sxx_c += (x - f.mean_x) * (x - f.mean_x);
    syy_c += (y - f.mean_y) * (y - f.mean_y);
    sxy_c += (x - f.mean_x) * (y - f.mean_y);
    sxx += x * x;
    sxy += x * y;
    sd += y - x;
    sdd += (y - x) * (y - x);
  }
  f.bias = sd / n;
  f.rmse = std::sqrt(sdd / n);
  if (sxx_c > 0 && syy_c > 0) f.r = sxy_c / std::sqrt(sxx_c * syy_c);
  if (sxx > 0 && syy_c > 0) {
    const double b = sxy / sxx;
    double sse = 0;
    for (std::int32_t I = 1; I <= n; ++I) {
      const double e = Y(I, IM) - b * X(I, IM);
      sse += e * e;
    }
    f.r2 = 1 - sse / syy_c;
  }
  return f;
}

void ClearComparison(SampleStore& store, PairStatistics& stats) {
  store.IDY.Fill(0);
  stats.AAN.Fill(0);
  stats.BB.Fill(0);
  stats.RR.Fill(0);
  stats.SSEE.Fill(0);
}

}  // namespace etcross
