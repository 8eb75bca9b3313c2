/*
 * Turns an hour's clock time and weather into the sun's position, RA and the two reference values.
 * ComputeHour takes the finished HourSun, sets RSO, then FCD, then runs the reference step, which
 * reads FCD for its long-wave term. The caller keeps the CloudinessCarry between calls, so hours
 * must come in time order for a low-sun hour to inherit the right fraction.
 */
#include "physics/hourly_standardized.h"

#include <cmath>
#include <numbers>

namespace etcross {
namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

HourSun ComputeHourSun(const HourlySite& site, Real32 LZ, std::int32_t J,
                       Real32 T_MID) {
  HourSun s;
  const Real32 PHI = site.LAT * kPi / 180;
  s.DR = 1 + 0.033_f32 * cos32(2 * kPi * J / 365);
  s.DELTA = 0.409_f32 * sin32(2 * kPi * J / 365 - 1.39_f32);
  const Real32 B = 2 * kPi * (J - 81) / 364;
  s.SC =
      0.1645_f32 * sin32(2 * B) - 0.1255_f32 * cos32(B) - 0.025_f32 * sin32(B);
  // LM, the site's longitude in degrees west, as the equation counts it.
  const Real32 LM = -site.LONG;
  // Each degree the site lies east of the zone's meridian puts solar time 0.06667 h ahead: with LZ
  // 105, LM 104, SC 0 and T_MID 12, OMEGA is about 0.0175, not 0.
  s.OMEGA = kPi / 12 * ((T_MID + 0.06667_f32 * (LZ - LM) + s.SC) - 12);
  // An angle past midnight's is the same hour of the next or last day.
  if (s.OMEGA > kPi) s.OMEGA = s.OMEGA - 2 * kPi;
  if (s.OMEGA < -kPi) s.OMEGA = s.OMEGA + 2 * kPi;
  // Beyond the polar circles the sun neither sets (the product below -1)
  // nor rises (above 1) on some days.
  const Real32 X = -tan32(PHI) * tan32(s.DELTA);
  s.OMEGAS = X <= -1 ? kPi : X >= 1 ? 0 : acos32(X);
  s.OMEGA1 = s.OMEGA - kPi / 24;
  s.OMEGA2 = s.OMEGA + kPi / 24;
  // Only the sunlit part of the hour counts: with OMEGAS 1.5 and OMEGA 1.45 the ends become 1.319
  // and 1.5. A wholly dark hour gets two equal ends, hence no RA.
  if (s.OMEGA1 < -s.OMEGAS) s.OMEGA1 = -s.OMEGAS;
  if (s.OMEGA2 < -s.OMEGAS) s.OMEGA2 = -s.OMEGAS;
  if (s.OMEGA1 > s.OMEGAS) s.OMEGA1 = s.OMEGAS;
  if (s.OMEGA2 > s.OMEGAS) s.OMEGA2 = s.OMEGAS;
  if (s.OMEGA1 > s.OMEGA2) s.OMEGA1 = s.OMEGA2;
  // 4.92 MJ/m2/h is the solar constant.
  s.RA = 12 / kPi * 4.92_f32 * s.DR *
         ((s.OMEGA2 - s.OMEGA1) * sin32(PHI) * sin32(s.DELTA) +
          cos32(PHI) * cos32(s.DELTA) * (sin32(s.OMEGA2) - sin32(s.OMEGA1)));
  if (s.RA < 0) s.RA = 0;
  s.SINBETA = sin32(PHI) * sin32(s.DELTA) +
              cos32(PHI) * cos32(s.DELTA) * cos32(s.OMEGA);
  // Taken from the unclipped OMEGA, so it goes negative at night and the hour falls under the
  // low-sun rule.
  s.BETA = asin32(s.SINBETA);
  return s;
}

Real32 CloudinessFraction(const HourSun& sun, Real32 RS, Real32 RSO,
                          CloudinessCarry& carry) {
  if (sun.BETA >= 0.3_f32) {
    if (std::isnan(RS.value())) return NAN;
    Real32 RATIO = RS / RSO;
    if (RATIO > 1.0_f32) RATIO = 1.0_f32;
    if (RATIO < 0.3_f32) RATIO = 0.3_f32;
    // RS 1.5 against RSO 2.5 gives a ratio of 0.6 and a fraction of 0.46.
    carry.FCD = 1.35_f32 * RATIO - 0.35_f32;
    carry.have = true;
    return carry.FCD;
  }
  return carry.have ? carry.FCD : Real32(1);
}

void ComputeHourReference(const HourlySite& site, const HourWeather& w,
                          HourTerms& t) {
  t.EA = w.EA;
  const Real32 E = exp32(17.27_f32 * w.T / (w.T + 237.3_f32));
  t.ES = 0.6108_f32 * E;
  t.SLOPE = 2503 * E / square32(w.T + 237.3_f32);
  t.PX = 101.3_f32 * pow32((293 - 0.0065_f32 * site.ELEV) / 293, 5.26_f32);
  t.GAMMA = 0.000665_f32 * t.PX;
  // The logarithm is positive only for ZM above about 0.095 m; at 2 m the factor is practically 1.
  t.U2 = w.UZ * 4.87_f32 / log32(67.8_f32 * site.ZM - 5.42_f32);
  // 2.042E-10 MJ/K4/m2/h is the Stefan-Boltzmann constant; 273.16 here,
  // 273 in the aerodynamic term: the equation writes both.
  t.RNL = 2.042E-10_f32 * t.FCD * (0.34_f32 - 0.14_f32 * sqrt32(w.EA)) *
          pow4_32(w.T + 273.16_f32);
  t.RN = 0.77_f32 * w.RS - t.RNL;
  // The sign of RN decides, not the sun's height: a sunlit hour with RN at or below zero takes the
  // night coefficients.
  const bool day = t.RN > 0;
  t.G = (day ? 0.1_f32 : 0.5_f32) * t.RN;
  const Real32 G_RS = (day ? 0.04_f32 : 0.2_f32) * t.RN;
  const Real32 VPD = t.ES - w.EA;
  const Real32 CD_OS = day ? 0.24_f32 : 0.96_f32;
  const Real32 CD_RS = day ? 0.25_f32 : 1.7_f32;
  t.ETos = (0.408_f32 * t.SLOPE * (t.RN - t.G) +
            t.GAMMA * 37 / (w.T + 273) * t.U2 * VPD) /
           (t.SLOPE + t.GAMMA * (1 + CD_OS * t.U2));
  t.ETrs = (0.408_f32 * t.SLOPE * (t.RN - G_RS) +
            t.GAMMA * 66 / (w.T + 273) * t.U2 * VPD) /
           (t.SLOPE + t.GAMMA * (1 + CD_RS * t.U2));
}

void ComputeHour(const HourlySite& site, const HourSun& sun,
                 const HourWeather& w, CloudinessCarry& carry, HourTerms& t) {
  t.RSO = (0.75_f32 + 2E-5_f32 * site.ELEV) * sun.RA;
  t.FCD = CloudinessFraction(sun, w.RS, t.RSO, carry);
  ComputeHourReference(site, w, t);
}

}  // namespace etcross
