// UTF-8 sequences in text that may be in another encoding.
#pragma once

#include <cstddef>
#include <string_view>

namespace etcross {

// The length of the valid UTF-8 sequence that starts at text[i] with a
// byte of 0x80 or more (2 to 4); 0 when the bytes there are no such
// sequence (a title in Latin-1, say).
inline std::size_t Utf8SequenceAt(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  const std::size_t length = b >= 0xf0 && b < 0xf5   ? 4
                             : b >= 0xe0             ? 3
                             : b >= 0xc2 && b < 0xe0 ? 2
                                                     : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return 0;
  }
  return length;
}

}  // namespace etcross
