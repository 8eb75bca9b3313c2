// A file's name without its folder and its last extension.
#pragma once

#include <string>
#include <string_view>

namespace etcross {

// "stations/fallon.dat" gives "fallon"; a name that starts with its only
// dot ("/tmp/.hidden") keeps it; slashes that end the path are ignored.
inline std::string FileStem(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  if (slash != std::string_view::npos && path.size() > 1) {
    path.remove_prefix(slash + 1);
  }
  const std::size_t dot = path.rfind('.');
  if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
  return std::string(path);
}

}  // namespace etcross
