// The actual vapour pressure of a day from the humidity forms station
// files give: temperatures in degrees C, relative humidities in per cent,
// vapour pressures in kPa.
#pragma once

#include "platform/real32.h"

namespace etcross {

// The humidity forms of the ASCE standardized method, each giving the
// actual vapour pressure EA (kPa) from temperatures in degrees C and
// relative humidities in per cent.
// Saturation vapour pressure at T: 0.6108 exp(17.27 T / (T + 237.3)).
double SaturationVapourPressure(double T);
// From the dew point: the saturation vapour pressure at TDEW.
Real32 VapourPressureFromDewPoint(Real32 TDEW);
// From the day's extremes of relative humidity: RHMAX comes with TMIN,
// RHMIN with TMAX, and the two halves are averaged.
Real32 VapourPressureFromRhExtremes(Real32 TMAX, Real32 TMIN, Real32 RHMAX,
                                    Real32 RHMIN);
// From the mean relative humidity, on the mean of the saturation vapour
// pressures at TMAX and TMIN.
Real32 VapourPressureFromRhMean(Real32 TMAX, Real32 TMIN, Real32 RHMEAN);

}  // namespace etcross
