/*
 * Turns the status a run ends with into one line of text and writes it to a stream. Diagnose
 * relies on FormatDiagnostic, which escapes the whole assembled text before adding the newline, so
 * a line break inside a file name or message cannot split the line.
 */
#include "platform/diagnostic.h"

#include <cstring>

namespace etcross {

std::string EscapeBytes(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, so that a byte from 0x80 up does not become a negative index into kHex where char
    // is signed: 0xe9 picks entries 14 and 9.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7f && b != '\\') {
      out.push_back(c);
    } else if (b == '\\') {
      out += "\\\\";
    } else if (b == 0) {
      out += "\\0";
    } else if (b == '\t') {
      out += "\\t";
    } else if (b == '\r') {
      out += "\\r";
    } else if (b == '\n') {
      out += "\\n";
    } else {
      out += "\\x";
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 15]);
    }
  }
  return out;
}

RunStatus ReadFailed(std::string file, int error) {
  return RunStatus::Fail(kExitFileFailed, std::move(file), 0,
                         std::string("cannot read: ") + std::strerror(error) +
                             "; no output was replaced");
}

std::string FormatDiagnostic(const RunStatus& status) {
  std::string text = "etcross: ";
  if (!status.file.empty()) {
    text += status.file;
    if (status.line > 0) {
      text += ':';
      text += std::to_string(status.line);
    }
    text += ": ";
  }
  text += status.message;
  return EscapeBytes(text) + "\n";
}

void Diagnose(std::FILE* err, const RunStatus& status) {
  if (status.message.empty()) return;
  const std::string line = FormatDiagnostic(status);
  std::fwrite(line.data(), 1, line.size(), err);
  std::fflush(err);
}

}  // namespace etcross
