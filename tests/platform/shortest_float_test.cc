// The fast shortest text of a float against the standard library's.
#include "platform/shortest_float.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace etcross {
namespace {

// Without a format argument, to_chars writes the fewest digits that read back as the same float.
// It adds no terminating null, so the string ends at the returned ptr.
std::string Library(float v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

std::string Fast(float v) {
  char buf[64];
  return std::string(buf, WriteShortestFloat(buf, v));
}

// Copying the bytes is the defined way to reinterpret them; reading through a cast pointer would
// break the aliasing rule.
float FromBits(std::uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

TEST(ShortestFloatTest, AgreesWithTheLibrary) {
  const float cases[] = {0.0F,
                         -0.0F,
                         1.0F,
                         0.5F,
                         0.001F,
                         1e-4F,
                         99999.0F,
                         1e5F,
                         100000.0F,
                         0.1F,
                         0.2F,
                         0.3F,
                         1.0F / 3,
                         -2.5F,
                         33.0F,
                         1e-7F,
                         3.4028235e38F,
                         std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
  // The texts are compared, not the values, so -0.0F must keep its sign although it equals 0.0F.
  for (const float v : cases) EXPECT_EQ(Fast(v), Library(v)) << v;
  EXPECT_EQ(Fast(std::nanf("")), Library(std::nanf("")));

  // Every float from 0.001 up to 0.00101, from 1 to 1.01, and near 1e5.
  for (const float lo : {0.001F, 1.0F, 99000.0F, 8.0F, 0.0625F}) {
    std::uint32_t bits;
    std::memcpy(&bits, &lo, sizeof bits);
    // Adding 1 to the bits of a positive float gives the next float up: from 1.0, steps of 2^-23
    // reach about 1.0119.
    for (std::uint32_t k = 0; k < 100000; ++k) {
      const float v = FromBits(bits + k);
      ASSERT_EQ(Fast(v), Library(v)) << v;
      ASSERT_EQ(Fast(-v), Library(-v)) << -v;
    }
  }
  // Decimals as weather data writes them: k / 10^j.
  for (int j = 0; j <= 4; ++j) {
    // The step of 7 lets k end in any digit, and the signs meet different magnitudes: k passes
    // from -3 to 4.
    for (int k = -200000; k <= 200000; k += 7) {
      const auto v = static_cast<float>(k / std::pow(10.0, j));
      ASSERT_EQ(Fast(v), Library(v)) << v;
    }
  }
  // Random magnitudes over the fast range, every decade alike.
  std::uniform_real_distribution<double> decade(-3.0, 5.0);
  std::mt19937 spread(7);
  for (int k = 0; k < 2000000; ++k) {
    // A uniform exponent gives each of the eight decades about 250,000 values.
    const auto v = static_cast<float>(std::pow(10.0, decade(spread)));
    ASSERT_EQ(Fast(v), Library(v)) << v;
    ASSERT_EQ(Fast(-v), Library(-v)) << -v;
  }
  // Random bit patterns over the whole range.
  std::mt19937 random(20261214);
  for (int k = 0; k < 3000000; ++k) {
    // About 1 pattern in 256 is an infinity or a NaN; comparing texts still works for NaN, which
    // never equals itself.
    const float v = FromBits(static_cast<std::uint32_t>(random()));
    ASSERT_EQ(Fast(v), Library(v)) << v;
  }
}

}  // namespace
}  // namespace etcross
