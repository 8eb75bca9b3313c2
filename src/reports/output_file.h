// A sequential text file written line by line through a large buffer.
#pragma once

#include <memory>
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
  // Writes to an already open descriptor (the console); does not own it.
  void Attach(int fd);
  void Write(const FieldLine& line) { WriteLine(line.view()); }
  void WriteLine(std::string_view text);
  void Flush();
  void Close();

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;
  void Append(const char* data, std::size_t n);

  int fd_ = -1;
  bool owned_ = false;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace etcross
