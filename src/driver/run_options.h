// What one run of a station is asked to do, however the names were given.
#pragma once

#include <string>

namespace etcross {

struct RunOptions {
  std::string input;              // the weather input file
  std::string report;             // the report file
  std::string output_dir = ".";   // folder of every other output
  bool create_output_dir = false; // create output_dir (and its parents)
  bool csv = false;               // also write the CSV tables
  bool html = false;              // also write the HTML report
  bool check = false;             // also write the list of data findings
  bool dialogue = false;          // names came from the console dialogue
};

}  // namespace etcross
