// The day's weather terms shared by the methods: temperature, humidity,
// pressure, wind and radiation quantities.
#pragma once

#include <cstdint>
#include <string>

#include "input/observation.h"
#include "input/weather_input.h"
#include "physics/year_calendar.h"
#include "platform/real32.h"
#include "platform/slots.h"
#include "platform/tables.h"

namespace etcross {

struct WeatherTerms {
  // Mean air temperature of day I of the comparison, degrees C. Only the
  // current day's entry is ever read. Room for every slot of the store's
  // twelve months (the run sizes both for its record); a longer
  // comparison grows it.
  GrowingTable<Real32, -2> TAVG{12 * kSlotsPerYear};
  Real32 TAV;      // mean air temperature, degrees F
  Real32 EMX;      // saturation vapour pressure at TMAX, kPa
  Real32 EMN;      // saturation vapour pressure at TMIN, kPa
  Real32 EAV;      // saturation vapour pressure at the mean temperature, kPa
  Real32 DELTA;    // slope of the saturation curve, kPa per degree C
  Real32 XLTHT;    // latent heat of vaporisation, MJ/kg
  Real32 TKV;      // mean air temperature, K (with 273.16)
  Real32 PX;       // mean atmospheric pressure, kPa
  Real32 DENSITY;  // air density, kg/m3
  Real32 PC;       // psychrometric constant, kPa per degree C
  Real32 WD;       // wind speed at 2 m, m/s
  Real32 WDKM;     // 2 m wind run, km/day
  Real32 UZ;       // 2 m wind speed, at least 0.01 m/s
  Real32 VPD;      // vapour pressure deficit, kPa
  Real32 ALBEDO;   // albedo of the reference surface
  Real32 RSO;      // clear-sky solar radiation, MJ/m2/day
  Real32 RATIO;    // RS / RSO, held to 0.3..1.0
  Real32 RNL;      // net outgoing long-wave radiation, MJ/m2/day
  Real32 RNS;      // net short-wave radiation, MJ/m2/day
  Real32 RN;       // net radiation, MJ/m2/day
  Real32 G;        // soil heat flux, MJ/m2/day; 0 for a daily step
  Real32 RSKRS;    // solar radiation from the temperature range, for SOLAR

  // PX and the wind profile's logarithm depend on the site alone: they are
  // computed again only when ELEV or ZM changes.
  bool have_px = false;
  Real32 px_elev;  // the ELEV that PX belongs to
  bool have_wind_log = false;
  Real32 wind_log_zm;  // the ZM that WIND_LOG belongs to
  Real32 WIND_LOG;     // log(67.8 ZM - 5.42), the 2 m profile's divisor
};

// Mean temperature, vapour pressures, slope, latent heat, pressure, density
// and psychrometric constant of day I.
void ComputeTemperatureTerms(const SiteHeader& site, const Observation& day,
                             std::int32_t I, WeatherTerms& w);

// Why the wind height leaves the 2 m adjustment undefined (67.8 * ZM - 5.42
// at or below 1), or an empty string when it does not.
std::string CheckWindHeight(const SiteHeader& site);
// Why the latitude names no place on Earth (outside -90 to 90 degrees), or
// an empty string when it names one.
std::string CheckLatitude(const SiteHeader& site);

// The 2 m wind speed WD from the speed at ZM, then WDKM, UZ and VPD.
void ComputeWindTerms(const SiteHeader& site, const Observation& day,
                      WeatherTerms& w);

// Clear-sky radiation, the bounded radiation ratio, long-wave, short-wave
// and net radiation, soil heat flux and the temperature-range estimate.
void ComputeRadiationBalance(const SiteHeader& site, const Observation& day,
                             const YearCalendar& cal, WeatherTerms& w);

}  // namespace etcross
