#include "platform/shortest_float.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace etcross {
namespace {

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3,  1e4,  1e5, 1e6,
                             1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
constexpr std::uint64_t kPow10Int[] = {
    1,           10,           100,          1000,      10000,
    100000,      1000000,      10000000,     100000000, 1000000000,
    10000000000, 100000000000, 1000000000000};

// The number of decimal digits of v, 0 < v < 10^10: log10 from the bit
// width (1233 / 4096 is just above log10(2)), one less below its power.
int DecimalLength(std::uint32_t v) {
  const auto t = (static_cast<unsigned>(std::bit_width(v)) * 1233U) >> 12;
  return static_cast<int>(t) + 1 - (v < kPow10Int[t] ? 1 : 0);
}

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

}  // namespace

char* WriteShortestFloat(char* out, float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const std::uint32_t exponent = (bits >> 23) & 0xff;
  const double a = std::fabs(static_cast<double>(v));
  // Between 1e-3 and 1e5 the library writes fixed notation, and a power of
  // two (an uneven rounding interval) is left to it too.
  if (!(a >= 1e-3 && a < 1e5) || (bits & 0x7fffff) == 0) {
    return std::to_chars(out, out + 32, v).ptr;
  }
  // Half the spacing of floats at v: 2^(exponent - 151), as a double.
  const std::uint64_t half_bits =
      static_cast<std::uint64_t>(exponent - 151 + 1023) << 52;
  double half;
  std::memcpy(&half, &half_bits, sizeof half);
  // The fewest decimals d whose nearest d-decimal number reads back as v:
  // v * 10^d is exact in double (a 24-bit significand times 5^d, d <= 12,
  // fits 53 bits), so are its nearest integer, their difference and the
  // half spacing times 10^d. A decimal exactly halfway reads back as the
  // float with the even significand. If d decimals read back, so do d + 1:
  // the fewest are found by halving.
  const auto reads_back = [&](int d, double* nearest) {
    const double scaled = a * kPow10[d];
    const double n = (scaled + 0x1p52) - 0x1p52;
    const double miss = std::fabs(n - scaled);
    const double bound = half * kPow10[d];
    *nearest = n;
    return miss < bound || (miss == bound && (bits & 1) == 0);
  };
  // Nine significant digits always read back: the decimals they take.
  int hi = 0;
  if (a >= 1) {
    hi = a >= 1e4 ? 4 : a >= 1e3 ? 5 : a >= 1e2 ? 6 : a >= 1e1 ? 7 : 8;
  } else {
    hi = a >= 0.1 ? 9 : a >= 0.01 ? 10 : 11;
  }
  // Most computed values take eight or seven significant digits: those
  // are tried first, fewer then by halving.
  double found = 0;
  double nearest = 0;
  if (!reads_back(hi - 1, &nearest)) {
    if (!reads_back(hi, &found)) return std::to_chars(out, out + 32, v).ptr;
  } else if (!reads_back(hi - 2, &found)) {
    found = nearest;
    hi = hi - 1;
  } else {
    hi = hi - 2;
    int lo = 0;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (reads_back(mid, &nearest)) {
        hi = mid;
        found = nearest;
      } else {
        lo = mid + 1;
      }
    }
  }
  const int d = hi;
  // At most nine significant digits: below 10^9, a 32-bit integer.
  const auto digits = static_cast<std::uint32_t>(found);
  if (v < 0) *out++ = '-';
  const int int_length = std::max(DecimalLength(digits) - d, 1);
  const int total = int_length + d;  // digits written, with a leading zero
  if (total <= 8) {
    // The usual case: the last `total` of eight digits, their integer
    // part, then the point and the decimals moved one place on, each
    // piece one store of the word (out has room for 32).
    const std::uint64_t w = EightDigits(digits) >> (8 * (8 - total));
    std::memcpy(out, &w, 8);
    if (d == 0) return out + total;
    out[int_length] = '.';
    const std::uint64_t decimals = w >> (8 * int_length);
    std::memcpy(out + int_length + 1, &decimals, 8);
    return out + total + 1;
  }
  // Twelve digits of it, zero-padded (eleven decimals at most, and the
  // zero before the point); the integer part is what stands before the
  // last d of them, a zero at least, so there is no division by a power of
  // ten chosen at run time.
  char twelve[32] = {};
  const std::uint32_t top = digits / 100000000;
  std::memcpy(twelve, "000", 3);
  twelve[3] = static_cast<char>('0' + top);
  const std::uint64_t low = EightDigits(digits - top * 100000000);
  std::memcpy(twelve + 4, &low, 8);
  // Sixteen characters copied where fewer are wanted: what is not wanted
  // is written over or lies past the end returned, and out has room for
  // 32.
  std::memcpy(out, twelve + 12 - d - int_length, 16);
  out += int_length;
  if (d > 0) {
    *out++ = '.';
    std::memcpy(out, twelve + 12 - d, 16);
    out += d;
  }
  return out;
}

}  // namespace etcross
