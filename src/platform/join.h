// Joins the pieces of a one-line message.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace etcross {

inline std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text.append(piece);
  return text;
}

}  // namespace etcross
