/*
 * Splits the day's radiation into short-wave gain and long-wave loss, using RA from the calendar
 * and leaving each term in w; the full clear-sky form reads w.PX, which must be set beforehand.
 */
#include "physics/weather_terms.h"

namespace etcross {

void ComputeRadiationBalance(const SiteHeader& site, const Observation& day,
                             const YearCalendar& cal, WeatherTerms& w) {
  const Real32 RA = cal.RA(day.DOY);
  w.ALBEDO = 0.23_f32;
  if (cal.solar.rso == ClearSkyForm::kFull) {
    const Real32 PHI = site.LAT * 3.14159265_f32 / 180;
    w.RSO = ClearSkyTransmissivity(w.PX, PrecipitableWater(w.PX, day.EDPT),
                                   DailySunAngleSine(PHI, day.DOY)) *
            RA;
  } else {
    w.RSO = (0.75_f32 + 2E-5_f32 * site.ELEV) * RA;
  }
  w.RATIO = day.RS / w.RSO;
  // These bounds keep the cloudiness factor below between 0.055 and 1; a NaN ratio passes through
  // both tests.
  if (w.RATIO > 1.0_f32) w.RATIO = 1.0_f32;
  if (w.RATIO < 0.3_f32) w.RATIO = 0.3_f32;
  // 4.901E-9 here, 4.903E-9 in the Kimberly term: the methods differ.
  w.RNL = (1.35_f32 * w.RATIO - 0.35_f32) *
          (0.5_f32 *
           (pow4_32(day.TMIN + 273.15_f32) + pow4_32(day.TMAX + 273.15_f32)) *
           4.901E-9_f32 * (0.34_f32 - 0.14_f32 * sqrt32(day.EDPT)));
  w.RNS = (1 - w.ALBEDO) * day.RS;
  w.RN = w.RNS - w.RNL;
  // No soil heat flux is counted over a day.
  w.G = 0;
  w.RSKRS = sqrt32(day.TMAX - day.TMIN) * RA;
}

}  // namespace etcross
