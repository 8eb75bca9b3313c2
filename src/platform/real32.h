// 32-bit storage with double evaluation.
//
// Every real quantity of the program is stored as a 32-bit float. A formula
// is evaluated in double from the stored values and rounded once, when the
// result is assigned to a Real32. The elementary functions take an argument
// rounded to float and return the float result, held in a double.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace etcross {

// A float that reads as double. Assignment from double is the one place
// where a value is rounded to 32 bits.
class Real32 {
 public:
  constexpr Real32() = default;
  constexpr Real32(double v)
      : v_(static_cast<float>(v)) {}  // NOLINT: implicit by design
  constexpr operator double() const { return v_; }  // NOLINT
  constexpr float value() const { return v_; }

 private:
  float v_ = 0.0F;
};

// The float nearest to a decimal literal, as a double: 0.0065_f32.
// The compiler reads the decimal into an 80-bit long double first; for the
// short decimals of this program that never changes the nearest float.
constexpr double operator""_f32(long double v) { return static_cast<float>(v); }

// Elementary functions on floats: argument rounded to float, float result.
inline double exp32(double x) { return std::exp(static_cast<float>(x)); }
inline double log32(double x) { return std::log(static_cast<float>(x)); }
inline double sqrt32(double x) { return std::sqrt(static_cast<float>(x)); }
inline double sin32(double x) { return std::sin(static_cast<float>(x)); }
inline double cos32(double x) { return std::cos(static_cast<float>(x)); }
inline double atan32(double x) { return std::atan(static_cast<float>(x)); }
inline double tan32(double x) { return std::tan(static_cast<float>(x)); }
inline double asin32(double x) { return std::asin(static_cast<float>(x)); }
inline double acos32(double x) { return std::acos(static_cast<float>(x)); }
inline double pow32(double x, double y) {
  return std::pow(static_cast<float>(x), static_cast<float>(y));
}
// Integer powers: the float nearest the power of the float-rounded argument,
// formed in double.
inline double square32(double x) {
  const double f = static_cast<float>(x);
  return static_cast<float>(f * f);
}
inline double pow4_32(double x) {
  const double f = static_cast<float>(x);
  return static_cast<float>((f * f) * (f * f));
}

}  // namespace etcross
