/*
 * Fills the temperature, pressure and wind members of one WeatherTerms from a site and a day's
 * observation, and says in words why a site's wind height or latitude is refused.
 * ComputeTemperatureTerms has to run before ComputeWindTerms for the same day, because the vapour
 * pressure deficit is taken from the EMX and EMN it leaves in w. Pressure and the wind logarithm
 * stay in w between days and are reused while the site's elevation and height match the stored
 * ones.
 */
#include "physics/weather_terms.h"

#include "input/humidity.h"
#include "platform/diagnostic.h"
#include "platform/join.h"

namespace etcross {

std::string CheckWindHeight(const SiteHeader& site) {
  const Real32 profile = 67.8_f32 * site.ZM - 5.42_f32;
  // Above 1 the logarithm that later divides the wind speed is positive: ZM = 0.1 gives 1.36 and
  // passes, 0.09 gives 0.682 and is refused, as is a NaN.
  if (profile > 1) return {};
  return Join({"ZM = ", ShortNumber(site.ZM),
               " m gives 67.8 * ZM - 5.42 at or below 1: the 2 m wind "
               "speed would be undefined"});
}

std::string CheckLatitude(const SiteHeader& site) {
  if (site.LAT >= -90 && site.LAT <= 90) return {};
  return Join({"LAT = ", ShortNumber(site.LAT),
               " is outside -90 to 90 degrees: the site line names no place "
               "on Earth"});
}

void ComputeTemperatureTerms(const SiteHeader& site, const Observation& day,
                             std::int32_t I, WeatherTerms& w) {
  w.TAVG(I) = (day.TMAX + day.TMIN) * 0.5_f32;
  const Real32 T = w.TAVG(I);
  w.TAV = T * 1.8_f32 + 32;
  w.EMX = SaturationVapourPressure(day.TMAX);
  w.EMN = SaturationVapourPressure(day.TMIN);
  // exp(17.27 T / (T + 237.3)), shared by EAV and DELTA.
  const double saturation = exp32(17.27_f32 * T / (T + 237.3_f32));
  w.EAV = 0.6108_f32 * saturation;
  // 2504, not 4098 * 0.6108: the method's own factor.
  w.DELTA = 2504 * saturation / square32(T + 237.3_f32);
  w.XLTHT = 2.501_f32 - 0.002361_f32 * T;
  // 273.16 here, 273.15 in the long-wave term: the method uses both.
  w.TKV = T + 273.16_f32;
  if (!w.have_px || !(w.px_elev == site.ELEV)) {
    w.PX = 101.3_f32 * pow32((293 - 0.0065_f32 * site.ELEV) / 293, 5.26_f32);
    w.px_elev = site.ELEV;
    w.have_px = true;
  }
  w.DENSITY = 3.486_f32 * w.PX / w.TKV;
  w.PC = 0.001013_f32 * w.PX / (0.622_f32 * w.XLTHT);
}

void ComputeWindTerms(const SiteHeader& site, const Observation& day,
                      WeatherTerms& w) {
  // Logarithmic profile from ZM to 2 m, applied at ZM = 2 m too.
  if (!w.have_wind_log || !(w.wind_log_zm == site.ZM)) {
    w.WIND_LOG = log32(67.8_f32 * site.ZM - 5.42_f32);
    w.wind_log_zm = site.ZM;
    w.have_wind_log = true;
  }
  w.WD = 4.87_f32 * day.WD / w.WIND_LOG;
  w.WDKM = 86.4_f32 * w.WD;
  w.UZ = w.WD;
  if (w.UZ < 0.01_f32) w.UZ = 0.01_f32;
  w.VPD = (w.EMX + w.EMN) * 0.5_f32 - day.EDPT;
}

}  // namespace etcross
