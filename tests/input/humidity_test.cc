#include "input/humidity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace etcross {
namespace {

// FAO-56's Table 2.3 of the saturation vapour pressure (the equation the
// ASCE standardized method uses) and its Example 5 of the actual vapour
// pressure from relative humidity: Tmin 18 C, Tmax 25 C, RHmax 82 %,
// RHmin 54 %: ea = (2.064 * 0.82 + 3.168 * 0.54) / 2 = 1.702 kPa; from
// RHmean 68 %: 0.68 * (3.168 + 2.064) / 2 = 1.779 kPa.
TEST(HumidityTest, FormsOfTheStandardizedMethod) {
  struct Case {
    const char* name;
    double value;
    double expected;
  };
  const Case saturation[] = {
      {"10 C", 10, 1.228}, {"18 C", 18, 2.064}, {"20 C", 20, 2.338},
      {"25 C", 25, 3.168}, {"-5 C", -5, 0.421},
  };
  for (const Case& c : saturation) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(SaturationVapourPressure(c.value), c.expected, 0.0006);
    EXPECT_NEAR(VapourPressureFromDewPoint(c.value), c.expected, 0.0006);
  }
  EXPECT_NEAR(VapourPressureFromRhExtremes(25, 18, 82, 54), 1.702, 0.001);
  EXPECT_NEAR(VapourPressureFromRhMean(25, 18, 68), 1.779, 0.001);
  // A missing input stays missing.
  EXPECT_TRUE(std::isnan(
      static_cast<double>(VapourPressureFromRhExtremes(25, NAN, 82, 54))));
}

}  // namespace
}  // namespace etcross
