#include "reports/field_line.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>

namespace etcross {
namespace {

void Stars(char* out, int w) { std::memset(out, '*', static_cast<std::size_t>(w)); }

// Right-aligns text of length n in out[0..w), or fills with asterisks.
void RightAlign(const char* text, int n, int w, char* out) {
  if (n > w) {
    Stars(out, w);
    return;
  }
  std::memset(out, ' ', static_cast<std::size_t>(w - n));
  std::memcpy(out + (w - n), text, static_cast<std::size_t>(n));
}

void FormatNonFinite(double value, int w, char* out) {
  if (std::isnan(value)) {
    RightAlign("NaN", 3, w, out);
  } else if (value > 0) {
    if (w >= 8) {
      RightAlign("Infinity", 8, w, out);
    } else {
      RightAlign("Inf", 3, w, out);
    }
  } else {
    if (w >= 9) {
      RightAlign("-Infinity", 9, w, out);
    } else {
      RightAlign("-Inf", 4, w, out);
    }
  }
}

constexpr double kPow10[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};

}  // namespace

void FormatFixed(double value, int w, int d, char* out) {
  assert(w > 0 && d >= 0 && d < w);
  if (!std::isfinite(value)) {
    FormatNonFinite(value, w, out);
    return;
  }
  char digits[400];
  int ndigits = 0;  // digits of the magnitude, at least d + 1
  bool negative = false;
  if (d <= 4 && std::fabs(value) < 1e15) {
    // A float times 10^d (d <= 4) is exact in double, so rounding it to an
    // integer, ties to even, gives the correctly rounded decimal digits.
    const double scaled = std::nearbyint(value * kPow10[d]);
    negative = scaled < 0;
    auto mag = static_cast<std::uint64_t>(std::fabs(scaled));
    char rev[32];
    int n = 0;
    do {
      rev[n++] = static_cast<char>('0' + mag % 10);
      mag /= 10;
    } while (mag != 0);
    while (n < d + 1) rev[n++] = '0';
    for (int k = 0; k < n; ++k) digits[k] = rev[n - 1 - k];
    ndigits = n;
  } else {
    // Very large magnitudes or many decimals: exact conversion.
    char tmp[400];
    auto res = std::to_chars(tmp, tmp + sizeof tmp, std::fabs(value),
                             std::chars_format::fixed, d);
    assert(res.ec == std::errc());
    negative = value < 0;
    for (char* p = tmp; p < res.ptr; ++p) {
      if (*p != '.') digits[ndigits++] = *p;
    }
    int lead = 0;  // strip leading zeros beyond the d + 1 needed
    while (ndigits - lead > d + 1 && digits[lead] == '0') ++lead;
    std::memmove(digits, digits + lead, static_cast<std::size_t>(ndigits - lead));
    ndigits -= lead;
  }
  bool all_zero = true;
  for (int k = 0; k < ndigits; ++k) all_zero = all_zero && digits[k] == '0';
  if (all_zero) negative = false;

  const int int_digits = ndigits - d;  // at least 1
  const bool zero_int = int_digits == 1 && digits[0] == '0';
  int len = (negative ? 1 : 0) + int_digits + 1 + d;
  bool keep_zero = true;
  if (len > w && zero_int) {
    keep_zero = false;
    --len;
  }
  if (len > w) {
    Stars(out, w);
    return;
  }
  char* p = out;
  std::memset(p, ' ', static_cast<std::size_t>(w - len));
  p += w - len;
  if (negative) *p++ = '-';
  if (keep_zero || !zero_int) {
    std::memcpy(p, digits, static_cast<std::size_t>(int_digits));
    p += int_digits;
  }
  *p++ = '.';
  std::memcpy(p, digits + int_digits, static_cast<std::size_t>(d));
}

char* FieldLine::Reserve(std::size_t n) {
  assert(len_ + pending_blanks_ + n <= kCapacity);
  std::memset(buf_ + len_, ' ', pending_blanks_);
  len_ += pending_blanks_;
  pending_blanks_ = 0;
  char* p = buf_ + len_;
  len_ += n;
  return p;
}

FieldLine& FieldLine::X(int n) {
  pending_blanks_ += static_cast<std::size_t>(n);
  return *this;
}

FieldLine& FieldLine::I(std::int64_t value, int w) {
  char tmp[24];
  auto res = std::to_chars(tmp, tmp + sizeof tmp, value);
  RightAlign(tmp, static_cast<int>(res.ptr - tmp), w,
             Reserve(static_cast<std::size_t>(w)));
  return *this;
}

FieldLine& FieldLine::F(double value, int w, int d) {
  FormatFixed(value, w, d, Reserve(static_cast<std::size_t>(w)));
  return *this;
}

FieldLine& FieldLine::A(std::string_view value, int w) {
  char* out = Reserve(static_cast<std::size_t>(w));
  const auto uw = static_cast<std::size_t>(w);
  if (value.size() >= uw) {
    std::memcpy(out, value.data(), uw);
  } else {
    std::memset(out, ' ', uw - value.size());
    std::memcpy(out + (uw - value.size()), value.data(), value.size());
  }
  return *this;
}

FieldLine& FieldLine::Text(std::string_view text) {
  std::memcpy(Reserve(text.size()), text.data(), text.size());
  return *this;
}

}  // namespace etcross
