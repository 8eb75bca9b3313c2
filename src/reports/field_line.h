// One fixed-column text line built from a field list: Iw, Fw.d, Aw, nX and
// literal text, with the edit rules of every file the program writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace etcross {

class FieldLine {
 public:
  static constexpr std::size_t kCapacity = 320;

  // n blanks. A blank run at the end of the line adds nothing.
  FieldLine& X(int n);
  // Integer right-aligned in w columns; asterisks when it does not fit.
  FieldLine& I(std::int64_t value, int w);
  // Real rounded to d decimals (exact binary value, ties to even),
  // right-aligned in w columns. A zero stands before the point of a value
  // below 1 where the field has room; an all-zero result has no minus sign;
  // a value that does not fit fills the field with asterisks. NaN prints as
  // "NaN", infinities as "Infinity"/"-Infinity" or, where that does not fit,
  // "Inf"/"-Inf".
  FieldLine& F(double value, int w, int d);
  // Character value in w columns: a shorter value is right-aligned, a
  // longer one keeps its first w characters.
  FieldLine& A(std::string_view value, int w);
  // Literal text, written verbatim.
  FieldLine& Text(std::string_view text);

  std::string_view view() const { return {buf_, len_}; }
  void Clear() {
    len_ = 0;
    pending_blanks_ = 0;
  }

 private:
  // Room for n characters after the pending blanks; at least kSlack more
  // bytes stay writable behind the returned pointer.
  char* Reserve(std::size_t n);

  static constexpr std::size_t kSlack = 32;
  char buf_[kCapacity + kSlack];
  std::size_t len_ = 0;
  std::size_t pending_blanks_ = 0;
};

}  // namespace etcross
