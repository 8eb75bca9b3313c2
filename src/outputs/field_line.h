// One fixed-column text line built from a field list: Iw, Fw.d, Aw, nX and
// literal text, with the edit rules of every file the program writes.
#pragma once

#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace etcross {

namespace field_detail {

inline constexpr std::uint64_t kPow10U[20] = {1ULL,
                                              10ULL,
                                              100ULL,
                                              1000ULL,
                                              10000ULL,
                                              100000ULL,
                                              1000000ULL,
                                              10000000ULL,
                                              100000000ULL,
                                              1000000000ULL,
                                              10000000000ULL,
                                              100000000000ULL,
                                              1000000000000ULL,
                                              10000000000000ULL,
                                              100000000000000ULL,
                                              1000000000000000ULL,
                                              10000000000000000ULL,
                                              100000000000000000ULL,
                                              1000000000000000000ULL,
                                              10000000000000000000ULL};

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536"
    "37383940414243444546474849505152535455565758596061626364656667686970717273"
    "7475767778798081828384858687888990919293949596979899";

// Every number below 1000 as three digits and a blank: a field's last
// three digits in one store, the blank falling on the column after the
// field, which is still blank (fields are written left to right, and a
// line has a spare blank after its last column).
inline constexpr auto kDigitTriples = [] {
  std::array<char, 4000> table{};
  for (std::size_t i = 0; i < 1000; ++i) {
    table[4 * i] = static_cast<char>('0' + i / 100);
    table[4 * i + 1] = static_cast<char>('0' + i / 10 % 10);
    table[4 * i + 2] = static_cast<char>('0' + i % 10);
    table[4 * i + 3] = ' ';
  }
  return table;
}();

// The smallest magnitude whose digits need more than `columns` columns
// (none fit fewer than none).
constexpr std::uint64_t FirstTooWide(int columns) {
  if (columns < 0) return 0;
  return columns >= 20 ? ~std::uint64_t{0}
                       : kPow10U[static_cast<std::size_t>(columns)];
}

// True when the digits of magnitude need more than room columns.
inline bool Overflows(std::uint64_t magnitude, int room) {
  return magnitude >= FirstTooWide(room);
}

// The digits of v, right-aligned, ending before end; returns their start.
// v has at most max_digits digits: where that is a constant at the call,
// the loop for longer numbers is left out.
template <typename U>
[[gnu::always_inline]] inline char* WriteDigits(U v, char* end,
                                                int max_digits) {
  if (max_digits > 2) {
    while (v >= 100) {
      const U q = v / 100;
      end -= 2;
      std::memcpy(end, kDigitPairs + 2 * (v - q * 100), 2);
      v = q;
    }
  }
  if (v >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * v, 2);
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

// The digits of a magnitude that fits: mag = |x| * 10^d with at most
// w - 1 - d digits before the decimals.
template <typename U>
[[gnu::always_inline]] inline void LayOutDigits(bool negative, U mag, int w,
                                                int d, char* out) {
  const auto scale = static_cast<U>(kPow10U[d]);
  const U int_part = mag / scale;
  const U frac = mag - int_part * scale;
  const int int_columns = w - 1 - d;
  char* p = out + w;
  switch (d) {
    case 1:
      *--p = static_cast<char>('0' + frac);
      break;
    case 2:
      p -= 2;
      std::memcpy(p, kDigitPairs + 2 * frac, 2);
      break;
    case 3:
      p -= 3;
      std::memcpy(p, kDigitTriples.data() + 4 * frac, 4);
      break;
    case 4:
      p -= 4;
      std::memcpy(p, kDigitPairs + 2 * (frac / 100), 2);
      std::memcpy(p + 2, kDigitPairs + 2 * (frac % 100), 2);
      break;
    default:
      break;
  }
  *--p = '.';
  if (int_part != 0) {
    p = WriteDigits(int_part, p, int_columns);
  } else if (int_columns - (negative ? 1 : 0) >= 1) {
    *--p = '0';  // the zero before the point, where there is room for it
  }
  if (negative) *--p = '-';
}

// Fw.d from a magnitude already rounded to d decimals (mag = |x| * 10^d,
// 0 <= d <= 4) into the blank field out[0..w). Where the call has w and d
// as constants the divisions become multiplications, in 32 bits for a
// field of up to ten columns (its digits are then below 10^9).
[[gnu::always_inline]] inline void LayOutFixed(bool negative, std::uint64_t mag,
                                               int w, int d, char* out) {
  // Columns for digits: the field less its point and any minus. The value
  // fits when its d decimals do and the rest of mag's digits fill no more
  // than what is left (floor(mag / 10^d) < 10^k exactly when
  // mag < 10^(k + d)). With w and d constant both limits are constants.
  const int digit_columns = w - 1 - (negative ? 1 : 0);
  const std::uint64_t too_wide =
      negative ? FirstTooWide(w - 2) : FirstTooWide(w - 1);
  if (digit_columns < d || mag >= too_wide) {
    std::memset(out, '*', static_cast<std::size_t>(w));
    return;
  }
  if (w <= 10) {
    LayOutDigits(negative, static_cast<std::uint32_t>(mag), w, d, out);
  } else {
    LayOutDigits(negative, mag, w, d, out);
  }
}

// Fw.d for what the fast path does not take: NaN, infinities, magnitudes
// of 2^52 and more, more than four decimals.
void FormatFixedSlow(double value, int w, int d, char* out);

}  // namespace field_detail

// Writes fields into blank characters it does not own. A cursor built on
// a separate local array keeps its position in registers: a character it
// stores cannot be its own state, so the positions of a line whose fields
// are all written inline fold to constants.
class FieldCursor {
 public:
  static constexpr std::size_t kCapacity = 320;

  // chars: kCapacity characters and one spare, all blank.
  explicit FieldCursor(char* chars) : buf_(chars) {}
  FieldCursor(const FieldCursor&) = delete;
  FieldCursor& operator=(const FieldCursor&) = delete;

  // n blanks. A blank run at the end of the line adds nothing.
  FieldCursor& X(int n) {
    pending_blanks_ += static_cast<std::size_t>(n);
    return *this;
  }
  // Integer right-aligned in w columns; asterisks when it does not fit.
  [[gnu::always_inline]] FieldCursor& I(std::int64_t value, int w) {
    char* const out = Reserve(static_cast<std::size_t>(w));
    const bool negative = value < 0;
    const std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(value)
                                       : static_cast<std::uint64_t>(value);
    const int room = w - (negative ? 1 : 0);
    if (room < 1 || field_detail::Overflows(mag, room)) {
      std::memset(out, '*', static_cast<std::size_t>(w));
      return *this;
    }
    // At most w digits; in 32 bits where they are below 10^9.
    char* const p = w <= 9 ? field_detail::WriteDigits(
                                 static_cast<std::uint32_t>(mag), out + w, w)
                           : field_detail::WriteDigits(mag, out + w, w);
    if (negative) p[-1] = '-';
    return *this;
  }
  // Real rounded to d decimals (exact binary value, ties to even),
  // right-aligned in w columns. A zero stands before the point of a value
  // below 1 where the field has room; an all-zero result has no minus sign;
  // a value that does not fit fills the field with asterisks. NaN prints as
  // "NaN", infinities as "Infinity"/"-Infinity" or, where that does not fit,
  // "Inf"/"-Inf".
  [[gnu::always_inline]] FieldCursor& F(double value, int w, int d) {
    char* const out = Reserve(static_cast<std::size_t>(w));
    if (d >= 0 && d <= 4) {
      // A float times 10^d (d <= 4) is exact in double, so rounding it to
      // an integer, ties to even, gives the correctly rounded decimals.
      // Adding and taking away 2^52 rounds a magnitude below 2^52 that way
      // without a library call. NaN and infinities fail the comparison.
      const double scaled =
          value * static_cast<double>(field_detail::kPow10U[d]);
      const double magnitude = std::fabs(scaled);
      if (magnitude < 0x1p52) {
        // Below 2^52: a signed conversion, which needs no test of the top
        // bit.
        const auto mag = static_cast<std::uint64_t>(
            static_cast<std::int64_t>((magnitude + 0x1p52) - 0x1p52));
        field_detail::LayOutFixed(scaled < 0 && mag != 0, mag, w, d, out);
        return *this;
      }
    }
    field_detail::FormatFixedSlow(value, w, d, out);
    return *this;
  }
  // Character value in w columns: a shorter value is right-aligned, a
  // longer one keeps its first w characters.
  FieldCursor& A(std::string_view value, int w) {
    char* const out = Reserve(static_cast<std::size_t>(w));
    const auto uw = static_cast<std::size_t>(w);
    if (value.size() >= uw) {
      std::memcpy(out, value.data(), uw);
    } else {
      std::memcpy(out + (uw - value.size()), value.data(), value.size());
    }
    return *this;
  }
  // Literal text, written verbatim.
  FieldCursor& Text(std::string_view text) {
    std::memcpy(Reserve(text.size()), text.data(), text.size());
    return *this;
  }

  std::string_view view() const { return {buf_, len_}; }
  void Clear() {
    std::memset(buf_, ' ', len_);
    len_ = 0;
    pending_blanks_ = 0;
  }

 private:
  // Room for n characters after the pending blanks, all of them blank.
  char* Reserve(std::size_t n) {
    assert(len_ + pending_blanks_ + n <= kCapacity);
    len_ += pending_blanks_;
    pending_blanks_ = 0;
    char* const p = buf_ + len_;
    len_ += n;
    return p;
  }

  char* const buf_;
  std::size_t len_ = 0;
  std::size_t pending_blanks_ = 0;
};

// kCapacity blank characters and a spare one for a FieldCursor, on the
// caller's stack.
struct BlankLine {
  BlankLine() { std::memset(chars, ' ', sizeof chars); }
  char chars[FieldCursor::kCapacity + 1];
};

// A line with its own characters, for lines written now and then; the
// lines of every day use a FieldCursor on a BlankLine of their own.
class FieldLine : private BlankLine, public FieldCursor {
 public:
  FieldLine() : FieldCursor(chars) {}
};

}  // namespace etcross
