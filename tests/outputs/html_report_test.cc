// The page's number formats.
#include "outputs/html_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace etcross {
namespace {

TEST(AppendPixelTest, TenthsRoundedHalfAwayFromZero) {
  struct Case {
    double v;
    const char* expected;
  } cases[] = {
      {0, "0"},
      {420, "420"},
      {12.5, "12.5"},
      {12.34, "12.3"},
      // Halves exactly (x 10 is exact): away from zero.
      {0.25, "0.3"},
      {1.25, "1.3"},
      {2.75, "2.8"},
      {-0.25, "-0.3"},
      // Below half a tenth below zero is 0; from half on, -0.1.
      {-0.04, "0"},
      {-0.06, "-0.1"},
      {-12.34, "-12.3"},
      // Rounding up to a whole pixel drops the tenth.
      {3.96, "4"},
      {99999.96, "100000"},
      {1e17, "100000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    std::string out = "x=";
    AppendPixel(out, c.v);
    EXPECT_EQ(out, std::string("x=") + c.expected);
  }
}

TEST(AppendSignificantTest, FourSignificantDigitsWithoutExponent) {
  struct Case {
    double v;
    const char* expected;
  } cases[] = {
      {0, "0"},
      {1, "1.000"},
      {0.008348861, "0.008349"},
      {1.0234567, "1.023"},
      {-1.02351, "-1.024"},
      {12.345678, "12.35"},
      {1234.4, "1234"},
      {56789, "56789"},    // above four digits: whole, no exponent
      {0.99996, "1.000"},  // rounds up a decade: still four digits
      {9.99996, "10.00"},
      {-0.00001, "-0.00001000"},
      {0.0000, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    std::string out;
    AppendSignificant(out, c.v);
    EXPECT_EQ(out, c.expected);
  }
  std::string nan;
  AppendSignificant(nan, std::nan(""));
  EXPECT_EQ(nan, "");  // undefined: an empty cell
}

}  // namespace
}  // namespace etcross
