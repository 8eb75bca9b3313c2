#include "reports/output_file.h"

#include <cstdlib>

namespace etcross {

bool OutputFile::Open(const std::string& name) {
  Close();
  std::FILE* f = std::fopen(name.c_str(), "w");
  if (f == nullptr) return false;
  buffer_ = static_cast<char*>(std::malloc(kBufferSize));
  if (buffer_ != nullptr) std::setvbuf(f, buffer_, _IOFBF, kBufferSize);
  file_ = f;
  owned_ = true;
  return true;
}

void OutputFile::WriteLine(std::string_view text) {
  if (file_ == nullptr) return;
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), file_);
  std::fputc('\n', file_);
}

void OutputFile::Flush() {
  if (file_ != nullptr) std::fflush(file_);
}

void OutputFile::Close() {
  if (file_ != nullptr && owned_) std::fclose(file_);
  if (file_ != nullptr && !owned_) std::fflush(file_);
  file_ = nullptr;
  owned_ = false;
  std::free(buffer_);
  buffer_ = nullptr;
}

}  // namespace etcross
