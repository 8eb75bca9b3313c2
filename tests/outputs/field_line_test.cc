#include "outputs/field_line.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace etcross {
namespace {

std::string F(double v, int w, int d) {
  FieldLine line;
  line.F(static_cast<float>(v), w, d);
  return std::string(line.view());
}

TEST(FieldLineTest, FixedEditRules) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double value;
    int w, d;
    const char* expected;
  } cases[] = {
      // float(0.0005) is 0.000500000024, just above the tie: rounds up.
      {"just above a tie", 0.0005, 6, 3, " 0.001"},
      // 0.125 and 0.375 are exact binary ties: to the even digit.
      {"exact tie down to even", 0.125, 5, 2, " 0.12"},
      {"exact tie up to even", 0.375, 5, 2, " 0.38"},
      {"exact tie at two", 2.5, 3, 0, " 2."},
      {"negative rounding to zero has no minus", -0.0004, 6, 3, " 0.000"},
      {"negative zero", -0.0, 6, 3, " 0.000"},
      {"negative kept", -0.5198, 8, 4, " -0.5198"},
      {"no room for the leading zero", 0.5, 4, 3, ".500"},
      {"negative without leading zero", -0.5, 5, 3, "-.500"},
      {"negative too wide", -0.5, 4, 3, "****"},
      {"100 overflows F6.3", 100.0, 6, 3, "******"},
      {"-10 overflows F6.3", -10.0, 6, 3, "******"},
      {"99.9995 rounds up to overflow", 99.9996, 6, 3, "******"},
      {"-9.999 fits", -9.999, 6, 3, "-9.999"},
      {"F8.4", 87.949, 7, 2, "  87.95"},
      {"float digits", 12345.678, 10, 3, " 12345.678"},
      {"large value, exact digits", 1e20, 24, 1, " 100000002004087734272.0"},
      {"NaN", std::nan(""), 6, 3, "   NaN"},
      {"NaN too narrow", std::nan(""), 2, 0, "**"},
      {"infinity", inf, 8, 2, "Infinity"},
      {"infinity short form", inf, 6, 2, "   Inf"},
      {"minus infinity", -inf, 10, 2, " -Infinity"},
      {"minus infinity short form", -inf, 7, 2, "   -Inf"},
      {"minus infinity too narrow", -inf, 3, 1, "***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(F(c.value, c.w, c.d), c.expected);
  }
}

// The characters of a finished line.
std::string Chars(const FieldCursor& line) { return std::string(line.view()); }

TEST(FieldLineTest, IntegerCharacterAndBlankFields) {
  struct Case {
    const char* name;
    std::string line;
    const char* expected;
  };
  Case cases[] = {
      {"right-aligned integer", Chars(FieldLine().I(7, 3)), "  7"},
      {"negative integer", Chars(FieldLine().I(-5, 3)), " -5"},
      {"integer too wide", Chars(FieldLine().I(1000, 3)), "***"},
      {"shorter character value is right-aligned",
       Chars(FieldLine().A("AB", 4)), "  AB"},
      {"longer character value keeps its start",
       Chars(FieldLine().A("ABCDEF", 3)), "ABC"},
      {"leading blanks kept, trailing blank run dropped",
       Chars(FieldLine().X(2).I(1, 2).X(5)), "   1"},
      {"literal keeps its own blanks", Chars(FieldLine().Text(" AND ")),
       " AND "},
      {"blanks between fields", Chars(FieldLine().I(1, 1).X(3).Text("x")),
       "1   x"},
      // Three decimals are stored with the blank after them: the next
      // field's first column must still be what it writes or a blank.
      {"text right after three decimals",
       Chars(FieldLine().F(0.5F, 6, 3).Text("x")), " 0.500x"},
      {"blank right after three decimals",
       Chars(FieldLine().F(-2.25F, 6, 3).X(1).F(7.125F, 6, 3)),
       "-2.250  7.125"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.line, c.expected);
  }
}

TEST(FieldLineTest, ThreeDecimalsInTheLastColumnsOfAFullLine) {
  // The spare blank after the last column takes the store's fourth byte
  // (the address sanitizer would see it land past the line otherwise).
  FieldLine line;
  line.X(static_cast<int>(FieldLine::kCapacity) - 6).F(1.5F, 6, 3);
  const std::string text(line.view());
  ASSERT_EQ(text.size(), FieldLine::kCapacity);
  EXPECT_EQ(text.substr(text.size() - 6), " 1.500");
  EXPECT_EQ(text.find_first_not_of(' '), FieldLine::kCapacity - 5);
}

TEST(FieldLineTest, EveryDigitPatternAgainstTheLibrary) {
  // Integers and values with three decimals over several decades, checked
  // against std::to_chars (exact, round half to even for ties).
  for (std::int64_t v = -12000; v <= 120000; v += 7) {
    const std::string i = std::string(FieldLine().I(v, 8).view());
    ASSERT_EQ(
        i, std::string(8 - std::to_string(v).size(), ' ') + std::to_string(v));
    const float f = static_cast<float>(v) / 997.0F;
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(f),
                             std::chars_format::fixed, 3);
    std::string text(buf, res.ptr);
    if (text == "-0.000") text = "0.000";
    ASSERT_EQ(F(f, 10, 3), std::string(10 - text.size(), ' ') + text) << f;
  }
}

// Every width and number of decimals the fast path takes, values on both
// sides of each width's limit: the digits are the library's exact
// conversion, laid out by the edit rules (no minus on an all-zero result,
// the zero before the point dropped when the field is one too narrow,
// asterisks when it does not fit, a point after the digits at d = 0).
TEST(FieldLineTest, EveryWidthAndDecimalsAgainstTheLibrary) {
  auto expected = [](double v, int w, int d) {
    // The sign in buf[0], the digits after it (appending, not inserting:
    // GCC's -O3 sees overlaps in insert(0, ...) that are not there).
    char buf[64];
    auto res = std::to_chars(buf + 1, buf + sizeof buf, std::fabs(v),
                             std::chars_format::fixed, d);
    const std::string_view digits(buf + 1,
                                  static_cast<std::size_t>(res.ptr - buf - 1));
    const bool all_zero =
        digits.find_first_not_of("0.") == std::string_view::npos;
    std::string text = v < 0 && !all_zero ? "-" : "";
    text.append(digits);
    if (d == 0) text += '.';
    const auto uw = static_cast<std::size_t>(w);
    if (text.size() > uw) {
      const std::size_t zero = text[0] == '-' ? 1 : 0;
      if (text.compare(zero, 2, "0.") == 0) text.erase(zero, 1);
    }
    if (text.size() > uw) return std::string(uw, '*');
    return std::string(uw - text.size(), ' ') + text;
  };
  std::uint32_t state = 99;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int d = 0; d <= 4; ++d) {
    for (int w = d + 1; w <= 14; ++w) {
      for (int k = 0; k < 4000; ++k) {
        // Magnitudes from 1e-6 to 1e9, so that many overflow the field.
        const double exponent = -6.0 + 15.0 * (next() % 100000) / 100000.0;
        float v = static_cast<float>(std::pow(10.0, exponent));
        if (next() % 2 == 0) v = -v;
        SCOPED_TRACE(testing::Message() << "F" << w << "." << d << " of " << v);
        ASSERT_EQ(F(v, w, d), expected(v, w, d));
      }
    }
  }
}

}  // namespace
}  // namespace etcross
