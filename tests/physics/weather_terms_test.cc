#include "physics/weather_terms.h"

#include <gtest/gtest.h>

namespace etcross {
namespace {

// A mid-latitude summer day at an irrigated site, 1195 m, wind at 2 m.
struct Fixture {
  SiteHeader site;
  Observation day;
  YearCalendar cal;
  WeatherTerms w;
  Fixture() {
    site.LAT = 42.55;
    site.ELEV = 1195;
    site.ZH = 2;
    site.ZM = 2;
    day.YEAR = 2001;
    day.M = 7;
    day.DAY = 15;
    day.DOY = 196;
    day.TMAX = 33.0;
    day.TMIN = 14.0;
    day.EDPT = 1.2;
    day.RS = 29.0;
    day.WD = 3.0;
    UpdateCalendarAndDaylight(day.YEAR, site.LAT, cal);
  }
  void Compute() {
    ComputeTemperatureTerms(site, day, 1, w);
    ComputeRadiationBalance(site, day, cal, w);
    ComputeWindTerms(site, day, w);
  }
};

TEST(WeatherTermsTest, TypicalDayByHand) {
  Fixture f;
  f.Compute();
  const WeatherTerms& w = f.w;
  // 32-bit storage keeps about 7 digits: the tolerances below are those of
  // the hand calculation, not of the program.
  EXPECT_NEAR(w.TAVG(1), 23.5, 1e-6);
  EXPECT_NEAR(w.TAV, 74.3, 1e-5);
  // 0.6108 exp(17.27 * 33 / 270.3) = 0.6108 * 8.2350
  EXPECT_NEAR(w.EMX, 5.0300, 5e-4);
  // 0.6108 exp(17.27 * 14 / 251.3) = 0.6108 * 2.61727
  EXPECT_NEAR(w.EMN, 1.5986, 5e-4);
  // 0.6108 exp(17.27 * 23.5 / 260.8) = 0.6108 * 4.74078
  EXPECT_NEAR(w.EAV, 2.8957, 5e-4);
  // 2504 * 4.74078 / 260.8^2
  EXPECT_NEAR(w.DELTA, 0.17453, 5e-5);
  EXPECT_NEAR(w.XLTHT, 2.501 - 0.002361 * 23.5, 1e-6);
  EXPECT_NEAR(w.TKV, 296.66, 1e-4);
  // 101.3 (285.2325 / 293)^5.26 = 101.3 * 0.868207
  EXPECT_NEAR(w.PX, 87.949, 2e-3);
  EXPECT_NEAR(w.DENSITY, 3.486 * 87.949 / 296.66, 1e-4);
  EXPECT_NEAR(w.PC, 0.001013 * 87.949 / (0.622 * 2.44552), 1e-6);
  // At ZM = 2 the profile factor 4.87 / ln(130.18) = 1.000224 still applies.
  EXPECT_NEAR(w.WD, 3.0 * 1.000224, 1e-5);
  EXPECT_EQ(static_cast<double>(f.day.WD), static_cast<double>(3.0F));
  EXPECT_NEAR(w.UZ, 3.000672, 1e-5);
  EXPECT_NEAR(w.WDKM, 86.4 * 3.000672, 1e-3);
  EXPECT_NEAR(w.VPD, (5.0300 + 1.5986) / 2 - 1.2, 5e-4);
  // Radiation: RSO = (0.75 + 0.0239) RA; RNS = 0.77 RS.
  EXPECT_NEAR(w.RSO, 0.7739 * f.cal.RA(196), 1e-4);
  EXPECT_NEAR(w.RATIO, 29.0 / w.RSO, 1e-6);
  EXPECT_NEAR(w.RNS, 22.33, 1e-5);
  EXPECT_NEAR(w.RN, w.RNS - w.RNL, 1e-5);
  EXPECT_EQ(static_cast<double>(w.G), 0.0);
  EXPECT_NEAR(w.RSKRS, std::sqrt(19.0) * f.cal.RA(196), 1e-3);
}

TEST(WeatherTermsTest, PublishedExamples) {
  // Atmospheric pressure at 1800 m: 81.8 kPa.
  {
    Fixture f;
    f.site.ELEV = 1800;
    f.Compute();
    EXPECT_NEAR(f.w.PX, 81.8, 0.05);
  }
  // Wind of 3.2 m/s measured at 10 m is 2.4 m/s at 2 m.
  {
    Fixture f;
    f.site.ZM = 10;
    f.day.WD = 3.2;
    f.Compute();
    EXPECT_NEAR(f.w.UZ, 2.4, 0.01);
  }
  // Net long-wave radiation with Tmax 25.1, Tmin 19.1, ea 2.1 kPa and
  // Rs/Rso = 14.5/18.8: 3.5 MJ/m2/day; net radiation 11.1 - 3.5 = 7.6.
  {
    Fixture f;
    f.site.ELEV = 0;
    f.day.TMAX = 25.1;
    f.day.TMIN = 19.1;
    f.day.EDPT = 2.1;
    f.day.RS = 14.5;
    f.cal.RA(f.day.DOY) = 18.8 / 0.75;
    f.Compute();
    EXPECT_NEAR(f.w.RSO, 18.8, 1e-4);
    EXPECT_NEAR(f.w.RNL, 3.5, 0.05);
    EXPECT_NEAR(f.w.RN, 7.6, 0.05);
  }
}

TEST(WeatherTermsTest, BoundsAndQuirks) {
  struct Case {
    const char* name;
    double tmax, tmin, edpt, rs, wd, elev;
    double ratio, uz, wdkm, vpd_minus_emx, px, rskrs;  // NaN: not checked
  };
  const double x = std::nan("");
  const Case cases[] = {
      // RS above RSO: RATIO 1.0.
      {"clear day", 30, 10, 1.0, 40, 2, 1195, 1.0, x, x, x, x, x},
      // No sun at all: RATIO 0.3, RNS 0.
      {"dark day", 30, 10, 1.0, 0, 2, 1195, 0.3, x, x, x, x, x},
      // Calm: WD and WDKM 0, UZ at its floor.
      {"calm day", 30, 10, 1.0, 20, 0, 1195, x, 0.01, 0.0, x, x, x},
      // TMAX = TMIN: VPD = EMX - EDPT, no temperature range.
      {"no temperature range", 20, 20, 1.0, 20, 2, 1195, x, x, x, -1.0, x, 0.0},
      // Sea level: PX = 101.3 exactly.
      {"sea level", 30, 10, 1.0, 20, 2, 0, x, x, x, x, 101.3, x},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.day.TMAX = c.tmax;
    f.day.TMIN = c.tmin;
    f.day.EDPT = c.edpt;
    f.day.RS = c.rs;
    f.day.WD = c.wd;
    f.site.ELEV = c.elev;
    f.Compute();
    if (!std::isnan(c.ratio)) {
      EXPECT_EQ(static_cast<double>(f.w.RATIO),
                static_cast<double>(static_cast<float>(c.ratio)));
    }
    if (!std::isnan(c.uz)) {
      EXPECT_EQ(static_cast<double>(f.w.UZ),
                static_cast<double>(static_cast<float>(c.uz)));
    }
    if (!std::isnan(c.wdkm)) {
      EXPECT_EQ(static_cast<double>(f.w.WDKM), c.wdkm);
    }
    if (!std::isnan(c.vpd_minus_emx)) {
      EXPECT_EQ(static_cast<double>(f.w.EMX), static_cast<double>(f.w.EMN));
      EXPECT_NEAR(f.w.VPD - f.w.EMX, c.vpd_minus_emx, 1e-6);
    }
    if (!std::isnan(c.px)) {
      EXPECT_EQ(static_cast<double>(f.w.PX),
                static_cast<double>(static_cast<float>(c.px)));
    }
    if (!std::isnan(c.rskrs)) {
      EXPECT_EQ(static_cast<double>(f.w.RSKRS), c.rskrs);
    }
  }
}

TEST(WeatherTermsTest, HumidDayGivesNegativeDeficitAndTheObservationStays) {
  Fixture f;
  f.site.ZM = 10;
  f.day.TMAX = 2;
  f.day.TMIN = -4;
  f.day.EDPT = 0.9;  // above the mean saturation pressure, about 0.6 kPa
  f.Compute();
  EXPECT_LT(f.w.VPD, 0.0);
  // 4.87 / ln(67.8 * 10 - 5.42) = 4.87 / 6.51112 = 0.747951 at 10 m; the
  // observation keeps the speed at ZM.
  EXPECT_NEAR(f.w.WD, 3.0 * 0.747951, 1e-5);
  EXPECT_EQ(static_cast<double>(f.day.WD), 3.0);
}

TEST(WeatherTermsTest, UndefinedArithmeticGivesNaNNotACrash) {
  Fixture f;
  f.day.TMAX = 5;
  f.day.TMIN = 10;    // below TMIN: square root of a negative range
  f.day.EDPT = -0.5;  // negative vapour pressure
  f.Compute();
  EXPECT_TRUE(std::isnan(f.w.RSKRS));
  EXPECT_TRUE(std::isnan(f.w.RNL));
  // TMAX = -237.3 divides by zero: the exponent is -infinity and the
  // saturation pressure its limit, 0.
  Fixture g;
  g.day.TMAX = -237.3;
  g.Compute();
  EXPECT_EQ(static_cast<double>(g.w.EMX), 0.0);
}

}  // namespace
}  // namespace etcross
