#include "reports/field_line.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>

namespace etcross {
namespace {

constexpr std::size_t kWide = 32;  // fields up to this width are filled at once

// n blanks at out. Up to kWide with one fixed-size copy: out always has
// that many writable bytes (the line's slack).
void Blanks(char* out, std::size_t n) {
  static const std::string_view blanks = "                                ";
  static_assert(kWide == 32);
  if (n <= kWide) {
    std::memcpy(out, blanks.data(), kWide);
  } else {
    for (std::size_t k = 0; k < n; ++k) out[k] = ' ';
  }
}

void Stars(char* out, int w) {
  for (int k = 0; k < w; ++k) out[k] = '*';
}

// Right-aligns text of length n in out[0..w), or fills with asterisks.
void RightAlign(std::string_view text, int w, char* out) {
  const int n = static_cast<int>(text.size());
  if (n > w) {
    Stars(out, w);
    return;
  }
  Blanks(out, static_cast<std::size_t>(w - n));
  for (int k = 0; k < n; ++k)
    out[w - n + k] = text[static_cast<std::size_t>(k)];
}

void FormatNonFinite(double value, int w, char* out) {
  if (std::isnan(value)) {
    RightAlign("NaN", w, out);
  } else if (value > 0) {
    RightAlign(w >= 8 ? "Infinity" : "Inf", w, out);
  } else {
    RightAlign(w >= 9 ? "-Infinity" : "-Inf", w, out);
  }
}

constexpr double kPow10[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536"
    "37383940414243444546474849505152535455565758596061626364656667686970717273"
    "7475767778798081828384858687888990919293949596979899";
static_assert(sizeof kDigitPairs == 201);

// Writes the digits of v right-aligned ending before end; returns the new
// start.
char* WriteDigits(std::uint64_t v, char* end) {
  while (v >= 100) {
    const std::uint64_t q = v / 100;
    const auto r = static_cast<std::size_t>(v - q * 100);
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * r, 2);
    v = q;
  }
  if (v >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * v, 2);
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

// A field is built right-aligned at the middle of a blank scratch area and
// copied out kWide bytes at a time: out has that much room.
struct Scratch {
  char text[2 * kWide];
  Scratch() {
    std::memcpy(text,
                "                                "
                "                                ",
                2 * kWide);
  }
  char* end() { return text + kWide; }
  void CopyOut(int w, char* out) { std::memcpy(out, end() - w, kWide); }
};

// Fw.d from a magnitude already rounded to d decimals (mag = |x| * 10^d),
// d <= 4, w <= kWide: the decimals two at a time, constant divisors (a
// multiplication, not a divide), the field built right-aligned in a blank
// area and copied out kWide bytes at once.
void LayOutFixed(bool negative, std::uint64_t mag, int w, int d, char* out) {
  if (mag == 0) negative = false;  // no minus on an all-zero value
  Scratch s;
  char* const end = s.end();
  char* p = end;
  std::uint64_t int_part = mag;
  switch (d) {
    case 1:
      int_part = mag / 10;
      *--p = static_cast<char>('0' + mag % 10);
      break;
    case 2:
      int_part = mag / 100;
      p -= 2;
      std::memcpy(p, kDigitPairs + 2 * (mag % 100), 2);
      break;
    case 3: {
      int_part = mag / 1000;
      const std::uint64_t frac = mag % 1000;
      p -= 3;
      std::memcpy(p, kDigitPairs + 2 * (frac / 10), 2);
      p[2] = static_cast<char>('0' + frac % 10);
      break;
    }
    case 4: {
      int_part = mag / 10000;
      const std::uint64_t frac = mag % 10000;
      p -= 4;
      std::memcpy(p, kDigitPairs + 2 * (frac / 100), 2);
      std::memcpy(p + 2, kDigitPairs + 2 * (frac % 100), 2);
      break;
    }
    default:
      break;
  }
  *--p = '.';
  if (int_part < 10) {
    *--p = static_cast<char>('0' + int_part);
  } else if (int_part < 100) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * int_part, 2);
  } else {
    p = WriteDigits(int_part, p);
  }
  int len = static_cast<int>(end - p) + (negative ? 1 : 0);
  if (len > w && int_part == 0) {
    *p++ = ' ';  // the zero before the point is optional
    --len;
  }
  if (len > w) {
    Stars(out, w);
    return;
  }
  if (negative) *--p = '-';
  s.CopyOut(w, out);
}

// Fw.d for what the fast path does not take: NaN, infinities, magnitudes
// of 2^52 and more, more than four decimals, fields wider than kWide.
[[gnu::noinline]] void FormatFixedSlow(double value, int w, int d,
                                       char* out) {
  if (!std::isfinite(value)) {
    FormatNonFinite(value, w, out);
    return;
  }
  // Exact conversion by the library.
  char tmp[400];
  auto res = std::to_chars(tmp, tmp + sizeof tmp, std::fabs(value),
                           std::chars_format::fixed, d);
  assert(res.ec == std::errc());
  std::string_view text(tmp, static_cast<std::size_t>(res.ptr - tmp));
  const bool all_zero = text.find_first_not_of("0.") == std::string_view::npos;
  const bool negative = value < 0 && !all_zero;
  std::size_t len = (negative ? 1 : 0) + text.size() + (d == 0 ? 1 : 0);
  if (len > static_cast<std::size_t>(w) && text.size() > 1 && text[0] == '0' &&
      text[1] == '.') {
    text.remove_prefix(1);
    --len;
  }
  if (len > static_cast<std::size_t>(w)) {
    Stars(out, w);
    return;
  }
  char* p = out + (static_cast<std::size_t>(w) - len);
  Blanks(out, static_cast<std::size_t>(w) - len);
  if (negative) *p++ = '-';
  std::memcpy(p, text.data(), text.size());
  if (d == 0) p[text.size()] = '.';
}

// Fw.d into out[0..w); out has kWide writable bytes at least.
inline void FormatFixed(double value, int w, int d, char* out) {
  assert(w > 0 && d >= 0 && d < w);
  if (d <= 4 && w <= static_cast<int>(kWide)) {
    // A float times 10^d (d <= 4) is exact in double, so rounding it to an
    // integer, ties to even, gives the correctly rounded decimal digits.
    // Adding and taking away 2^52 rounds a magnitude below 2^52 that way
    // without a library call. NaN and infinities fail the comparison.
    const double scaled = value * kPow10[d];
    const double magnitude = std::fabs(scaled);
    if (magnitude < 0x1p52) {
      const double rounded = (magnitude + 0x1p52) - 0x1p52;
      LayOutFixed(scaled < 0, static_cast<std::uint64_t>(rounded), w, d, out);
      return;
    }
  }
  FormatFixedSlow(value, w, d, out);
}

}  // namespace

char* FieldLine::Reserve(std::size_t n) {
  assert(len_ + pending_blanks_ + n <= kCapacity);
  if (pending_blanks_ > 0) {
    Blanks(buf_ + len_, pending_blanks_);
    len_ += pending_blanks_;
    pending_blanks_ = 0;
  }
  char* p = buf_ + len_;
  len_ += n;
  return p;
}

FieldLine& FieldLine::X(int n) {
  pending_blanks_ += static_cast<std::size_t>(n);
  return *this;
}

FieldLine& FieldLine::I(std::int64_t value, int w) {
  char* out = Reserve(static_cast<std::size_t>(w));
  const bool negative = value < 0;
  const std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(value)
                                     : static_cast<std::uint64_t>(value);
  Scratch s;
  char* p = WriteDigits(mag, s.end());
  if (negative) *--p = '-';
  if (s.end() - p > w || w > static_cast<int>(kWide)) {
    RightAlign(std::string_view(p, static_cast<std::size_t>(s.end() - p)), w,
               out);
  } else {
    s.CopyOut(w, out);
  }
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
    Blanks(out, uw - value.size());
    std::memcpy(out + (uw - value.size()), value.data(), value.size());
  }
  return *this;
}

FieldLine& FieldLine::Text(std::string_view text) {
  std::memcpy(Reserve(text.size()), text.data(), text.size());
  return *this;
}

}  // namespace etcross
