// What one run of a station is asked to do, however the names were given.
#pragma once

#include <cstdint>
#include <string>

#include "input/station_table.h"
#include "physics/solar_forms.h"

namespace etcross {

// Where the daily lines of the first pass are written: on a thread of
// their own when the record is long and a second processor is free
// (kAuto), or always in the main thread, or always on a thread (tests).
enum class WriterThread { kAuto, kNever, kAlways };

struct RunOptions {
  std::string input;               // the weather input file
  std::string report;              // the report file
  std::string output_dir = ".";    // folder of every other output
  bool create_output_dir = false;  // create output_dir (and its parents)
  bool csv = false;                // also write the CSV tables
  bool html = false;               // also write the HTML report
  bool check = false;              // also write the list of data findings
  bool dialogue = false;           // names came from the console dialogue

  // A delimited station file: its columns and units (a network's
  // description file, then --columns entries), its missing-value codes,
  // its site and title.
  std::string layout;      // --layout FILE; empty: none
  std::string columns;     // --columns entries
  std::string missing;     // --missing codes
  bool have_site = false;  // --site given
  SiteValues site;         // --site
  std::string title;       // --title; empty: the file's name
  bool no_header = false;  // --no-header: columns by position
  // --dry-run: read the whole input, print its intake, write nothing.
  bool dry_run = false;
  // Days on which a method is undefined left out of the month's fits (a
  // delimited file always; the fixed layout with --skip-undefined).
  bool skip_undefined = false;
  std::string stations;  // --stations TABLE: a network run
  // The station's key in every table (--name; a network's station name);
  // empty: the input file's name without its folder and extension.
  std::string name;
  int jobs = 0;  // --jobs: stations run at once; 0: the processors usable
  // The clear-sky radiation and the declination of every method (--rso,
  // --declination); the hourly step reads them too.
  SolarForms solar;
  // An hourly file's local clock (--time-zone; empty: none given, and the
  // file must be daily), and whether its hour labels end their hour.
  std::string time_zone;
  bool hour_ending = false;

  // Test seam: make the input's reads, or the writes of the output whose
  // path is fail_write_path, fail with fault_errno after so many bytes.
  std::int64_t fail_read_after = -1;
  std::string fail_write_path;
  std::int64_t fail_write_after = -1;
  int fault_errno = 0;
  // Test seam: the rename of the output whose path is fail_rename_path
  // fails with fault_errno.
  std::string fail_rename_path;
  // Test seam: where the daily lines are written.
  WriterThread writer_thread = WriterThread::kAuto;
  // Test seam: the run's memory in huge pages where the system gives them.
  bool run_arena = true;
};

}  // namespace etcross
