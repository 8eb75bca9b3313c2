// The files of a run: the weather input, and one table of every output
// that drives opening, the same-file checks, the output folder and the
// replacement of earlier outputs.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "input/line_source.h"
#include "outputs/daily_files.h"
#include "platform/diagnostic.h"
#include "platform/output_file.h"
#include "run/run_options.h"

namespace etcross {

// Holds a lock on a folder while a run writes into it; released when
// destroyed, or by the kernel however the process ends.
class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();
  // False with errno EWOULDBLOCK when another run holds the folder.
  bool Acquire(const std::string& folder);

 private:
  int fd_ = -1;      // the folder, flock'ed
  int socket_ = -1;  // bound to the folder's name in the kernel
};

// The folders a run created for its outputs (-o), removed, the deepest
// first, when destroyed unless kept: a run that replaces nothing leaves no
// folder it made. Each is registered for removal on an interrupt.
class CreatedFolders {
 public:
  CreatedFolders() = default;
  CreatedFolders(const CreatedFolders&) = delete;
  CreatedFolders& operator=(const CreatedFolders&) = delete;
  ~CreatedFolders() { Remove(); }
  // Creates `path` and its missing parents. Returns false with errno set.
  bool Create(const std::string& path);
  // Removes every folder created (those still empty).
  void Remove();
  // Keeps them: they hold the outputs.
  void Keep();

 private:
  struct Made {
    std::string path;
    int slot;  // among the interrupt's removals
  };
  std::vector<Made> made_;
};

struct RunFiles {
  CreatedFolders created;  // destroyed last: after the temporaries
  FolderLock output_lock;  // the output folder
  FolderLock report_lock;  // the report's folder, when it is another
  LineSource input;
  OutputFile report;
  DailyFiles daily;
  OutputFile negdata;
  OutputFile daily_csv;       // --csv
  OutputFile comparison_csv;  // --csv
  OutputFile totals_csv;      // --csv
  OutputFile annual_csv;      // --csv
  OutputFile site_csv;        // --csv
  OutputFile data_package;    // --csv
  OutputFile hourly_csv;      // --csv of an hourly file (--time-zone)
  OutputFile html;            // --html
  OutputFile checks_csv;      // --check
  OutputFile intake_csv;      // --csv of a delimited file
  bool delimited = false;     // the input is a delimited station file
};

// Which option asks for an output.
enum class OutputKind {
  kAlways,
  kCsv,
  kHtml,
  kCheck,
  kHourlyCsv,
  kIntakeCsv  // --csv of a delimited file
};

struct OutputEntry {
  std::string_view name;  // in the output folder; empty for the report
  OutputFile& (*file)(RunFiles&);
  OutputKind kind;
};

// Every output of a run, in the order they are opened.
inline constexpr std::array<OutputEntry, 17> kOutputTable = {{
    {"", [](RunFiles& f) -> OutputFile& { return f.report; },
     OutputKind::kAlways},
    {"DAILY", [](RunFiles& f) -> OutputFile& { return f.daily.daily; },
     OutputKind::kAlways},
    {"ELEMENTS", [](RunFiles& f) -> OutputFile& { return f.daily.elements; },
     OutputKind::kAlways},
    {"SOLAR", [](RunFiles& f) -> OutputFile& { return f.daily.solar; },
     OutputKind::kAlways},
    {"ETrsETos", [](RunFiles& f) -> OutputFile& { return f.daily.etrs_etos; },
     OutputKind::kAlways},
    {"KM82ETos", [](RunFiles& f) -> OutputFile& { return f.daily.km82_etos; },
     OutputKind::kAlways},
    {"NEGDATA", [](RunFiles& f) -> OutputFile& { return f.negdata; },
     OutputKind::kAlways},
    {"daily.csv", [](RunFiles& f) -> OutputFile& { return f.daily_csv; },
     OutputKind::kCsv},
    {"comparison.csv",
     [](RunFiles& f) -> OutputFile& { return f.comparison_csv; },
     OutputKind::kCsv},
    {"totals.csv", [](RunFiles& f) -> OutputFile& { return f.totals_csv; },
     OutputKind::kCsv},
    {"annual_totals.csv",
     [](RunFiles& f) -> OutputFile& { return f.annual_csv; }, OutputKind::kCsv},
    {"site.csv", [](RunFiles& f) -> OutputFile& { return f.site_csv; },
     OutputKind::kCsv},
    {"datapackage.json",
     [](RunFiles& f) -> OutputFile& { return f.data_package; },
     OutputKind::kCsv},
    {"hourly.csv", [](RunFiles& f) -> OutputFile& { return f.hourly_csv; },
     OutputKind::kHourlyCsv},
    {"intake.csv", [](RunFiles& f) -> OutputFile& { return f.intake_csv; },
     OutputKind::kIntakeCsv},
    {"report.html", [](RunFiles& f) -> OutputFile& { return f.html; },
     OutputKind::kHtml},
    {"checks.csv", [](RunFiles& f) -> OutputFile& { return f.checks_csv; },
     OutputKind::kCheck},
}};

// Whether the run's options, and whether its input is a delimited file, ask
// for an output.
bool Wanted(const OutputEntry& entry, const RunOptions& options,
            bool delimited_input);
inline bool Wanted(const OutputEntry& entry, const RunOptions& options,
                   const RunFiles& files) {
  return Wanted(entry, options, files.delimited);
}
// The output's path: the report as given, any other in the output folder.
std::string OutputPath(const OutputEntry& entry, const RunOptions& options);

// Opens the input, refuses an empty report name and names that would make
// an output overwrite the input or two outputs share a file, creates the
// output folder when asked, locks the folders written and opens every
// wanted output for replacement. On failure nothing was created or changed
// (exit 2). Interrupts wait meanwhile: one that came ends the process once
// its files are registered for removal.
RunStatus OpenRunFiles(const RunOptions& options, RunFiles& files);

// Completes every wanted output and renames each over its final name. When
// any write or close fails, or an output cannot be replaced, removes what
// is left and replaces nothing (exit 3). An interrupt before the renames
// ends the process with no output replaced; one during or after them
// waits, and the run ends with its own status, the outputs all replaced
// (the returned status then has exit 0 and a message saying so). A rename
// that still fails names the outputs already replaced (exit 3).
RunStatus CommitRunFiles(const RunOptions& options, RunFiles& files);

// True when the two names would open the same file: the same existing
// file under any spelling or link, or the same new name in one folder.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace etcross
