// The run's choices of the sun's terms: the declination of the
// standardized equation and the full clear-sky radiation, against
// published worked examples and hand calculations in double precision.
#include "physics/solar_forms.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics/weather_terms.h"
#include "physics/year_calendar.h"

namespace etcross {
namespace {

constexpr double kPi = 3.14159265358979;

TEST(SolarFormsTest, WorkedExamplesOfDailyRaAndRso) {
  // Extraterrestrial radiation at 20 degrees south on 3 September (day
  // 246): declination 0.120 rad, Ra 32.2 MJ/m2/day (32.194 by hand in
  // double). Rio de Janeiro, 22 deg 54 min south, on 15 May (day 135): Ra
  // 25.1 (25.111) and, at sea level, Rso = 0.75 Ra = 18.8 (18.833).
  struct Case {
    double lat;
    std::int32_t J;
    double declination, ra, ra_by_hand;
  } cases[] = {{-20.0, 246, 0.120, 32.2, 32.194},
               {-(22 + 54 / 60.0), 135, 0.329, 25.1, 25.111}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.J);
    EXPECT_NEAR(SolarDeclination(DeclinationForm::kAsce, c.J), c.declination,
                5e-4);
    YearCalendar cal;
    cal.solar.declination = DeclinationForm::kAsce;
    UpdateCalendarAndDaylight(2001, static_cast<float>(c.lat), cal);
    EXPECT_NEAR(cal.RA(c.J), c.ra, 0.05);
    // The methods' RA keeps pi as 3.14159: a few parts in a million.
    EXPECT_NEAR(cal.RA(c.J), c.ra_by_hand, 2e-3);
  }
  SiteHeader site;
  site.LAT = -(22 + 54 / 60.0);
  site.ELEV = 0;
  Observation day;
  day.DOY = 135;
  day.TMAX = 25.1;
  day.TMIN = 19.1;
  day.EDPT = 2.1;
  day.RS = 14.5;
  YearCalendar cal;
  cal.solar.declination = DeclinationForm::kAsce;
  UpdateCalendarAndDaylight(2001, site.LAT, cal);
  WeatherTerms w;
  ComputeTemperatureTerms(site, day, 1, w);
  ComputeRadiationBalance(site, day, cal, w);
  EXPECT_NEAR(w.RSO, 18.8, 0.05);
}

TEST(SolarFormsTest, TheTwoDeclinationsAgreeWithinTheirDifference) {
  // Both are fits of the same year: 0.0018 rad apart at most (by hand in
  // double over days 1 to 366), and the standardized one is zero where
  // 2 pi J / 365 is 1.39 or 1.39 + pi: days 80.7 and 263.3.
  for (std::int32_t J = 1; J <= 366; ++J) {
    ASSERT_NEAR(SolarDeclination(DeclinationForm::kAsce, J),
                SolarDeclination(DeclinationForm::kMethods, J), 0.0019)
        << J;
  }
  EXPECT_NEAR(SolarDeclination(DeclinationForm::kAsce, 81), 0, 0.0025);
  EXPECT_NEAR(SolarDeclination(DeclinationForm::kAsce, 263), 0, 0.0025);
}

TEST(SolarFormsTest, FullClearSkyByHand) {
  // Each by hand in double: sin24 = sin(0.85 + 0.3 phi sin(2 pi J / 365 -
  // 1.39) - 0.42 phi^2), W = 0.14 ea P + 2.1, KB = 0.98 exp(-0.00146 P /
  // sin24 - 0.075 (W / sin24)^0.4), KD by its two branches.
  struct Case {
    const char* name;
    double lat;
    std::int32_t J;
    double P, ea;
    double sin24, W, kb, kb_kd;
  } cases[] = {
      // 40.41 N, 1462 m (85.167 kPa), 2 July, ea 1.27 kPa.
      {"a high plain in July", 40.41, 183, 85.16669, 1.27, 0.750542, 17.242637,
       0.638502, 0.758641},
      // The equator at sea level near the equinox, a humid air.
      {"the equator", 0.0, 80, 101.3, 2.0, 0.751280, 30.464, 0.578760,
       0.720406},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Real32 sin24 = DailySunAngleSine(c.lat * kPi / 180, c.J);
    const Real32 W = PrecipitableWater(c.P, c.ea);
    EXPECT_NEAR(sin24, c.sin24, 2e-6);
    EXPECT_NEAR(W, c.W, 2e-5);
    EXPECT_NEAR(ClearSkyTransmissivity(c.P, W, sin24), c.kb_kd, 3e-6);
  }
  // A low sun through wet air: KB = 0.016339 below 0.15, so KD = 0.18 +
  // 0.82 KB = 0.193398 and the sum 0.209737.
  EXPECT_NEAR(ClearSkyTransmissivity(101.3, 0.14 * 3 * 101.3 + 2.1, 0.05),
              0.209737, 3e-6);
  // 80 N in December: the formula's sine is -0.378, held at 0.01 (almost
  // no beam: KB + KD = 0.18 and a little).
  const Real32 polar = DailySunAngleSine(80 * kPi / 180, 355);
  EXPECT_EQ(polar, Real32(0.01));
  EXPECT_NEAR(ClearSkyTransmissivity(101.3, 10, polar), 0.18, 1e-4);
}

TEST(SolarFormsTest, FullFormInTheRadiationBalance) {
  // A summer day at 42.55 N, 1195 m (87.949 kPa by the methods' pressure
  // equation), day 196, ea 1.2 kPa: RSO / RA = 0.754651 by hand, where
  // the elevation form gives 0.75 + 2e-5 * 1195 = 0.7739.
  SiteHeader site;
  site.LAT = 42.55;
  site.ELEV = 1195;
  site.ZH = site.ZM = 2;
  Observation day;
  day.DOY = 196;
  day.TMAX = 33;
  day.TMIN = 14;
  day.EDPT = 1.2;
  day.RS = 29;
  for (const ClearSkyForm form :
       {ClearSkyForm::kElevation, ClearSkyForm::kFull}) {
    YearCalendar cal;
    cal.solar.rso = form;
    UpdateCalendarAndDaylight(2001, site.LAT, cal);
    WeatherTerms w;
    ComputeTemperatureTerms(site, day, 1, w);
    ComputeRadiationBalance(site, day, cal, w);
    const double expected = form == ClearSkyForm::kFull ? 0.754651 : 0.7739;
    EXPECT_NEAR(w.RSO / cal.RA(196), expected, 5e-6);
    // The bounded ratio follows RSO.
    EXPECT_NEAR(w.RATIO, std::min(1.0, 29 / (expected * cal.RA(196))), 1e-6);
  }
  // Without a vapour pressure the full form has no value.
  day.EDPT = std::nan("");
  YearCalendar cal;
  cal.solar.rso = ClearSkyForm::kFull;
  UpdateCalendarAndDaylight(2001, site.LAT, cal);
  WeatherTerms w;
  ComputeTemperatureTerms(site, day, 1, w);
  ComputeRadiationBalance(site, day, cal, w);
  EXPECT_TRUE(std::isnan(w.RSO));
}

TEST(SolarFormsTest, WordsOfTheOptions) {
  ClearSkyForm rso = ClearSkyForm::kElevation;
  EXPECT_TRUE(ParseClearSkyWord("full", &rso));
  EXPECT_EQ(rso, ClearSkyForm::kFull);
  EXPECT_TRUE(ParseClearSkyWord("elevation", &rso));
  EXPECT_EQ(rso, ClearSkyForm::kElevation);
  EXPECT_FALSE(ParseClearSkyWord("Full", &rso));
  EXPECT_FALSE(ParseClearSkyWord("", &rso));
  DeclinationForm d = DeclinationForm::kMethods;
  EXPECT_TRUE(ParseDeclinationWord("asce", &d));
  EXPECT_EQ(d, DeclinationForm::kAsce);
  EXPECT_TRUE(ParseDeclinationWord("methods", &d));
  EXPECT_EQ(d, DeclinationForm::kMethods);
  EXPECT_FALSE(ParseDeclinationWord("spencer", &d));
}

}  // namespace
}  // namespace etcross
