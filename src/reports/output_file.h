// A sequential text file written line by line through a large buffer.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "reports/field_line.h"

namespace etcross {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { Close(); }

  // Creates or truncates the file. Returns false with errno set on failure.
  bool Open(const std::string& name);
  // Writes to an already open stream (the console); does not own it.
  void Attach(std::FILE* stream) {
    Close();
    file_ = stream;
    owned_ = false;
  }
  void Write(const FieldLine& line) { WriteLine(line.view()); }
  void WriteLine(std::string_view text);
  void Flush();
  void Close();
  bool is_open() const { return file_ != nullptr; }

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;
  std::FILE* file_ = nullptr;
  bool owned_ = false;
  char* buffer_ = nullptr;
};

}  // namespace etcross
