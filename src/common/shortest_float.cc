#include "common/shortest_float.h"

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

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536"
    "37383940414243444546474849505152535455565758596061626364656667686970717273"
    "7475767778798081828384858687888990919293949596979899";

// The n lowest decimal digits of v, zero-padded, ending just before end.
void DigitsBefore(char* end, std::uint64_t v, int n) {
  for (; n >= 2; n -= 2) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (n == 1) end[-1] = static_cast<char>('0' + v % 10);
}

int DecimalLength(std::uint64_t v) {
  int n = 1;
  while (n < 20 && v >= kPow10Int[n]) ++n;
  return n;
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
  const auto digits = static_cast<std::uint64_t>(found);
  if (v < 0) *out++ = '-';
  const std::uint64_t int_part = digits / kPow10Int[d];
  const int int_length = DecimalLength(int_part);
  out += int_length;
  DigitsBefore(out, int_part, int_length);
  if (d > 0) {
    *out++ = '.';
    out += d;
    DigitsBefore(out, digits % kPow10Int[d], d);
  }
  return out;
}

}  // namespace etcross
