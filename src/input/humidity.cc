/*
 * Turns each humidity form into a vapour pressure through one shared saturation curve; the
 * functions keep no state and check no ranges.
 */
#include "input/humidity.h"

namespace etcross {

double SaturationVapourPressure(double T) {
  return 0.6108_f32 * exp32(17.27_f32 * T / (T + 237.3_f32));
}

Real32 VapourPressureFromDewPoint(Real32 TDEW) {
  return SaturationVapourPressure(TDEW);
}

// RHMAX 80 with RHMIN 40 weighs the saturation at TMIN by 0.8 and at TMAX by 0.4, then halves the
// sum.
Real32 VapourPressureFromRhExtremes(Real32 TMAX, Real32 TMIN, Real32 RHMAX,
                                    Real32 RHMIN) {
  return (SaturationVapourPressure(TMIN) * RHMAX / 100 +
          SaturationVapourPressure(TMAX) * RHMIN / 100) /
         2;
}

Real32 VapourPressureFromRhMean(Real32 TMAX, Real32 TMIN, Real32 RHMEAN) {
  return RHMEAN / 100 *
         (SaturationVapourPressure(TMAX) + SaturationVapourPressure(TMIN)) / 2;
}

}  // namespace etcross
