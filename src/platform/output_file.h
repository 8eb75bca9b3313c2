// A sequential text file written line by line through a large buffer.
//
// An output of a run is written to a temporary file beside its final name
// and renamed over that name by Commit(), so a run that fails leaves the
// earlier file as it was. Every write is checked: the first failure is kept
// (error()) and later writes are dropped.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/prefaulted_allocator.h"

namespace etcross {

// The folder of a file name ("." for a bare name, "/" at the root) and its
// last component.
std::string FolderOf(const std::string& path);
std::string BaseOf(const std::string& path);

// The file a name finally designates: its symbolic links followed, even to
// a target not yet there, as a shell redirection would. Returns false with
// errno set on a loop of links.
bool FollowLinks(const std::string& name, std::string* path);

// The descriptor a name stands for as it is: 1 for "-" and "/dev/stdout",
// 2 for "/dev/stderr"; -1 for any other name.
int StandardStreamOf(const std::string& name);

// The temporary file's name pattern for an output at `path`:
// "FOLDER/.NAME.XXXXXX", or, when that is longer than the folder's longest
// name (name_max, 255 on most file systems), NAME cut so that it fits.
std::string TemporaryPattern(const std::string& path, long name_max);

// 0 when the file at `path` (its links followed) can be replaced by a
// rename in its folder; otherwise the errno the rename would fail with:
// EACCES for a folder this user may not write, EPERM for a file of another
// user in a sticky folder (/tmp), EISDIR for a folder.
int ReplaceRefusal(const std::string& path);

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // An uncommitted temporary file is removed; a direct file is flushed.
  ~OutputFile();

  // Creates or truncates the file itself. Returns false with errno set.
  bool Open(const std::string& name);
  // Prepares to replace `name`: a regular file (or a name not yet there,
  // or a link to either) gets a temporary file (TemporaryPattern) in the
  // folder of the file it names, renamed over it by Commit(), with the
  // permission bits of the file it replaces. Any other existing file (a
  // device, a FIFO) is opened and written directly, and a standard stream's
  // name (StandardStreamOf) writes to that descriptor as it is. Returns
  // false with errno set; EACCES also when an existing file is not
  // writable, and the errno of ReplaceRefusal when it cannot be replaced.
  bool OpenReplacing(const std::string& name);
  // Writes to an already open descriptor (the console); does not own it.
  void Attach(int fd);
  // Appends everything written to *text (tests).
  void AttachMemory(std::string* text);

  // A line made by a writer of lines (FieldLine), ended.
  template <typename Line>
  void Write(const Line& line) {
    WriteLine(line.view());
  }
  void WriteLine(std::string_view text) {
    if (!is_open()) return;
    if (used_ + text.size() + 1 <= buffer_->ready()) {
      char* const out = buffer_->data() + used_;
      // An empty view may hold no pointer at all: memcpy must not see it.
      if (!text.empty()) std::memcpy(out, text.data(), text.size());
      out[text.size()] = '\n';
      used_ += text.size() + 1;
      return;
    }
    Append(text.data(), text.size());
    Append("\n", 1);
  }
  // Writes lines already ended, as they are.
  void WriteText(std::string_view text) {
    if (is_open() && !text.empty()) Append(text.data(), text.size());
  }
  void Flush();
  // Flushes and closes; a temporary file is then ready to be renamed.
  // Returns false (error() set) when anything written was lost.
  bool Finish();
  // Renames a finished temporary file over its final name. Returns false
  // with error() set on failure.
  bool Commit();
  // Whether Commit() renames a temporary file (false for a file written
  // directly).
  bool replaces() const { return !temp_path_.empty(); }
  // 0 when the temporary can be renamed over its final name now, else the
  // rename's likely errno (ReplaceRefusal); 0 for a file written directly.
  int CommitRefusal() const;
  // Removes the temporary file, if any, and forgets the output.
  void Discard();
  // The file a temporary is to replace, opened for reading; -1 when there
  // was none when the output was opened, or it cannot be opened now.
  int OpenReplaced() const;

  bool is_open() const { return fd_ >= 0 || memory_ != nullptr; }
  // errno of the first failed write, close or rename; 0 when none.
  int error() const { return error_; }
  // The name given to OpenReplacing or Open.
  const std::string& name() const { return name_; }

  // Test seam: writes fail with err once `bytes` more bytes were written.
  void FailWritesAfter(std::int64_t bytes, int err) {
    fail_after_ = bytes;
    fail_errno_ = err;
  }
  // Test seam: Commit()'s rename fails with err.
  void FailRenameWith(int err) { fail_rename_errno_ = err; }

 private:
  // 32 KiB: half the memory of 64 KiB at the same speed (measured; a
  // station's outputs have seven of them).
  static constexpr std::size_t kBufferSize = 1 << 15;
  // In the run's arena: 128 KiB, while 1 MiB stays for the tables of 25
  // years (about 300 KiB), the day ring (120 KiB) and the page's chart
  // days (about 500 KiB): the seven outputs of a plain run find room in
  // one huge page, and all twelve in the two of a run with --csv or
  // --html.
  static constexpr std::size_t kArenaBufferSize = 1 << 17;
  static constexpr std::size_t kArenaKept = 1 << 20;
  void Append(const char* data, std::size_t n);
  void Close();

  int fd_ = -1;
  bool owned_ = false;
  std::string* memory_ = nullptr;
  std::unique_ptr<PrefaultedBuffer> buffer_;
  std::size_t used_ = 0;
  int error_ = 0;
  std::string name_;
  std::string final_path_;  // the file a temporary replaces
  std::string temp_path_;   // empty when written directly
  bool replaces_ = false;   // final_path_ named a file when opened
  int temp_slot_ = -1;      // its slot among the interrupt's temporaries
  std::int64_t fail_after_ = -1;
  int fail_errno_ = 0;
  int fail_rename_errno_ = 0;
};

}  // namespace etcross
