#include "outputs/csv_row.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/civil_date.h"
#include "platform/shortest_float.h"
#include "platform/utf8.h"

namespace etcross {

void CsvRow::Separate() {
  if (!first_) text_[size_++] = ',';
  first_ = false;
}

namespace {

// Whether a text is a plain number (a spreadsheet reads it as one).
bool IsPlainNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double v;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  return !text.empty() && res.ec == std::errc() &&
         res.ptr == text.data() + text.size();
}

// Whether a spreadsheet would take the text for a formula: it starts with
// = + - @ (or a tab or carriage return before one) and is no number. A
// sign alone (standard input's key, "-") is text to a spreadsheet too.
bool LooksLikeFormula(std::string_view text) {
  return !text.empty() && text != "-" && text != "+" &&
         std::string_view("=+-@\t\r").find(text.front()) !=
             std::string_view::npos &&
         !IsPlainNumber(text);
}

// The text as UTF-8 without control characters: a byte that starts no
// valid UTF-8 sequence (a title in Latin-1), a control character (C0, DEL
// or C1) each become U+FFFD, the replacement character, as in the data
// dictionary and the page. Empty when the text needs no change.
std::string Sanitised(std::string_view text) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  bool clean = true;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7f) clean = false;
  }
  if (clean) return {};
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x7f) {
      out += text[i];
      continue;
    }
    const std::size_t length = b >= 0x80 ? Utf8SequenceAt(text, i) : 0;
    const bool c1 = length == 2 && b == 0xc2 &&
                    static_cast<unsigned char>(text[i + 1]) < 0xa0;
    if (length > 0 && !c1) {
      out.append(text.substr(i, length));
      i += length - 1;
    } else {
      out += kReplacement;
      if (c1) ++i;
    }
  }
  return out;
}

}  // namespace

CsvRow& CsvRow::Text(std::string_view text) {
  Separate();
  const std::string sanitised = Sanitised(text);
  if (!sanitised.empty()) text = sanitised;
  // A text a spreadsheet would run as a formula is written after a single
  // quote, which makes it text there, and in quotes.
  const bool formula = LooksLikeFormula(text);
  // A leading or trailing blank is kept by quoting too: some readers trim.
  const bool quote =
      formula || text.find_first_of(",\"\r\n") != std::string_view::npos ||
      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  // Room for the text with every character doubled, quotes, the single
  // quote and the line end; a longer text (none of these tables has one)
  // is cut, at the start of a UTF-8 sequence.
  const std::size_t room = (kCapacity - size_ - 5) / 2;
  if (text.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) {
      --cut;
    }
    text = text.substr(0, cut);
  }
  if (!quote) {
    if (!text.empty())
      std::memcpy(text_.data() + size_, text.data(), text.size());
    size_ += text.size();
    return *this;
  }
  text_[size_++] = '"';
  if (formula) text_[size_++] = '\'';
  for (const char c : text) {
    if (c == '"') text_[size_++] = '"';
    text_[size_++] = c;
  }
  text_[size_++] = '"';
  return *this;
}

CsvRow& CsvRow::Int(std::int64_t value) {
  Separate();
  const auto res =
      std::to_chars(text_.data() + size_, text_.data() + kCapacity - 2, value);
  size_ = static_cast<std::size_t>(res.ptr - text_.data());
  return *this;
}

CsvRow& CsvRow::Real(double value) {
  Separate();
  if (std::isnan(value)) return *this;
  size_ = static_cast<std::size_t>(
      WriteShortestFloat(text_.data() + size_, static_cast<float>(value)) -
      text_.data());
  return *this;
}

CsvRow& CsvRow::Real(double value, FloatText& kept) {
  Separate();
  if (std::isnan(value)) return *this;
  const auto f = static_cast<float>(value);
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  char* const at = text_.data() + size_;
  if (bits == kept.bits) {
    std::memcpy(at, kept.text.data(), kept.text.size());
    size_ += kept.size;
    return *this;
  }
  const auto size = static_cast<std::size_t>(WriteShortestFloat(at, f) - at);
  // Kept when the row ends: read back at once, the text's bytes would
  // wait for the stores that just wrote them.
  if (size <= kept.text.size() && unkept_ < to_keep_.size()) {
    to_keep_[unkept_++] = {&kept, bits, static_cast<std::uint16_t>(size_),
                           static_cast<std::uint8_t>(size)};
  }
  size_ += size;
  return *this;
}

CsvRow& CsvRow::Empty() {
  Separate();
  return *this;
}

CsvRow& CsvRow::Date(std::int32_t year, std::int32_t month, std::int32_t day) {
  Separate();
  size_ = static_cast<std::size_t>(
      WriteIsoDate(text_.data() + size_, year, month, day) - text_.data());
  return *this;
}

CsvRow& CsvRow::Field(std::string_view written) {
  Separate();
  const std::size_t n = std::min(written.size(), kCapacity - size_ - 4);
  if (n > 0) std::memcpy(text_.data() + size_, written.data(), n);
  size_ += n;
  return *this;
}

void CsvRow::KeepTexts() {
  for (std::size_t k = 0; k < unkept_; ++k) {
    const ToKeep& t = to_keep_[k];
    t.kept->bits = t.bits;
    t.kept->size = t.size;
    std::memcpy(t.kept->text.data(), text_.data() + t.at, t.kept->text.size());
  }
  unkept_ = 0;
}

void CsvRow::WriteTo(OutputFile& out) {
  KeepTexts();
  text_[size_++] = '\r';
  out.WriteLine(std::string_view(text_.data(), size_));
  size_ = 0;
  first_ = true;
}

std::string_view CsvRow::End() {
  KeepTexts();
  text_[size_++] = '\r';
  text_[size_++] = '\n';
  const std::string_view row(text_.data(), size_);
  size_ = 0;
  first_ = true;
  return row;
}

}  // namespace etcross
