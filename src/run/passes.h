// The passes over a station's records. The all-years pass reads every
// record, computes its day, hands the day to the outputs and files its
// values into the store; its comparison pools every year. The per-year
// pass goes over the records again, a comparison for each year segment
// (the records of one YEAR in a row), filing the same values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "comparison/day_results.h"
#include "comparison/pass_shortcut.h"
#include "input/source.h"
#include "outputs/day_outlet.h"
#include "outputs/run_output.h"
#include "physics/solar_forms.h"
#include "platform/diagnostic.h"
#include "platform/output_file.h"
#include "run/program_state.h"

namespace etcross {

// What the passes read and where they write.
struct PassSetup {
  StationSource& source;            // the records
  std::vector<RunOutput*> outputs;  // every output, in the order told
  DayOutlet& days;                  // where the all-years pass's days go
  NegativeSink& negative_log;       // NEGDATA
  PassShortcut* shortcut;           // a faster per-year pass; null: none
  OutputFile* console;              // the dialogue's console, or none
  std::string input;                // the input's name in messages
  std::string key;                  // --name: the station's key; empty: none
  SolarForms solar;                 // --rso and --declination
  bool long_given;                  // the site's LONG was given
  bool skip_undefined;  // days with an undefined method left out of fits
  bool with_fits;  // the summaries' double statistics (comparison.csv, page)
  std::int32_t slots_per_month;  // the store's slots from the start
};

// Reads the header, checks the site, and runs both passes to the end of
// the input or a stop; the outputs are told all the while. The days'
// outlet is finished, also after a stop. A record cut by the end of the
// file stops the run once both passes are done.
RunStatus RunPasses(const PassSetup& setup, ProgramState& s);

// The day's stages from its observation, once its record has been counted
// into its slot: weather terms, radiation balance, wind terms and the seven
// methods. I is the day's number in the comparison. The intermediates stay
// in s for the daily files; the values come back for filing.
DayResults ComputeDay(const Observation& day, std::int32_t I, ProgramState& s);

}  // namespace etcross
