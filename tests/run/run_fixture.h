// Runs the whole program in a scratch folder of its own.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run/program.h"
#include "run/run.h"

namespace etcross::testing {

struct RunResult {
  int status;
  std::string console;  // what the program wrote to the console
  std::string errors;   // its diagnostics
};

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
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  bool Exists(const std::string& name) const {
    return std::filesystem::exists(path_ / name);
  }

  // The dialogue, answered with console_text.
  RunResult Run(const std::string& console_text) const {
    return Capture([&](OutputFile& out, std::FILE* err) {
      LineSource console;
      console.AttachText(console_text);
      return etcross::RunDialogue(console, out, err);
    });
  }

  // The command line with these arguments; standard input is empty.
  RunResult RunArgs(const std::vector<std::string>& args) const {
    return Capture([&](OutputFile& out, std::FILE* err) {
      std::vector<const char*> argv;
      for (const std::string& a : args) argv.push_back(a.c_str());
      LineSource console;
      console.AttachText("");
      return etcross::RunProgram(argv, console, out, err);
    });
  }

  // One station run with options set directly.
  RunResult RunOptionsDirect(const RunOptions& options) const {
    return Capture([&](OutputFile&, std::FILE* err) {
      return etcross::RunStation(options, nullptr, err);
    });
  }

  // Names in the folder, dot files included.
  std::vector<std::string> List() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Names that start with a dot: temporary files left behind.
  std::vector<std::string> Leftovers(const std::string& sub = ".") const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_ / sub)) {
      const std::string n = e.path().filename().string();
      if (!n.empty() && n[0] == '.') names.push_back(n);
    }
    return names;
  }

 private:
  // Runs in this folder, whichever folder another ScratchFolder made
  // current.
  template <typename F>
  RunResult Capture(F run) const {
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(path_);
    std::string console_text;
    std::FILE* err = std::tmpfile();
    int status;
    {
      OutputFile console_out;
      console_out.AttachMemory(&console_text);
      status = run(console_out, err);
    }
    std::filesystem::current_path(cwd);
    RunResult r{status, console_text, {}};
    std::rewind(err);
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, err)) > 0)
      r.errors.append(buf, n);
    std::fclose(err);
    return r;
  }

  std::filesystem::path path_;
  std::filesystem::path old_;
};

inline constexpr const char* kPrompt =
    " ENTER THE INPUT FILE NAME\n AND \n OUTPUT FILE NAME .\n\n\n";

// The fields of a line split at `by`, an empty field at its end kept.
inline std::vector<std::string> Split(const std::string& line, char by) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  std::string part;
  while (std::getline(in, part, by)) parts.push_back(part);
  if (!line.empty() && line.back() == by) parts.emplace_back();
  return parts;
}

// A command line's arguments followed by more.
inline std::vector<std::string> With(std::vector<std::string> args,
                                     const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

}  // namespace etcross::testing
