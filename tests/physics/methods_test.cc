#include "physics/methods.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "comparison/day_results.h"
#include "outputs/negative_log.h"
#include "physics/method_table.h"

namespace etcross {
namespace {

// A day whose weather terms are set directly.
struct Fixture {
  SiteHeader site;
  Observation day;
  YearCalendar cal;
  WeatherTerms w;
  CropConstants crop;
  PenmanMonteithTerms pm;
  StandardizedTerms st;
  KimberlyTerms kim;
  HargreavesTerms hg;
  DayResults results;
  SampleStore store;
  std::string log_text;  // before the file that writes into it
  OutputFile negdata;
  NegativeLog log{negdata};

  Fixture() {
    SetCropConstants(crop);
    SetKimberlyConstants(kim);
    site.ZM = 2;
    site.ZH = 2;
    day.YEAR = 2001;
    day.M = 7;
    day.DAY = 6;
    day.DOY = 187;
    store.KNT = 1;
    store.IDY(7) = 1;
    negdata.AttachMemory(&log_text);
  }
  // Computes method m into results.
  void Compute(std::size_t m) {
    const MethodInputs in{site, day, 1, cal, w, crop};
    MethodTerms terms{pm, st, kim, hg};
    results.et[m] = kMethods[m].compute(in, terms);
  }
  // The day's value of a method, as computed.
  double Value(std::size_t method) const { return results.et[method]; }
  // The day's value of a method, as filed into the store.
  double Stored(std::size_t method) const {
    return store.ET[method](store.KNT, day.M);
  }
  std::string Log() {
    negdata.Flush();
    return log_text;
  }
};

TEST(CropConstantsTest, PublishedSurfaces) {
  CropConstants c;
  SetCropConstants(c);
  // Grass: LAI 24 * 0.12 = 2.88, surface resistance 200 / 2.88 = 69.4 s/m
  // (70 s/m in the reference definition). Alfalfa: LAI 5.5 + 1.5 ln 0.5 =
  // 4.4603, 44.8 s/m.
  EXPECT_NEAR(c.LAIGRS, 2.88, 1e-6);
  EXPECT_NEAR(c.RSGRS, 69.44, 0.01);
  EXPECT_NEAR(c.LAIALF, 4.4603, 1e-4);
  EXPECT_NEAR(c.RSALF, 44.84, 0.01);
  EXPECT_NEAR(c.DGRS, 0.0804, 1e-6);
  EXPECT_NEAR(c.ZOMALF, 0.0615, 1e-7);
}

TEST(AscePenmanMonteithTest, AerodynamicResistances) {
  // Grass with both heights at 2 m: ra = 208 / u2 in the published form;
  // by hand ln(1.9196 / 0.01476) ln(1.9196 / 0.001476) / 0.1681 = 207.7.
  // Alfalfa: ln(1.665 / 0.0615) ln(1.665 / 0.00615) / 0.1681 = 109.9.
  for (double uz : {1.0, 0.01}) {
    SCOPED_TRACE(uz);
    Fixture f;
    f.w.UZ = uz;
    f.w.DELTA = 0.2;
    f.w.PC = 0.06;
    f.w.XLTHT = 2.45;
    f.w.DENSITY = 1.0;
    f.w.VPD = 1.0;
    f.w.RN = 10;
    f.Compute(kETRASCE);
    f.Compute(kETOASCE);
    EXPECT_NEAR(f.pm.RAGRS * uz, 207.7, 0.2);
    EXPECT_NEAR(f.pm.RAALF * uz, 109.9, 0.2);
  }
}

TEST(AscePenmanMonteithTest, GrassMatchesTheStandardizedShortReference) {
  // With the grass resistances the resistance form and the standardized
  // short reference are the same equation up to its rounded constants:
  // the daily values agree within a few percent.
  Fixture f;
  f.w.DELTA = 0.122;
  f.w.PX = 100.1;
  f.w.PC = 0.001013 * 100.1 / (0.622 * 2.45);
  f.w.XLTHT = 2.45;
  f.w.TKV = 16.9 + 273.16;
  f.w.DENSITY = 3.486 * 100.1 / (16.9 + 273.16);
  f.w.TAVG(1) = 16.9;
  f.w.UZ = 2.078;
  f.w.VPD = 0.589;
  f.w.RN = 13.28;
  f.Compute(kETRASCE);
  f.Compute(kETOASCE);
  f.Compute(kETrs);
  f.Compute(kETos);
  EXPECT_NEAR(f.Value(kETOASCE) / f.Value(kETos), 1.0, 0.03);
  EXPECT_NEAR(f.Value(kETRASCE) / f.Value(kETrs), 1.0, 0.05);
}

TEST(AsceStandardizedTest, PublishedDailyExample) {
  // A published daily grass reference example (6 July, 50.8 N, 100 m):
  // slope 0.122, pressure 100.1 kPa, mean 16.9 C, u2 2.078 m/s, deficit
  // 0.589 kPa, Rn 13.28: ETo = 3.9 mm/day. By hand 3.879; the tall
  // reference with 1600 and 0.38: 1.1109 / 0.24119 = 4.606.
  Fixture f;
  f.w.DELTA = 0.122;
  f.w.PX = 100.1;
  f.w.TAVG(1) = 16.9;
  f.w.UZ = 2.078;
  f.w.VPD = 0.589;
  f.w.RN = 13.28;
  f.Compute(kETrs);
  f.Compute(kETos);
  EXPECT_NEAR(f.st.PC1, 0.0666, 1e-4);
  EXPECT_NEAR(f.Value(kETos), 3.879, 2e-3);
  EXPECT_NEAR(f.Value(kETrs), 4.606, 2e-3);
  const double ratio = f.Value(kETrs) / f.Value(kETos);
  EXPECT_GT(ratio, 1.15);
  EXPECT_LT(ratio, 1.4);
  EXPECT_EQ(f.Log(), "");
}

TEST(NegativeValueCheckTest, LogsInOrderAndReplaces) {
  // A cold humid night: negative deficit and net radiation make every
  // Penman-type value negative; they are logged in a fixed order and
  // replaced by 0.0001.
  Fixture f;
  f.day.M = 1;
  f.day.DAY = 5;
  f.day.DOY = 5;
  f.store.IDY(1) = 1;
  f.day.TMAX = -1;
  f.day.TMIN = -4;
  f.day.EDPT = 0.6;
  f.day.RS = 1.0;
  f.w.DELTA = 0.04;
  f.w.PX = 84.78;
  f.w.PC = 0.055;
  f.w.XLTHT = 2.51;
  f.w.DENSITY = 1.09;
  f.w.TAVG(1) = -2.5;
  f.w.TAV = 27.5;
  f.w.UZ = 3;
  f.w.VPD = -0.1;
  f.w.RN = 0.44;
  f.w.RSO = 7.66;
  f.w.RATIO = 0.3;
  f.Compute(kETRASCE);
  f.Compute(kETOASCE);
  f.Compute(kETrs);
  f.Compute(kETos);
  f.Compute(kETRKIM);
  FileDayResults(f.results, f.day, f.store, f.log);
  const std::string log = f.Log();
  std::istringstream lines(log);
  std::string line;
  const char* labels[] = {
      " ETRASCE   IS NEGATIVE  ", " ETOASCE   IS NEGATIVE  ",
      " ETrs      IS NEGATIVE  ", " ETos      IS NEGATIVE  ",
      " ETR Kim82 IS NEGATIVE  "};
  for (const char* label : labels) {
    ASSERT_TRUE(std::getline(lines, line)) << label;
    EXPECT_EQ(line.size(), 46u);
    EXPECT_EQ(line.substr(0, 24), label);
    EXPECT_EQ(line[25], '-') << line;  // a negative value, as computed
    EXPECT_EQ(line.substr(32), "  2001   1   5");
  }
  EXPECT_FALSE(std::getline(lines, line));
  for (const std::size_t m : {kETRASCE, kETOASCE, kETrs, kETos, kETRKIM}) {
    EXPECT_EQ(f.Stored(m), static_cast<double>(0.0001F));
  }
}

TEST(NegativeValueCheckTest, ZeroPassesNaNFailsAndTheFieldRules) {
  struct Case {
    const char* name;
    double value;
    const char* logged;  // the F8.4 field, or nullptr for no line
    double stored;
  };
  const Case cases[] = {
      {"zero passes", 0.0, nullptr, 0.0},
      {"positive passes", 1.5, nullptr, 1.5},
      {"rounds to zero: no minus", -0.00004, "  0.0000", 0.0001},
      {"negative", -1.18, " -1.1800", 0.0001},
      {"too negative for F8.4", -150.0, "********", 0.0001},
      {"not a number", std::nan(""), "     NaN", 0.0001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    Real32 value = c.value;
    CheckNegative(" ETrs      IS NEGATIVE  ", value, f.day, f.log);
    const std::string log = f.Log();
    if (c.logged == nullptr) {
      EXPECT_EQ(log, "");
    } else {
      EXPECT_EQ(log, std::string(" ETrs      IS NEGATIVE  ") + c.logged +
                         "  2001   7   6\n");
    }
    EXPECT_EQ(static_cast<double>(value),
              static_cast<double>(static_cast<float>(c.stored)));
  }
}

TEST(KimberlyTest, SeasonalCoefficients) {
  struct Case {
    std::int32_t doy;
    double aw, bw;
  } cases[] = {
      {173, 1.8, 0.605 + 0.345 * std::exp(-std::pow(70.0 / 80, 2))},
      {243, 0.4 + 1.4 * std::exp(-std::pow(70.0 / 58, 2)), 0.95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doy);
    Fixture f;
    f.day.DOY = c.doy;
    f.w.RSO = 30;
    f.Compute(kETRKIM);
    EXPECT_NEAR(f.kim.AW, c.aw, 1e-6);
    EXPECT_NEAR(f.kim.BW, c.bw, 1e-6);
  }
  // The seasonal albedo stays within 0.23..0.35 and is lowest in June.
  double low = 1, high = 0;
  std::int32_t low_day = 0;
  for (std::int32_t doy = 1; doy <= 366; ++doy) {
    Fixture f;
    f.day.DOY = doy;
    f.w.RSO = 30;
    f.Compute(kETRKIM);
    if (f.kim.ALBEDO1 < low) low_day = doy;
    low = std::min(low, static_cast<double>(f.kim.ALBEDO1));
    high = std::max(high, static_cast<double>(f.kim.ALBEDO1));
  }
  EXPECT_GE(low, 0.23 - 1e-7);
  EXPECT_LE(high, 0.35);
  EXPECT_NEAR(low_day, 174, 2);
}

TEST(KimberlyTest, CloudinessCoefficientsChosenByTheBoundedRatio) {
  struct Case {
    const char* name;
    double ratio;
    double ak, bk;
  } cases[] = {
      {"exactly the 32-bit 0.7", 0.7, 1.017, -0.06},
      {"just above", 0.70001, 1.126, -0.07},
      {"clear", 1.0, 1.126, -0.07},
      {"dull", 0.3, 1.017, -0.06},
      {"not a number", std::nan(""), 1.017, -0.06},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.w.RATIO = c.ratio;
    f.w.RSO = 30;
    f.Compute(kETRKIM);
    EXPECT_EQ(static_cast<double>(f.kim.AK),
              static_cast<double>(static_cast<float>(c.ak)));
    EXPECT_EQ(static_cast<double>(f.kim.BK),
              static_cast<double>(static_cast<float>(c.bk)));
  }
}

TEST(KimberlyTest, LongWaveUsesTheUnboundedRatio) {
  // RS twice RSO: RATIO is held at 1 but RB takes the full ratio 2:
  // RB = (1.126 * 2 - 0.07) RBO.
  Fixture f;
  f.day.RS = 20;
  f.w.RSO = 10;
  f.w.RATIO = 1.0;
  f.day.EDPT = 1.0;
  f.day.TMAX = 20;
  f.day.TMIN = 10;
  f.Compute(kETRKIM);
  EXPECT_NEAR(f.kim.RB, (1.126 * 2 - 0.07) * f.kim.RBO, 1e-5);
  // Month and day, not DOY: 30 * 7 + 6 - 207 = 9, XA1 = (0.0154 * 9)^2.
  EXPECT_NEAR(f.kim.XA1, std::pow(0.0154 * 9, 2), 1e-7);
}

TEST(HargreavesTest, ValuesAndReplacements) {
  struct Case {
    const char* name;
    double ra, tmax, tmin, tav, rs, wdkm;
    double hgrv;  // NaN: not checked
    double slv;
  };
  const double x = std::nan("");
  const Case cases[] = {
      // 0.0023 * 40 * sqrt(20) * 37.8 / 2.45 = 6.3479
      {"typical", 40, 30, 10, 68, 25, 100, 6.3479, x},
      {"no temperature range", 40, 20, 20, 68, 25, 100, 0.0, x},
      // Mean -20 C: (-20 + 17.8) < 0 gives a negative value that stays.
      {"very cold: negative, kept", 10, -15, -25, -4, 5, 100,
       0.0023 * 10 * std::sqrt(10.0) * -2.2 / 2.45, 0.0001},
      // TAV 0 or RS 0: zero stays zero.
      {"zero fahrenheit", 10, 0, -35.6, 0, 5, 100, x, 0.0},
      {"no sun", 10, 30, 10, 68, 0, 100, x, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.day.DOY = 100;
    f.cal.RA(100) = c.ra;
    f.day.TMAX = c.tmax;
    f.day.TMIN = c.tmin;
    f.w.TAVG(1) = (c.tmax + c.tmin) / 2;
    f.w.TAV = c.tav;
    f.day.RS = c.rs;
    f.w.WDKM = c.wdkm;
    f.Compute(kETOHGRV);
    f.Compute(kETOSLV);
    FileDayResults(f.results, f.day, f.store, f.log);
    if (!std::isnan(c.hgrv)) {
      EXPECT_NEAR(f.Stored(kETOHGRV), c.hgrv, 1e-4);
    }
    if (!std::isnan(c.slv)) {
      EXPECT_EQ(f.Stored(kETOSLV),
                static_cast<double>(static_cast<float>(c.slv)));
    }
  }
}

TEST(HargreavesTest, WindCoefficientJoints) {
  // The wind run (km/day) whose stored miles per day is exactly m.
  auto run_for = [](double m) {
    float km = static_cast<float>(m * 1.609);
    for (int k = 0; k < 32; ++k) km = std::nextafter(km, 0.0F);
    for (int k = 0; k < 64; ++k, km = std::nextafter(km, 1e9F)) {
      const Real32 miles = km / 1.609_f32;
      if (static_cast<double>(miles) == m) return static_cast<double>(km);
    }
    ADD_FAILURE() << "no wind run gives " << m << " miles";
    return 0.0;
  };
  struct Case {
    const char* name;
    double wdkm;
    double fslv;
  } cases[] = {
      {"calm", 0.0, 0.008},
      {"at 80 miles", run_for(80), 0.008},
      // 100 miles: 0.006 + 2.5E-5 * 100 = 0.0085
      {"between", run_for(100), 0.0085},
      {"at 120 miles", run_for(120), 0.009},
      {"beyond", 500.0, 0.009},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.day.DOY = 100;
    f.w.WDKM = c.wdkm;
    f.w.TAV = 70;
    f.day.RS = 20;
    f.Compute(kETOHGRV);
    f.Compute(kETOSLV);
    FileDayResults(f.results, f.day, f.store, f.log);
    // At and beyond the joints the constant itself, not the line.
    EXPECT_NEAR(f.hg.FSLV, c.fslv, 1e-9);
    if (c.fslv != 0.0085) {
      EXPECT_EQ(static_cast<double>(f.hg.FSLV),
                static_cast<double>(static_cast<float>(c.fslv)));
    }
    // RSSLV = 23.884 * 20 / 584 / 2.54 = 0.3220257 in/day; times 25.4.
    EXPECT_NEAR(f.Value(kETOSLV), c.fslv * 70 * 0.3220257 * 25.4, 1e-4);
  }
}

}  // namespace
}  // namespace etcross
