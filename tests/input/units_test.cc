/*
 * Checks unit conversion by feeding tables of unit strings through the units code: a reading must
 * come out as the value worked by hand, its formula must read as expected, and a unit the measure
 * does not know must be refused with a message. The number test goes straight through ConvertToSI,
 * while the wording test parses the unit first and then asks for its text. Both cover the optional
 * decimal factor in front of a unit. The tests share no state, and each loop starts its outputs
 * afresh for every row.
 */
#include "input/units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace etcross {
namespace {

// Each unit's conversion against arithmetic done by hand.
TEST(UnitsTest, EachUnitToSI) {
  struct Case {
    const char* unit;
    Measure measure;
    double value;
    // The expected value in the measure's working unit, which is not always the strict SI one:
    // kPa, mm, degrees Celsius and per cent are kept, so a fraction of 0.93 must give 93.
    double si;
  };
  const Case cases[] = {
      {"degC", Measure::kTemperature, 21.5, 21.5},
      {"degF", Measure::kTemperature, 50, 10},             // 18 * 5/9
      {"degF", Measure::kTemperature, -40, -40},           // the crossing
      {"degF", Measure::kTemperature, 31.58, -0.2333333},  // -0.42 * 5/9
      {"K", Measure::kTemperature, 300, 26.85},
      {"MJ/m2/day", Measure::kRadiation, 12.5, 12.5},
      {"W/m2", Measure::kRadiation, 200, 17.28},      // 200 * 0.0864
      {"langley", Measure::kRadiation, 500, 20.934},  // 500 * 0.041868
      {"kWh/m2/day", Measure::kRadiation, 5, 18},     // 5 * 3.6
      {"m/s", Measure::kWindSpeed, 3.2, 3.2},
      {"km/h", Measure::kWindSpeed, 36, 10},
      {"mph", Measure::kWindSpeed, 10, 4.4704},
      {"km/day", Measure::kWindSpeed, 432, 5},             // 432000 / 86400
      {"miles/day", Measure::kWindSpeed, 100, 1.8626667},  // 160934.4/86400
      {"kPa", Measure::kVapourPressure, 1.5, 1.5},
      {"hPa", Measure::kVapourPressure, 15, 1.5},
      {"mbar", Measure::kVapourPressure, 9.9, 0.99},
      {"Pa", Measure::kVapourPressure, 1234, 1.234},
      {"mm", Measure::kRain, 2.5, 2.5},
      {"inch", Measure::kRain, 0.04, 1.016},
      {"%", Measure::kRelativeHumidity, 54, 54},
      {"fraction", Measure::kRelativeHumidity, 0.93, 93},
      {"J/cm2", Measure::kRadiation, 1500, 15},       // 1500 * 10^4 J/m2
      {"kJ/m2", Measure::kRadiation, 21340, 21.34},   // 21340 / 1000
      {"Wh/m2", Measure::kRadiation, 5000, 18},       // 5000 * 3600 J
      {"knots", Measure::kWindSpeed, 10, 5.1444444},  // 18520 m / 3600 s
      {"cm", Measure::kRain, 1.2, 12},
      // Decimal factors before the unit: the cell holds tenths, hundredths.
      {"0.1 degC", Measure::kTemperature, 215, 21.5},
      {"0.1 degC", Measure::kTemperature, -3, -0.3},
      {"0.1degF", Measure::kTemperature, 500, 10},  // 50 F
      {"0.1 m/s", Measure::kWindSpeed, 35, 3.5},
      {"0.1 mm", Measure::kRain, 12, 1.2},
      {"0.01 inch", Measure::kRain, 12, 3.048},  // 0.12 * 25.4
      {"10 J/cm2", Measure::kRadiation, 150, 15},
      {"0.5 km/h", Measure::kWindSpeed, 20, 2.7777778},  // 10 km/h
      {"0.1 hPa", Measure::kVapourPressure, 123, 1.23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    double si = 0;
    std::string error;
    // ASSERT rather than EXPECT, because after a refused unit the comparison below would judge the
    // initial 0. It ends the whole test, so the later rows are not run.
    ASSERT_TRUE(ConvertToSI(c.measure, c.value, c.unit, &si, &error)) << error;
    // Within a float's rounding of the value read or converted (the
    // constants are the floats nearest their decimals).
    EXPECT_NEAR(si, c.si,
                2.4e-7 * std::max({1.0, std::abs(c.value), std::abs(c.si)}));
  }
}

// The conversion as the intake table says it, from the table's constants.
TEST(UnitsTest, ConversionInWords) {
  struct Case {
    const char* unit;
    Measure measure;
    // Here x is the number in the cell. The factor must apply before the offset: 500 in "0.1 degF"
    // is 500 / 10 = 50, then (50 - 32) * 5 / 9 = 10.
    const char* text;
  };
  const Case cases[] = {
      {"degC", Measure::kTemperature, "as read"},
      {"0.1 degC", Measure::kTemperature, "x / 10"},
      {"degF", Measure::kTemperature, "(x - 32) * 5 / 9"},
      {"0.1 degF", Measure::kTemperature, "(x / 10 - 32) * 5 / 9"},
      {"J/cm2", Measure::kRadiation, "x / 100"},
      {"0.01 inch", Measure::kRain, "(x / 100) * 25.4"},
      {"fraction", Measure::kRelativeHumidity, "x * 100"},
  };
  for (const Case& c : cases) {
    ScaledUnit unit;
    std::string error;
    // ConversionText words the unit filled in here, so a failed parse has to stop the test first.
    ASSERT_TRUE(ParseScaledUnit(c.measure, c.unit, &unit, &error)) << error;
    EXPECT_EQ(ConversionText(unit), c.text) << c.unit;
  }
}

TEST(UnitsTest, AnUnknownUnitIsAClearError) {
  double si = 0;
  std::string error;
  EXPECT_FALSE(ConvertToSI(Measure::kWindSpeed, 3, "furlongs", &si, &error));
  EXPECT_NE(error.find("unknown unit 'furlongs' for a wind speed"),
            std::string::npos);
  EXPECT_NE(error.find("mph"), std::string::npos);  // the known ones listed
  // A unit of another measure is no unit of this one.
  EXPECT_FALSE(ConvertToSI(Measure::kRadiation, 3, "degF", &si, &error));
  // The error string is reused from the wind speed call, so this looks for the name of the second
  // call's measure.
  EXPECT_NE(error.find("a radiation"), std::string::npos);
}

}  // namespace
}  // namespace etcross
