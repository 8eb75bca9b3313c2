// Runs the whole program in a scratch folder of its own.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/program.h"
#include "driver/run.h"

namespace etcross::testing {

struct RunResult {
  int status;
  std::string console;  // what the program wrote to the console
  std::string errors;   // its diagnostics
};

// Construction moves the process's working directory into the new folder and destruction moves it
// back before deleting, so relative names used by a test land here. Folders alive together have to
// be destroyed in the reverse order of their construction, as locals of one scope are.
class ScratchFolder {
 public:
  ScratchFolder() {
    char name[] = "/tmp/etcross_run_XXXXXX";
    path_ = mkdtemp(name);
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(path_);
  }
  const std::filesystem::path& path() const { return path_; }

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name, std::ios::binary) << text;
  }
  // Gives "" for an absent file as well as for an empty one; a test that needs the difference also
  // asks Exists.
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool Exists(const std::string& name) const {
    return std::filesystem::exists(path_ / name);
  }

  RunResult Run(const std::string& console_text) const {
    LineSource console;
    console.AttachText(console_text);
    const std::string out_name = (path_ / ".console").string();
    std::FILE* err = std::tmpfile();
    int status;
    {
      // The inner scope destroys console_out before .console is read back and removed below.
      OutputFile console_out;
      console_out.Open(out_name);
      status = etcross::RunDialogue(console, console_out, err);
    }
    RunResult r{status, Read(".console"), {}};
    std::filesystem::remove(out_name);
    // The stream was last written to, and C requires repositioning before the same stream is read;
    // without it the diagnostics would not be read from their start.
    std::rewind(err);
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, err)) > 0)
      r.errors.append(buf, n);
    std::fclose(err);
    return r;
  }

 private:
  std::filesystem::path path_;
  std::filesystem::path old_;
};

inline constexpr const char* kPrompt =
    " ENTER THE INPUT FILE NAME\n AND \n OUTPUT FILE NAME .\n\n\n";

}  // namespace etcross::testing
