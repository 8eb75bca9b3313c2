/*
 * Finds layout files by path or by short name. LayoutPath tries the given path first and the
 * installed folders second, while InstalledLayouts lists the names found in those same folders.
 * Both ask the file system afresh on each call.
 */
#include "input/layouts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace etcross {
namespace {

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsBareName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The folders the installed layouts may be in: beside the program's bin
// folder when installed, beside the program in the build tree.
std::vector<std::string> LayoutFolders() {
  std::array<char, 4096> exe{};
  // readlink writes no closing null, so the string below is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  if (n <= 0) return {};
  std::string dir(exe.data(), static_cast<std::size_t>(n));
  // Cuts the program's own name: /usr/bin/x leaves /usr/bin, from which ../share is reached.
  dir.erase(dir.rfind('/') == std::string::npos ? 0 : dir.rfind('/'));
  return {dir + "/../share/etcross/layouts", dir + "/share/etcross/layouts"};
}

}  // namespace

std::string LayoutPath(std::string_view folder, std::string_view given) {
  std::string path(given);
  if (!given.empty() && given.front() != '/' && !folder.empty() &&
      folder != ".") {
    path = std::string(folder);
    if (path.back() != '/') path += '/';
    path += given;
  }
  // A name with a dot or slash is never looked up among the installed layouts.
  if (IsFile(path) || !IsBareName(given)) return path;
  for (const std::string& dir : LayoutFolders()) {
    const std::string installed = dir + "/" + std::string(given) + ".layout";
    if (IsFile(installed)) return installed;
  }
  // Nothing was found, so the path as first built is returned, unchecked.
  return path;
}

std::vector<std::string> InstalledLayouts() {
  std::vector<std::string> names;
  for (const std::string& dir : LayoutFolders()) {
    std::error_code error;
    // With the error code given, a folder that cannot be opened yields an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
      if (entry.path().extension() != ".layout") continue;
      const std::string name = entry.path().stem().string();
      if (std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(name);
      }
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace etcross
