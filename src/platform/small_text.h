// Small text files (a station table, a network's description file) read
// as a stream with their size bounded, so that a wrong file named in their
// place (a device, a huge log) costs no more than the bound.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace etcross {

// Opens a small text file (standard input for "-") for reading as a
// stream: a regular file of at most limit bytes, or a copy of anything
// else (a pipe, a device) made up to limit bytes. 0 and the descriptor in
// *fd, or the errno: EFBIG past the limit, EILSEQ for a NUL byte (no text
// file holds one), EISDIR for a folder.
int OpenSmallText(const std::string& path, std::int64_t limit, int* fd);

// Why a small text file (`what`: "the station table") cannot be read, as
// the user should hear it; limit is the bound OpenSmallText was given.
std::string ReadProblem(std::string_view what, int error, std::int64_t limit);

}  // namespace etcross
