#include "methods/methods.h"

namespace etcross {

void ComputeHargreaves(const Observation& day, std::int32_t I,
                       const YearCalendar& cal, const WeatherTerms& w,
                       HargreavesTerms& h, DayResults& results) {
  Real32& HG = results.et[kETOHGRV];
  HG = 0.0023_f32 * cal.RA(day.DOY) * sqrt32(day.TMAX - day.TMIN) *
       (w.TAVG(I) + 17.8_f32);  // MJ/m2/day
  HG = HG / 2.45_f32;           // mm/day; a negative value stays

  // Calibrated variant in inch-pound units: langleys, 584 cal/g of water
  // evaporated, inches; km to miles.
  h.RSLV = 23.884_f32 * day.RS;
  h.RSSLV = h.RSLV / 584 / 2.54_f32;
  h.WSLV = w.WDKM / 1.609_f32;
  h.FSLV = 0.006_f32 + 2.5E-5_f32 * h.WSLV;
  if (h.WSLV <= 80) h.FSLV = 0.008_f32;
  if (h.WSLV >= 120) h.FSLV = 0.009_f32;
  Real32& SLV = results.et[kETOSLV];
  SLV = h.FSLV * w.TAV * h.RSSLV;  // inches/day
  SLV = SLV * 25.4_f32;            // mm/day
  if (SLV < 0) SLV = 0.0001_f32;
}

}  // namespace etcross
