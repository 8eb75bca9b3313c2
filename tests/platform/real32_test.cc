#include "platform/real32.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>

namespace etcross {
namespace {

float NearestFloat(const char* decimal) {
  float f = 0;
  std::from_chars(decimal, decimal + std::strlen(decimal), f);
  return f;
}

TEST(Real32Test, LiteralIsTheNearestFloat) {
  EXPECT_EQ(0.0065_f32, NearestFloat("0.0065"));
  EXPECT_EQ(273.15_f32, NearestFloat("273.15"));
  EXPECT_EQ(4.903E-9_f32, NearestFloat("4.903E-9"));
  EXPECT_EQ(6.283185_f32, NearestFloat("6.283185"));
  EXPECT_EQ(0.0001_f32, NearestFloat("0.0001"));
}

TEST(Real32Test, StoreRoundsOnceFromDouble) {
  // 1 + 2^-30 is not a float; the sum is formed in double and rounded once.
  const Real32 one = 1.0;
  const Real32 tiny = 0x1p-30;
  const Real32 sum = one + tiny;
  EXPECT_EQ(static_cast<double>(sum), 1.0);
  // 16777217 is the first integer a float cannot hold: ties to even.
  const Real32 big = 16777217.0;
  EXPECT_EQ(static_cast<double>(big), 16777216.0);
}

TEST(Real32Test, FunctionsTakeAndGiveFloats) {
  // The argument is rounded to float before the function: 0.1 becomes
  // 0.100000001490116.
  EXPECT_EQ(exp32(0.1), static_cast<double>(std::exp(0.1F)));
  EXPECT_NE(exp32(0.1), std::exp(0.1));
  // 3^2 and 3^4 are exact.
  EXPECT_EQ(square32(3.0), 9.0);
  EXPECT_EQ(pow4_32(3.0), 81.0);
  // (1 + 2^-12)^4 = 1 + 2^-10 + 6*2^-24 + ...: the nearest float is
  // 1 + 2^-10 + 6*2^-24 (representable, ulp 2^-23 above 1 rounds 6*2^-24
  // = 3*2^-23 exactly).
  EXPECT_EQ(pow4_32(1.0 + 0x1p-12), 1.0 + 0x1p-10 + 3 * 0x1p-23);
}

}  // namespace
}  // namespace etcross
