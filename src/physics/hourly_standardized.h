// The ASCE-EWRI standardized reference ET for an hourly step: the sun's
// position and the extraterrestrial radiation of the hour, the cloudiness
// fraction with its low-sun rule, and ETos and ETrs in mm/h with their day
// and night coefficients.
#pragma once

#include <cstdint>

#include "platform/real32.h"

namespace etcross {

// The site as the hourly step sees it.
struct HourlySite {
  Real32 LAT;   // latitude, decimal degrees, north positive
  Real32 LONG;  // longitude, decimal degrees, east positive
  Real32 ELEV;  // elevation above sea level, m
  Real32 ZM;    // height of the wind measurement, m
};

// The sun in one period of an hour.
struct HourSun {
  Real32 DR;       // inverse relative distance Earth-Sun
  Real32 DELTA;    // solar declination, radians
  Real32 SC;       // seasonal correction of solar time, hours
  Real32 OMEGA;    // solar time angle at the period's midpoint, radians
  Real32 OMEGAS;   // sunset hour angle, radians
  Real32 OMEGA1;   // solar time angle at the period's start, clipped
  Real32 OMEGA2;   // the same at its end
  Real32 RA;       // extraterrestrial radiation, MJ/m2/h
  Real32 SINBETA;  // sine of the sun's angle above the horizon
  Real32 BETA;     // that angle at the midpoint, radians
};

// The sun of the hour whose midpoint is T_MID hours of standard clock time
// (10.5 for 10:00 to 11:00) on day of the year J of that standard date, at
// a site whose zone's standard meridian is LZ degrees west of Greenwich:
// solar time with the seasonal correction, the hour angles at the
// period's ends clipped at sunrise and sunset, RA from them.
HourSun ComputeHourSun(const HourlySite& site, Real32 LZ, std::int32_t J,
                       Real32 T_MID);

// The weather of one hour, in SI units.
struct HourWeather {
  Real32 T;   // mean air temperature of the hour, degrees C
  Real32 EA;  // actual vapour pressure, kPa
  Real32 RS;  // solar radiation in the hour, MJ/m2/h
  Real32 UZ;  // mean wind speed at ZM, m/s
};

// The cloudiness fraction carried from hour to hour: that of the last
// hour whose sun stood at least 0.3 rad above the horizon (and whose
// radiation was given), for the hours of low sun after it.
struct CloudinessCarry {
  bool have = false;  // no such hour yet: the fraction is 1
  Real32 FCD;
};

// The hour's terms and its two reference values.
struct HourTerms {
  Real32 RSO;    // clear-sky solar radiation, MJ/m2/h
  Real32 FCD;    // cloudiness fraction, 0.055 to 1
  Real32 RNL;    // net outgoing long-wave radiation, MJ/m2/h
  Real32 RN;     // net radiation, MJ/m2/h
  Real32 G;      // soil heat flux under the short reference, MJ/m2/h (the
                 // tall reference's is 0.4 times it, by day and by night)
  Real32 U2;     // wind speed at 2 m, m/s
  Real32 ES;     // saturation vapour pressure at T, kPa
  Real32 EA;     // actual vapour pressure, kPa
  Real32 SLOPE;  // slope of the saturation curve at T, kPa per degree C
  Real32 PX;     // atmospheric pressure, kPa
  Real32 GAMMA;  // psychrometric constant, kPa per degree C
  Real32 ETos;   // short reference, mm/h (negative values kept: dew)
  Real32 ETrs;   // tall reference, mm/h
};

// The cloudiness fraction of an hour: 1.35 RS/RSO - 0.35 with RS/RSO held
// to 0.3 to 1.0 when the sun's angle is at least 0.3 rad (the hour then
// becomes carry's), else carry's fraction. A missing RS leaves it NaN
// and carry as it was.
Real32 CloudinessFraction(const HourSun& sun, Real32 RS, Real32 RSO,
                          CloudinessCarry& carry);

// Everything after the cloudiness fraction: long-wave and net radiation,
// soil heat flux, 2 m wind, the vapour pressures and both references, day
// (RN > 0: ETos Cn 37 Cd 0.24 G 0.1 RN; ETrs Cn 66 Cd 0.25 G 0.04 RN) or
// night (ETos Cd 0.96 G 0.5 RN; ETrs Cd 1.7 G 0.2 RN). t.RSO and t.FCD
// must be set.
void ComputeHourReference(const HourlySite& site, const HourWeather& w,
                          HourTerms& t);

// The whole hour with clear-sky radiation (0.75 + 2e-5 ELEV) RA.
void ComputeHour(const HourlySite& site, const HourSun& sun,
                 const HourWeather& w, CloudinessCarry& carry, HourTerms& t);

}  // namespace etcross
