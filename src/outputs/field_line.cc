/*
 * Writes a number right-aligned in a field of fixed width, with asterisks when it does not fit.
 * Only the characters of the number are written, so the caller must have blanked the field.
 */
#include "outputs/field_line.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstring>

namespace etcross::field_detail {
namespace {

// Right-aligns text in the blank field out[0..w), or fills it with
// asterisks.
void RightAlign(std::string_view text, int w, char* out) {
  const auto uw = static_cast<std::size_t>(w);
  if (text.size() > uw) {
    std::memset(out, '*', uw);
    return;
  }
  std::memcpy(out + (uw - text.size()), text.data(), text.size());
}

}  // namespace

void FormatFixedSlow(double value, int w, int d, char* out) {
  assert(w > 0 && d >= 0 && d < w);
  if (std::isnan(value)) {
    RightAlign("NaN", w, out);
    return;
  }
  if (std::isinf(value)) {
    if (value > 0) {
      RightAlign(w >= 8 ? "Infinity" : "Inf", w, out);
    } else {
      RightAlign(w >= 9 ? "-Infinity" : "-Inf", w, out);
    }
    return;
  }
  // Exact conversion by the library.
  char tmp[400];
  // The largest double has 309 digits before the point, which leaves room for some 90 decimals.
  auto res = std::to_chars(tmp, tmp + sizeof tmp, std::fabs(value),
                           std::chars_format::fixed, d);
  assert(res.ec == std::errc());
  std::string_view text(tmp, static_cast<std::size_t>(res.ptr - tmp));
  // A value that rounds to zero loses its sign: -0.001 with d = 2 prints as 0.00.
  const bool all_zero = text.find_first_not_of("0.") == std::string_view::npos;
  const bool negative = value < 0 && !all_zero;
  // With d = 0 to_chars writes no point; it is counted here and added at the end, so 4 prints as
  // "4.".
  std::size_t len = (negative ? 1 : 0) + text.size() + (d == 0 ? 1 : 0);
  if (len > static_cast<std::size_t>(w) && text.size() > 1 && text[0] == '0' &&
      text[1] == '.') {
    // With w = 3 and d = 2, 0.25 needs four places and becomes .25.
    text.remove_prefix(1);  // the zero before the point is optional
    --len;
  }
  if (len > static_cast<std::size_t>(w)) {
    std::memset(out, '*', static_cast<std::size_t>(w));
    return;
  }
  char* p = out + (static_cast<std::size_t>(w) - len);
  if (negative) *p++ = '-';
  std::memcpy(p, text.data(), text.size());
  if (d == 0) p[text.size()] = '.';
}

}  // namespace etcross::field_detail
