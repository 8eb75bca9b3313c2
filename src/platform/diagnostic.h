// How a run ends, and the one format of the line that explains it.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace etcross {

// Exit status of a run.
enum ExitStatus : int {
  kExitNormal = 0,       // the input was read to its end
  kExitDataStopped = 1,  // the input's data stopped the run
  kExitNotStarted = 2,   // usage, console input or a file kept the run from
                         // starting
  kExitFileFailed = 3,   // a file could not be read or written; no output
                         // was replaced
};

// The end of a run or of one of its steps: an exit status and, unless the
// step simply succeeded, the line that explains it.
struct RunStatus {
  int exit = kExitNormal;
  std::string file;       // the file concerned; empty when none
  std::int64_t line = 0;  // 1-based line of that file; 0 when none applies
  std::string message;    // empty: nothing to say
  // A stop on the data keeps what was written before it unless the stop
  // refuses the whole input (an hourly file's bad hour): nothing is then
  // replaced.
  bool keep_outputs = true;

  bool ok() const { return exit == kExitNormal && message.empty(); }
  static RunStatus Fail(int exit, std::string file, std::int64_t line,
                        std::string message) {
    return {exit, std::move(file), line, std::move(message)};
  }
};

// The run could not start (exit 2), because of file (empty: of no file).
inline RunStatus NotStarted(std::string file, std::string message) {
  return RunStatus::Fail(kExitNotStarted, std::move(file), 0,
                         std::move(message));
}

// The input's data stopped the run (exit 1) at line of file (0: none).
inline RunStatus DataStopped(std::string file, std::int64_t line,
                             std::string message) {
  return RunStatus::Fail(kExitDataStopped, std::move(file), line,
                         std::move(message));
}

// A read of file failed with errno `error` (exit 3).
RunStatus ReadFailed(std::string file, int error);

// The text with every byte that is not printable ASCII written as an
// escape: \0, \t, \r, \n, \\ for a backslash, \xHH otherwise.
std::string EscapeBytes(std::string_view text);

// "etcross: FILE:LINE: message", "etcross: FILE: message" or
// "etcross: message", escaped, on one line.
std::string FormatDiagnostic(const RunStatus& status);

// Writes the status's line to err (nothing when its message is empty).
void Diagnose(std::FILE* err, const RunStatus& status);

// The shortest text that reads back as the same float.
inline std::string ShortNumber(double v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v));
  return std::string(buf, res.ptr);
}

}  // namespace etcross
