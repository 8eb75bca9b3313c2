#include "input/free_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace etcross {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The characters that end an undelimited value, as a table: the scan of a
// value does one load a character.
constexpr std::array<bool, 256> kEndsValue = [] {
  std::array<bool, 256> table{};
  for (const char c : {' ', '\t', ',', '/'})
    table[static_cast<unsigned char>(c)] = true;
  return table;
}();
bool EndsUndelimited(char c) {
  return kEndsValue[static_cast<unsigned char>(c)];
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void AssignChars(std::string_view value, const Field& f) {
  auto* out = static_cast<char*>(f.target);
  const auto w = static_cast<std::size_t>(f.width);
  const std::size_t n = value.size() < w ? value.size() : w;
  std::memcpy(out, value.data(), n);
  std::memset(out + n, ' ', w - n);
  if (f.written_length != nullptr) *f.written_length = value.size();
}

// m / 10^frac_digits as the nearest float, or false when one division
// cannot be trusted to give it. Below 2^24 the mantissa is an exact float,
// and so is 10^k for k <= 10: one float division then rounds once.
bool ShortDecimal(std::uint64_t m, std::ptrdiff_t frac_digits, bool negative,
                  float* value) {
  static constexpr float kPow10F[] = {1e0F, 1e1F, 1e2F, 1e3F, 1e4F, 1e5F,
                                      1e6F, 1e7F, 1e8F, 1e9F, 1e10F};
  if (m >= (1U << 24) || frac_digits < 0 || frac_digits > 10) return false;
  const float v =
      static_cast<float>(m) / kPow10F[static_cast<std::size_t>(frac_digits)];
  *value = negative ? -v : v;
  return true;
}

// A record's values on one line, all of them integers or decimals without
// exponent, separated by blanks: the common shape of a weather file. Each
// value is converted as ParseInt32 and ParseReal32 would. False for any
// other line (a comma, a slash, a repeat count, a quote, an exponent, a
// value running onto the next line, a long integer or mantissa, a line of
// over 256 characters): the full reading then takes the line from its
// start. A value is stored once its end is seen to be a blank or the end
// of the line, so the fields stored before such a line turns out not to be
// plain are the ones the full reading stores first, with the same values.
// *rest receives the position after the last value.
bool ReadPlainLine(std::string_view line, std::span<const Field> fields,
                   std::size_t* rest) {
  constexpr std::size_t kMaxPlainLine = 256;
  if (line.empty() || line.size() > kMaxPlainLine) return false;
  // A copy ending in a NUL, so that no scan below needs a bound. A NUL in
  // the line itself is no blank: a value it ends is left to the full
  // reading.
  char text[kMaxPlainLine + 1];
  std::memcpy(text, line.data(), line.size());
  text[line.size()] = '\0';
  const char* const end = text + line.size();
  const char* p = text;
  // IsDigit that also gives the digit: one subtraction for both.
  auto digit = [](char c, unsigned* d) {
    *d = static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
    return *d < 10;
  };
  for (std::size_t k = 0; k < fields.size(); ++k) {
    while (IsBlank(*p)) ++p;
    if (p == end) return false;
    bool negative = false;
    if (*p == '+' || *p == '-') {
      negative = *p == '-';
      ++p;
    }
    const char* const first = p;
    std::uint64_t m = 0;
    unsigned d = 0;
    while (digit(*p, &d)) {
      m = m * 10 + d;
      ++p;
    }
    const auto int_digits = p - first;
    std::ptrdiff_t frac_digits = 0;
    const bool point = *p == '.';
    if (point) {
      const char* const f = ++p;
      while (digit(*p, &d)) {
        m = m * 10 + d;
        ++p;
      }
      frac_digits = p - f;
    }
    if (!IsBlank(*p) && p != end) return false;
    const auto digits = int_digits + frac_digits;
    switch (fields[k].kind) {
      case Field::Kind::kInt:
        // Nine digits or fewer always fit an int32.
        if (point || digits == 0 || digits > 9) return false;
        *static_cast<std::int32_t*>(fields[k].target) =
            static_cast<std::int32_t>(negative ? 0 - m : m);
        break;
      case Field::Kind::kReal: {
        // The conditions of ParseReal32's quick path.
        float v = 0.0F;
        if (digits == 0 || digits > 18 ||
            !ShortDecimal(m, frac_digits, negative, &v)) {
          return false;
        }
        *static_cast<Real32*>(fields[k].target) = v;
        break;
      }
      case Field::Kind::kChars:
        return false;
    }
  }
  *rest = static_cast<std::size_t>(p - text);
  return true;
}

}  // namespace

bool ParseInt32(std::string_view text, std::int32_t* value) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty() || text.front() == '+') return false;
  std::int32_t v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
    return false;
  }
  *value = v;
  return true;
}

bool ParseReal32(std::string_view text, Real32* value) {
  const char* p = text.data();
  const char* end = p + text.size();
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  {
    // The common case, digits with at most one point and no exponent,
    // short enough that the digits and 10^k are exact floats: one float
    // division gives the float nearest the decimal.
    const char* q = p;
    std::uint64_t m = 0;
    while (q < end && IsDigit(*q))
      m = m * 10 + static_cast<unsigned>(*q++ - '0');
    const auto int_digits = q - p;
    std::ptrdiff_t frac_digits = 0;
    if (q < end && *q == '.') {
      const char* f = ++q;
      while (q < end && IsDigit(*q)) {
        m = m * 10 + static_cast<unsigned>(*q++ - '0');
      }
      frac_digits = q - f;
    }
    float v = 0.0F;
    if (q == end && int_digits + frac_digits > 0 &&
        int_digits + frac_digits <= 18 &&
        ShortDecimal(m, frac_digits, negative, &v)) {
      *value = v;
      return true;
    }
  }
  const char* number = p;
  // Mantissa: digits with at most one point, at least one digit.
  int digits = 0;
  int int_digits = 0;
  int frac_digits = 0;
  int first_nonzero = -1;      // position among all mantissa digits
  std::uint64_t mantissa = 0;  // exact while below 2^24
  bool point = false;
  for (; p < end; ++p) {
    if (IsDigit(*p)) {
      if (first_nonzero < 0 && *p != '0') first_nonzero = digits;
      ++digits;
      if (point) {
        ++frac_digits;
      } else {
        ++int_digits;
      }
      if (mantissa < (1u << 24))
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    } else if (*p == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (float v = 0.0F;
      p == end && ShortDecimal(mantissa, frac_digits, negative, &v)) {
    *value = v;
    return true;
  }
  long long exponent = 0;
  if (p < end) {
    if (*p != 'e' && *p != 'E') return false;
    ++p;
    bool exp_negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
      exp_negative = *p == '-';
      ++p;
    }
    if (p == end) return false;
    for (; p < end; ++p) {
      if (!IsDigit(*p)) return false;
      if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
    }
    if (exp_negative) exponent = -exponent;
  }
  // from_chars takes no plus sign; it reads "E+5" exponents itself.
  float v = 0.0F;
  auto res = std::from_chars(number, end, v, std::chars_format::general);
  if (res.ptr != end) return false;
  if (res.ec == std::errc::result_out_of_range) {
    // Beyond the float range: too large cannot be stored; too small
    // becomes the nearest float, zero.
    const long long magnitude = exponent + int_digits - first_nonzero;
    if (first_nonzero >= 0 && magnitude > 0) return false;
    v = 0.0F;
  } else if (res.ec != std::errc()) {
    return false;
  }
  *value = negative ? -v : v;
  return true;
}

namespace {

// A read in progress past its first line's quick path: where it stands in
// its source, and how it ends when it cannot go on.
struct ReadCursor {
  LineSource& src;
  ReadFailure* failure;
  std::string_view line;
  std::int64_t first_line;
  std::size_t pos = 0;
  std::size_t k = 0;     // the field being read
  bool cut = false;      // the line was cut at kMaxLine
  bool started = false;  // something other than blanks was read

  ReadOutcome Fail(std::string_view text) const {
    if (failure != nullptr) {
      failure->line = src.line_number();
      failure->field = static_cast<int>(k);
      failure->text.assign(text.substr(0, 40));
    }
    return ReadOutcome::kUnreadable;
  }
  // The rest of a cut line was never read: what stands there cannot be.
  ReadOutcome FailLong(std::string_view text) const {
    if (failure != nullptr) failure->too_long = true;
    return Fail(text);
  }
  ReadOutcome EndOfFile() const {
    if (failure != nullptr && started) {
      failure->incomplete = true;
      failure->line = first_line;
    }
    return ReadOutcome::kEndOfFile;
  }
  bool NextLine() {
    if (!src.NextLine(&line)) return false;
    cut = src.truncated();
    pos = 0;
    return true;
  }
  void SkipBlanks() {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
  }
};

// A quoted character constant from its opening quote at the cursor, its
// first kMaxToken characters into token; it may go on over lines. False
// with *outcome when the read cannot go on.
bool ReadQuoted(ReadCursor& r, std::string& token, std::size_t max_token,
                ReadOutcome* outcome) {
  const char delim = r.line[r.pos++];
  token.clear();
  for (;;) {
    if (r.pos == r.line.size()) {
      if (r.cut) {
        *outcome = r.FailLong(token);
        return false;
      }
      // The constant goes on at the next line.
      if (!r.NextLine()) {
        *outcome = r.EndOfFile();
        return false;
      }
      continue;
    }
    const char ch = r.line[r.pos++];
    if (ch == delim) {
      if (r.pos < r.line.size() && r.line[r.pos] == delim) {
        if (token.size() < max_token) token.push_back(delim);
        ++r.pos;
        continue;
      }
      return true;
    }
    if (token.size() < max_token) token.push_back(ch);
  }
}

// The value into `count` fields from the cursor's; false at the first
// field it does not fit (the cursor's field then).
bool StoreValue(ReadCursor& r, std::span<const Field> fields,
                std::string_view value, bool quoted, std::size_t count) {
  for (std::size_t n = 0; n < count && r.k < fields.size(); ++n, ++r.k) {
    const Field& f = fields[r.k];
    switch (f.kind) {
      case Field::Kind::kChars:
        AssignChars(value, f);
        break;
      case Field::Kind::kInt:
        if (quoted ||
            !ParseInt32(value, static_cast<std::int32_t*>(f.target))) {
          return false;
        }
        break;
      case Field::Kind::kReal:
        if (quoted || !ParseReal32(value, static_cast<Real32*>(f.target))) {
          return false;
        }
        break;
    }
  }
  return true;
}

}  // namespace

ReadOutcome FreeFormatReader::Read(LineSource& src,
                                   std::span<const Field> fields,
                                   ReadFailure* failure) {
  if (failure != nullptr) {
    failure->incomplete = false;
    failure->too_long = false;
  }
  std::string_view first;
  if (!src.NextLine(&first)) return ReadOutcome::kEndOfFile;
  ReadCursor r{src, failure, first, src.line_number()};
  shape_.first_line = r.first_line;
  shape_.first_quoted = false;
  r.cut = src.truncated();
  if (!r.cut && ReadPlainLine(r.line, fields, &r.pos)) {
    shape_.plain = true;
    shape_.last_line = r.first_line;
    r.SkipBlanks();
    shape_.text_after = r.pos < r.line.size();
    return ReadOutcome::kDone;
  }
  shape_.plain = false;
  // What stood just before the current position: the start of the read, a
  // value, or a comma. A comma after the start or after a comma is null.
  enum class Before { kStart, kValue, kComma } before = Before::kStart;
  while (r.k < fields.size()) {
    r.SkipBlanks();
    if (r.pos == r.line.size()) {
      if (r.cut) return r.FailLong({});
      if (!r.NextLine()) return r.EndOfFile();
      continue;
    }
    r.started = true;
    const char c = r.line[r.pos];
    if (c == ',') {
      ++r.pos;
      if (before != Before::kValue) ++r.k;  // null value
      before = Before::kComma;
      continue;
    }
    if (c == '/') {
      shape_.last_line = src.line_number();
      shape_.text_after = false;
      return ReadOutcome::kDone;
    }
    // Optional repeat factor r*.
    std::size_t count = 1;
    std::size_t q = r.pos;
    while (q < r.line.size() && IsDigit(r.line[q])) ++q;
    if (q > r.pos && q < r.line.size() && r.line[q] == '*') {
      std::int32_t repeat = 0;
      if (!ParseInt32(r.line.substr(r.pos, q - r.pos), &repeat) || repeat < 1) {
        return r.Fail(r.line.substr(r.pos, q + 1 - r.pos));
      }
      count = static_cast<std::size_t>(repeat);
      r.pos = q + 1;
      if (r.pos == r.line.size() || EndsUndelimited(r.line[r.pos])) {
        r.k += count < fields.size() - r.k ? count : fields.size() - r.k;
        before = Before::kValue;
        continue;
      }
    }
    // The value itself: a quoted character constant or an undelimited token.
    std::string_view value;
    const bool quoted = r.line[r.pos] == '\'' || r.line[r.pos] == '"';
    if (quoted) {
      if (r.k == 0) shape_.first_quoted = true;
      ReadOutcome outcome;
      if (!ReadQuoted(r, token_, kMaxToken, &outcome)) return outcome;
      value = token_;
      if (r.pos < r.line.size() && !EndsUndelimited(r.line[r.pos])) {
        return r.Fail(r.line.substr(r.pos));
      }
    } else {
      // The digits before q were scanned for a repeat count already.
      std::size_t e = std::max(r.pos, q);
      while (e < r.line.size() && !EndsUndelimited(r.line[e])) ++e;
      value = r.line.substr(r.pos, e - r.pos);
      if (r.cut && e == r.line.size()) return r.FailLong(value);
      r.pos = e;
    }
    if (!StoreValue(r, fields, value, quoted, count)) return r.Fail(value);
    before = Before::kValue;
  }
  shape_.last_line = src.line_number();
  r.SkipBlanks();
  shape_.text_after = r.pos < r.line.size();
  return ReadOutcome::kDone;
}

}  // namespace etcross
