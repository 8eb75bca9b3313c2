#include "common/shortest_float.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace etcross {
namespace {

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4,  1e5,  1e6,
                             1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
constexpr std::uint64_t kPow10Int[] = {1,
                                       10,
                                       100,
                                       1000,
                                       10000,
                                       100000,
                                       1000000,
                                       10000000,
                                       100000000,
                                       1000000000,
                                       10000000000,
                                       100000000000,
                                       1000000000000};

// The eight decimal digits of v < 10^8, zero-padded, as the bytes of a
// word: both halves of four digits, then their pairs, then single digits,
// each step one multiplication for every lane of the word (no lane's
// product reaches the next), the most significant digit in the lowest
// byte, first in memory.
std::uint64_t EightDigits(std::uint32_t v) {
  std::uint64_t w = (v / 10000) | (static_cast<std::uint64_t>(v % 10000) << 32);
  std::uint64_t q = ((w * 10486) >> 20) & 0x0000007F0000007FULL;  // / 100
  w = q | ((w - q * 100) << 16);
  q = ((w * 103) >> 10) & 0x000F000F000F000FULL;  // / 10
  w = q | ((w - q * 10) << 8);
  return w | 0x3030303030303030ULL;
}

// The decimals of the coarsest place value below the spacing of floats
// 2^e: floor(e * log10(2)) negated, for the exponents of the fast range.
constexpr int DecimalsBelowSpacing(int e) { return -((e * 1233) >> 12); }

constexpr bool DecimalsRightFor(int e) {
  // 10^(D - 1) < 2^-e <= 10^D, in integers.
  const int decimals = DecimalsBelowSpacing(e);
  const std::uint64_t two = std::uint64_t{1} << -e;
  return kPow10Int[decimals - 1] < two && two <= kPow10Int[decimals];
}

constexpr bool DecimalsRightForAll() {
  for (int e = -33; e <= -7; ++e) {
    if (!DecimalsRightFor(e)) return false;
  }
  return true;
}
static_assert(DecimalsRightForAll());

}  // namespace

char* WriteShortestFloat(char* out, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const std::uint32_t exponent = (bits >> 23) & 0xff;
  if ((bits << 1) == 0) {  // a zero: days without rain
    if (bits != 0) *out++ = '-';
    *out = '0';
    return out + 1;
  }
  const double a = std::fabs(static_cast<double>(v));
  // Between 1e-3 and 1e5 the library writes fixed notation, and a power of
  // two (an uneven rounding interval) is left to it too.
  if (!(a >= 1e-3 && a < 1e5) || (bits & 0x7fffff) == 0) {
    return std::to_chars(out, out + 32, v).ptr;
  }
  // v is a 24-bit integer times 2^e, e from -33 to -7 here, and reads back
  // from any decimal within half that spacing of it (at exactly half, if
  // its significand is even). Half the spacing, as a double:
  const int e = static_cast<int>(exponent) - 150;
  const std::uint64_t half_bits = static_cast<std::uint64_t>(e - 1 + 1023)
                                  << 52;
  double half;
  std::memcpy(&half, &half_bits, sizeof half);
  // With D decimals the spacing is 1 to 10 units of the last place, so the
  // number of D decimals nearest v reads back (ties to the even one, as
  // the library breaks them); with D - 1 decimals it is under one unit, so
  // at most one number of D - 1 decimals reads back, the nearest, and if
  // none does no shorter one can. That nearest, when it reads back, is the
  // shortest text once its trailing zeros are dropped. v * 10^d, its
  // nearest integer, their difference and the half spacing times 10^d are
  // exact in double: a 24-bit significand times 5^d, d <= 10, fits 53 bits.
  int d = DecimalsBelowSpacing(e) - 1;
  const double coarse = a * kPow10[d];
  double nearest = (coarse + 0x1p52) - 0x1p52;
  const double miss = std::fabs(nearest - coarse);
  const double bound = half * kPow10[d];
  if (!(miss < bound || (miss == bound && (bits & 1) == 0))) {
    ++d;
    const double fine = a * kPow10[d];
    nearest = (fine + 0x1p52) - 0x1p52;
  }
  // At most nine significant digits (v * 10^D is under 2^24 * 10): the
  // ninth on its own, the other eight in a word, the most significant
  // first in memory, so the word's low bytes are its leading zeros and
  // its high bytes its trailing ones.
  const auto digits = static_cast<std::uint32_t>(nearest);
  const std::uint32_t top = digits >= 100000000 ? 1 : 0;
  const std::uint64_t word = EightDigits(digits - top * 100000000);
  const std::uint64_t values = word ^ 0x3030303030303030ULL;
  const int length = top != 0 ? 9 : 8 - std::countr_zero(values) / 8;
  // Trailing zeros are left off the text, those of the integer part
  // apart: only the coarser nearest can have any (a finer one ending in
  // zero would be the coarser one, which did not read back).
  const int dropped = std::min(std::countl_zero(values) / 8, d);
  if (v < 0) *out++ = '-';
  const int int_length = std::max(length - d, 1);
  // Where the text ends: the decimals kept, and the point if any is.
  const int kept = d - dropped;
  char* const end = out + int_length + (kept > 0 ? kept + 1 : 0);
  const int total = int_length + d;  // digits written, with a leading zero
  if (total <= 8) {
    // The usual case: the last `total` of the eight digits, their integer
    // part, then the point and the decimals moved one place on, each
    // piece one store of the word (out has room for 32); dropped zeros
    // lie past the end.
    const std::uint64_t w = word >> (8 * (8 - total));
    std::memcpy(out, &w, 8);
    out[int_length] = '.';
    const std::uint64_t decimals = w >> (8 * int_length);
    std::memcpy(out + int_length + 1, &decimals, 8);
    return end;
  }
  // Twelve digits of it, zero-padded (ten decimals at most, and the zero
  // before the point); the integer part is what stands before the last d
  // of them, a zero at least, so there is no division by a power of ten
  // chosen at run time.
  char twelve[32] = {};
  std::memcpy(twelve, "000", 3);
  twelve[3] = static_cast<char>('0' + top);
  std::memcpy(twelve + 4, &word, 8);
  // Sixteen characters copied where fewer are wanted: what is not wanted
  // is written over or lies past the end returned, and out has room for
  // 32.
  std::memcpy(out, twelve + 12 - d - int_length, 16);
  out[int_length] = '.';
  std::memcpy(out + int_length + 1, twelve + 12 - d, 16);
  return end;
}

}  // namespace etcross
