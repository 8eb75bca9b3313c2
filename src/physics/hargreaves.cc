#include "physics/methods.h"

namespace etcross {

Real32 ComputeETOHGRV(const MethodInputs& in, MethodTerms&) {
  const Observation& day = in.day;
  Real32 HG = 0.0023_f32 * in.cal.RA(day.DOY) * sqrt32(day.TMAX - day.TMIN) *
              (in.w.TAVG(in.I) + 17.8_f32);  // MJ/m2/day
  HG = HG / 2.45_f32;                        // mm/day
  return HG;
}

Real32 ComputeETOSLV(const MethodInputs& in, MethodTerms& t) {
  // Calibrated variant in inch-pound units: langleys, 584 cal/g of water
  // evaporated, inches; km to miles.
  const WeatherTerms& w = in.w;
  HargreavesTerms& h = t.hg;
  h.RSLV = 23.884_f32 * in.day.RS;
  h.RSSLV = h.RSLV / 584 / 2.54_f32;
  h.WSLV = w.WDKM / 1.609_f32;
  h.FSLV = 0.006_f32 + 2.5E-5_f32 * h.WSLV;
  if (h.WSLV <= 80) h.FSLV = 0.008_f32;
  if (h.WSLV >= 120) h.FSLV = 0.009_f32;
  Real32 SLV = h.FSLV * w.TAV * h.RSSLV;  // inches/day
  SLV = SLV * 25.4_f32;                   // mm/day
  return SLV;
}

}  // namespace etcross
