// Free-format (list-directed) reading of values from a LineSource.
//
// A read starts at the beginning of a new line and fills its fields in
// order. Values are separated by blanks, tabs or one comma; a line end
// counts as a blank; a comma after a comma (or at the start of the read) is
// a null value that leaves its field unchanged; a slash ends the read; r*v
// repeats a value and r* gives r null values; once the last field has its
// value the rest of the line is skipped.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "input/line_source.h"
#include "platform/real32.h"

namespace etcross {

enum class ReadOutcome { kDone, kEndOfFile, kUnreadable };

// One destination of a read.
struct Field {
  enum class Kind { kInt, kReal, kChars };
  Kind kind;
  void* target;
  int width;  // character fields only
  // Character fields: when given, receives the length of the value as
  // written, before it is cut to width.
  std::size_t* written_length = nullptr;

  static Field Int(std::int32_t& v) { return {Kind::kInt, &v, 0}; }
  static Field Real(Real32& v) { return {Kind::kReal, &v, 0}; }
  static Field Chars(char* buf, int width,
                     std::size_t* written_length = nullptr) {
    return {Kind::kChars, buf, width, written_length};
  }
};

// Where an unreadable read failed.
struct ReadFailure {
  std::int64_t line = 0;  // 1-based line of the source
  int field = 0;          // 0-based index of the field
  std::string text;       // the value as written (cut to 40 characters)
  bool too_long = false;  // the value lies past a line's first kMaxLine bytes
  // With kEndOfFile: the file ended inside the read, after some of its
  // values; line is then the read's first line.
  bool incomplete = false;
};

// How the last read lay in its source.
struct ReadShape {
  std::int64_t first_line = 0;  // its first line
  std::int64_t last_line = 0;   // the line it ended on
  bool first_quoted = false;    // its first value was a quoted constant
  bool text_after = false;      // something other than blanks followed the
                                // last value on the last line
  bool plain = false;           // one line that held every value, each an
                                // integer or a decimal without exponent
};

class FreeFormatReader {
 public:
  // Fills fields from the next line(s) of src. On kUnreadable, failure (if
  // given) says where.
  ReadOutcome Read(LineSource& src, std::span<const Field> fields,
                   ReadFailure* failure = nullptr);
  // The shape of the last read that ended with kDone.
  const ReadShape& shape() const { return shape_; }

 private:
  ReadShape shape_;
  // Decoded value of a quoted character constant; only its first
  // kMaxToken characters are kept (character fields are narrower).
  static constexpr std::size_t kMaxToken = 256;
  std::string token_;
};

// Conversions of one written value; false when it cannot be converted.
bool ParseInt32(std::string_view text, std::int32_t* value);
bool ParseReal32(std::string_view text, Real32* value);

}  // namespace etcross
