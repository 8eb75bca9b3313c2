// One row of a CSV table (RFC 4180: commas, CR LF line ends, a text field
// quoted where it needs it), built field by field; every number as the
// shortest text that reads back to the same float, an undefined value
// (NaN) an empty field.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/output_file.h"

namespace etcross {

// A float's text as a row wrote it, kept for the next time the same float
// comes (+0 to begin with).
struct FloatText {
  std::uint32_t bits = 0;  // the float's bits
  std::uint8_t size = 1;
  std::array<char, 11> text = {'0'};
};

// One CSV row built field by field, in a fixed buffer: every row of these
// tables is far shorter (at most 60 fields of at most 42 characters).
class CsvRow {
 public:
  CsvRow& Text(std::string_view text);
  CsvRow& Int(std::int64_t value);
  // Rounded to a float, then written as the shortest text that reads back
  // to it; NaN is an empty field.
  CsvRow& Real(double value);
  // The same, copying kept's text when the float is kept's, and keeping
  // the text written otherwise (when it fits).
  CsvRow& Real(double value, FloatText& kept);
  CsvRow& Empty();
  // A date of the years 0 to 9999, as YYYY-MM-DD.
  CsvRow& Date(std::int32_t year, std::int32_t month, std::int32_t day);
  // A field as Text wrote it before (quoted where it needs to be).
  CsvRow& Field(std::string_view written);
  // The row so far, without its end.
  std::string_view view() const { return {text_.data(), size_}; }
  // Ends the row and writes it.
  void WriteTo(OutputFile& out);
  // Ends the row; its text, with its CR LF, until the next row's first
  // field.
  std::string_view End();

 private:
  static constexpr std::size_t kCapacity = 4096;
  void Separate();
  void KeepTexts();
  std::array<char, kCapacity> text_;
  std::size_t size_ = 0;
  bool first_ = true;
  // Texts of this row to keep when it ends.
  struct ToKeep {
    FloatText* kept;
    std::uint32_t bits;
    std::uint16_t at;  // where the text is in the row
    std::uint8_t size;
  };
  std::array<ToKeep, 64> to_keep_;
  std::size_t unkept_ = 0;
};

}  // namespace etcross
