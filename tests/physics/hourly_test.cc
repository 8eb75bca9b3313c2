#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "physics/hourly_day.h"
#include "physics/hourly_standardized.h"

namespace etcross {
namespace {

// Fallon, Nevada (AgriMet FALN): wind at 3 m, standard meridian 120 W.
HourlySite Fallon() {
  HourlySite s;
  s.LAT = 39.4575;
  s.LONG = -118.77388;
  s.ELEV = 1208.5;
  s.ZM = 3;
  return s;
}

double SaturationAt(double T) {
  return 0.6108 * std::exp(17.27 * T / (T + 237.3));
}

// 2015-07-01 11:00 to 12:00 on the clock, daylight saving time: 10:30
// standard time at the midpoint, day 182. OB 91.80 F, TP 49.36 F, WS
// 3.33 mph, SI 61.16 langleys. The published figures: ETos 0.60635 and
// ETrs 0.71964 mm/h; RA 4.30824 MJ/m2/h. The ASCE equations evaluated in
// double by hand (Python) give RA 4.30636 for this period, and with it
// the published ETos and ETrs to their last digit; the published RA is
// 0.04 % above, within 0.002.
TEST(HourlyStandardizedTest, FallonJulyForenoon) {
  const HourlySite site = Fallon();
  const HourSun sun = ComputeHourSun(site, 120, 182, 10.5);
  EXPECT_NEAR(sun.RA, 4.30636, 2e-4);
  EXPECT_NEAR(sun.RA, 4.30824, 2e-3);
  EXPECT_NEAR(sun.BETA, 1.13616, 2e-4);
  HourWeather w;
  w.T = (91.80 - 32) / 1.8;
  w.EA = SaturationAt((49.36 - 32) / 1.8);
  w.RS = 61.16 * 0.041868;
  w.UZ = 3.33 * 0.44704;
  CloudinessCarry carry;
  HourTerms t;
  ComputeHour(site, sun, w, carry, t);
  EXPECT_NEAR(t.RSO, 3.33385, 2e-4);
  EXPECT_NEAR(t.FCD, 0.68690, 1e-4);
  EXPECT_NEAR(t.RN, 1.74094, 2e-4);
  EXPECT_NEAR(t.G, 0.174094, 2e-5);  // daytime, 0.1 RN
  EXPECT_NEAR(t.ETos, 0.60635, 5e-5);
  EXPECT_NEAR(t.ETrs, 0.71964, 5e-5);
  EXPECT_TRUE(carry.have);
  EXPECT_EQ(carry.FCD.value(), t.FCD.value());
}

// FAO-56's hourly example at N'Diaye, Senegal (16 13' N, 16 15' W,
// standard meridian 15 W, 8 m) on 1 October: 14:00 to 15:00 T 38 C,
// RH 52 %, Rs 2.450 MJ/m2/h: Ra 3.543, Rso 2.658, Rn 1.749; 02:00 to 03:00
// T 28 C, RH 90 %, Rs 0 with Rs/Rso taken as 0.8: Rn -0.100.
TEST(HourlyStandardizedTest, FaoExampleIntermediates) {
  HourlySite site;
  site.LAT = 16 + 13 / 60.0;
  site.LONG = -(16 + 15 / 60.0);
  site.ELEV = 8;
  site.ZM = 2;
  const HourSun sun = ComputeHourSun(site, 15, 274, 14.5);
  EXPECT_NEAR(sun.RA, 3.543, 5e-4);
  HourWeather day;
  day.T = 38;
  day.EA = 0.52 * SaturationAt(38);
  day.RS = 2.450;
  day.UZ = 3.3;
  CloudinessCarry carry;
  HourTerms t;
  ComputeHour(site, sun, day, carry, t);
  EXPECT_NEAR(t.RSO, 2.658, 5e-4);
  EXPECT_NEAR(t.RN, 1.749, 5e-4);

  HourWeather night;
  night.T = 28;
  night.EA = 0.90 * SaturationAt(28);
  night.RS = 0;
  night.UZ = 1.9;
  HourTerms n;
  n.RSO = 0;
  n.FCD = 1.35 * 0.8 - 0.35;
  ComputeHourReference(site, night, n);
  EXPECT_NEAR(n.RN, -0.100, 5e-4);
  // Night: G is half of RN under the short reference; the negative
  // radiation term is kept.
  EXPECT_NEAR(n.G, 0.5 * n.RN, 1e-6);
}

// The hours whose sun stands at least 0.3 rad up at Fallon on 1 and 2
// July 2015 (clock time, daylight saving) are 07:00 to 18:00; 19:00 has
// 0.153 rad and 06:00 0.161. An evening whose last such hour has no sun
// (Rs 0: the ratio held at 0.3, the fraction 0.055) carries 0.055
// through the dusk, the night and the dawn until the first hour of high
// sun; the record's first hours, before any, take 1.
TEST(HourlyStandardizedTest, LowSunRuleAcrossDuskAndDawn) {
  const HourlySite site = Fallon();
  CloudinessCarry carry;
  struct Hour {
    std::int32_t J, clock;
    double rs;
    double fcd;  // expected
  };
  const double kLow = 1.35 * 0.3 - 0.35;
  const std::vector<Hour> hours = {
      {182, 0, 0, 1},      {182, 4, 0, 1},      {182, 5, 0.05, 1},
      {182, 6, 0.2, 1},    {182, 7, 9, 1},      {182, 12, 0, kLow},
      {182, 17, 9, 1},     {182, 18, 0, kLow},  {182, 19, 0.5, kLow},
      {182, 20, 0, kLow},  {182, 23, 0, kLow},  {183, 0, 0, kLow},
      {183, 5, 0.5, kLow}, {183, 6, 0.6, kLow}, {183, 7, 9, 1},
      {183, 8, 0, kLow},
  };
  for (const Hour& h : hours) {
    SCOPED_TRACE(testing::Message() << "day " << h.J << " " << h.clock);
    const HourSun sun = ComputeHourSun(site, 120, h.J, h.clock - 1 + 0.5);
    const Real32 RSO = (0.75 + 2e-5 * 1208.5) * sun.RA;
    EXPECT_NEAR(CloudinessFraction(sun, h.rs, RSO, carry), h.fcd, 1e-6);
  }
  // An hour of high sun without its radiation has no fraction, and the
  // low-sun hours after it keep the last one known.
  const HourSun noon = ComputeHourSun(site, 120, 183, 11.5);
  EXPECT_TRUE(std::isnan(CloudinessFraction(noon, NAN, 3, carry).value()));
  const HourSun dusk = ComputeHourSun(site, 120, 183, 19.5);
  EXPECT_NEAR(CloudinessFraction(dusk, 0, 0, carry), kLow, 1e-6);
}

// Night hours: dew (a negative value) is kept, with the night's
// coefficients (a calm humid night: the radiation term dominates).
TEST(HourlyStandardizedTest, NightValuesKeptNegative) {
  const HourlySite site = Fallon();
  const HourSun sun = ComputeHourSun(site, 120, 182, 2.5);
  EXPECT_EQ(sun.RA.value(), 0.0F);
  HourWeather w;
  w.T = 10;
  w.EA = SaturationAt(9.9);
  w.RS = 0;
  w.UZ = 0.5;
  CloudinessCarry carry;
  HourTerms t;
  ComputeHour(site, sun, w, carry, t);
  EXPECT_EQ(t.FCD.value(), 1.0F);
  EXPECT_LT(t.RN, 0);
  EXPECT_LT(t.ETos, 0);
  EXPECT_LT(t.ETrs, 0);
  // By hand: RNL = 2.042e-10 (0.34 - 0.14 sqrt(ea)) 283.16^4.
  const double ea = SaturationAt(9.9);
  const double rnl =
      2.042e-10 * (0.34 - 0.14 * std::sqrt(ea)) * std::pow(283.16, 4);
  EXPECT_NEAR(t.RNL, rnl, 1e-5);
  EXPECT_NEAR(t.G, -0.5 * rnl, 1e-5);
}

// The sunrise hour's extraterrestrial radiation runs from sunrise to the
// period's end only; the sunset hour's from its start to sunset.
TEST(HourlyStandardizedTest, RadiationClippedAtSunriseAndSunset) {
  const HourlySite site = Fallon();
  // Hand values from the equations (Python): 05:00 and 20:00 on the clock.
  EXPECT_NEAR(ComputeHourSun(site, 120, 182, 4.5).RA, 0.06452, 1e-4);
  EXPECT_NEAR(ComputeHourSun(site, 120, 182, 19.5).RA, 0.05021, 1e-4);
  EXPECT_EQ(ComputeHourSun(site, 120, 182, 20.5).RA.value(), 0.0F);
  // The hours of the day sum to the day's extraterrestrial radiation,
  // 24/pi Gsc dr (ws sin phi sin d + cos phi cos d sin ws) (41.7 by hand).
  double sum = 0;
  for (int h = 0; h < 24; ++h)
    sum += ComputeHourSun(site, 120, 182, h + 0.5).RA;
  const double phi = 39.4575 * std::numbers::pi / 180;
  const double d = 0.409 * std::sin(2 * std::numbers::pi * 182 / 365 - 1.39);
  const double dr = 1 + 0.033 * std::cos(2 * std::numbers::pi * 182 / 365);
  const double ws = std::acos(-std::tan(phi) * std::tan(d));
  const double daily = 24 / std::numbers::pi * 4.92 * dr *
                       (ws * std::sin(phi) * std::sin(d) +
                        std::cos(phi) * std::cos(d) * std::sin(ws));
  EXPECT_NEAR(sum, daily, 2e-3);
}

HourWeather Weather(double T, double EA, double RS, double UZ) {
  HourWeather w;
  w.T = T;
  w.EA = EA;
  w.RS = RS;
  w.UZ = UZ;
  return w;
}

TEST(HourlyDayTest, CompleteDayAggregates) {
  HourlyDay day;
  day.Start(2015, 7, 1, 182, 24);
  double etos = 0;
  for (int h = 0; h < 24; ++h) {
    day.Add(Weather(10 + h, 1 + 0.01 * h, h < 12 ? 0 : 1, 2), h == 5 ? 3 : 0,
            0.1 * h - 0.5, 0.2);
    etos += 0.1 * h - 0.5;
  }
  ASSERT_TRUE(day.complete());
  const Observation o = day.DayObservation();
  EXPECT_EQ(o.YEAR, 2015);
  EXPECT_EQ(o.DOY, 182);
  EXPECT_NEAR(o.TMAX, 33, 1e-6);
  EXPECT_NEAR(o.TMIN, 10, 1e-6);
  EXPECT_NEAR(o.EDPT, 1.115, 1e-6);  // mean of 1.00 .. 1.23
  EXPECT_NEAR(o.RS, 12, 1e-6);
  EXPECT_NEAR(o.WD, 2, 1e-6);
  EXPECT_NEAR(o.RF, 3, 1e-6);
  EXPECT_FALSE(o.Missing(Quantity::kRS));
  EXPECT_TRUE(o.Missing(Quantity::kRHMAX));
  EXPECT_NEAR(day.ETos_sum(), etos, 1e-5);  // negative hours included
  EXPECT_NEAR(day.ETrs_sum(), 4.8, 1e-5);
}

// 23 hours on the day the clock goes forward make it whole; 24 on the
// day it goes back (25) do not, nor 23 of an ordinary day: the Penman
// quantities and the sums are then undefined, the temperatures kept.
TEST(HourlyDayTest, CompletenessFollowsTheClock) {
  struct Case {
    std::int32_t clock_hours, given;
    bool complete;
  };
  for (const Case c : {Case{23, 23, true}, Case{25, 24, false},
                       Case{25, 25, true}, Case{24, 23, false}}) {
    SCOPED_TRACE(testing::Message() << c.clock_hours << " " << c.given);
    HourlyDay day;
    day.Start(2015, 3, 8, 67, c.clock_hours);
    for (int h = 0; h < c.given; ++h) day.Add(Weather(h, 1, 1, 1), 0, 0.1, 0.2);
    EXPECT_EQ(day.complete(), c.complete);
    const Observation o = day.DayObservation();
    EXPECT_FALSE(o.Missing(Quantity::kTMAX));
    EXPECT_NEAR(o.TMAX, c.given - 1, 1e-6);
    for (const Quantity q :
         {Quantity::kEDPT, Quantity::kRS, Quantity::kWD, Quantity::kRF}) {
      EXPECT_EQ(o.Missing(q), !c.complete);
    }
    EXPECT_EQ(std::isnan(day.ETos_sum().value()), !c.complete);
    if (c.complete) {
      EXPECT_NEAR(o.RS, c.given, 1e-6);
      EXPECT_NEAR(day.ETos_sum(), 0.1 * c.given, 1e-5);
    }
  }
}

TEST(HourlyDayTest, MissingHourValueMakesTheDayValueMissing) {
  HourlyDay day;
  day.Start(2015, 7, 1, 182, 24);
  for (int h = 0; h < 24; ++h) {
    day.Add(Weather(h == 3 ? NAN : 20, 1, h == 9 ? NAN : 1, 2), 0,
            h == 9 ? NAN : 0.1, 0.1);
  }
  const Observation o = day.DayObservation();
  EXPECT_TRUE(o.Missing(Quantity::kTMAX));
  EXPECT_TRUE(o.Missing(Quantity::kTMIN));
  EXPECT_TRUE(o.Missing(Quantity::kRS));
  EXPECT_FALSE(o.Missing(Quantity::kWD));
  EXPECT_TRUE(std::isnan(day.ETos_sum().value()));
  EXPECT_NEAR(day.ETrs_sum(), 2.4, 1e-5);
}

}  // namespace
}  // namespace etcross
