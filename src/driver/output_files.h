// Opening the eight files of a run, refusing any name that would make an
// output overwrite the weather input or two outputs share one file.
#pragma once

#include <string>

#include "input/line_source.h"
#include "reports/daily_files.h"
#include "reports/output_file.h"

namespace etcross {

// Fixed names of the daily output files and the negative-value log, opened
// in the working directory.
inline constexpr const char* kDailyName = "DAILY";
inline constexpr const char* kElementsName = "ELEMENTS";
inline constexpr const char* kSolarName = "SOLAR";
inline constexpr const char* kEtrsEtosName = "ETrsETos";
inline constexpr const char* kKm82EtosName = "KM82ETos";
inline constexpr const char* kNegdataName = "NEGDATA";

struct RunFiles {
  LineSource input;
  OutputFile report;
  DailyFiles daily;
  OutputFile negdata;
};

// Opens the input (created empty when missing, as any file of the run),
// then, once no output would be the input or another output, the report
// and the six fixed-name files. On failure returns false and sets *error
// to a one-line reason.
bool OpenRunFiles(const std::string& DATA1, const std::string& OUT1,
                  RunFiles& files, std::string* error);

// True when the two names would open the same file: the same existing
// file under any spelling or link, or the same new name in one folder.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace etcross
