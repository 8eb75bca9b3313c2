// The description files of common networks, installed with the program
// (share/etcross/layouts/NAME.layout beside its bin folder) and found from
// the build tree too (share/etcross/layouts beside the program): --layout
// NAME, or a station table's layout cell, names one by its name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace etcross {

// The file a layout given as `given` stands for: a file of that name (in
// `folder` when relative); else, for a bare name (letters, digits, '-' and
// '_' only) with no such file, the installed layout of that name where
// there is one; else the file's name as given, for its error.
std::string LayoutPath(std::string_view folder, std::string_view given);

// The names of the layouts installed, sorted.
std::vector<std::string> InstalledLayouts();

}  // namespace etcross
