// One output of a run, as the driver sees every one. It is started, told
// the header just read and then the station once its site is accepted,
// given the days of the all-years pass through its day sinks (which a
// writer thread may run), told where each year segment begins, given the
// summary of each comparison, and finished, a run stopped on its data
// too. Its files are then replaced with every other output's, all or none
// (the run's file table does that, in one step for every output).
//
// To add an output: a class that implements RunOutput, its files in the
// run's file table (run/output_files.h), and the line that adds it to the
// run's outputs (run/run.cc).
#pragma once

#include <cstdint>
#include <vector>

#include "comparison/summaries.h"
#include "input/source.h"
#include "input/weather_input.h"
#include "outputs/csv_tables.h"
#include "outputs/day_sink.h"

namespace etcross {

class RunOutput {
 public:
  virtual ~RunOutput() = default;

  // Once the header is read (or could not be), before anything else:
  // series are those the run compares.
  virtual void Start(SeriesSet /*series*/) {}
  // The header as read, year its YEAR, before the run checks its site.
  virtual void Header(const SiteHeader& /*site*/, std::int32_t /*year*/,
                      const HeaderFacts& /*facts*/) {}
  // The station, its site accepted.
  virtual void Begin(const SiteHeader& /*site*/,
                     const StationFacts& /*station*/) {}
  // Adds its sinks of the all-years pass's days, in the order each day is
  // written to them.
  virtual void AddDaySinks(std::vector<DaySink*>& /*sinks*/) {}
  // Whether its Comparison() reads what its day sinks write: the days are
  // then all written before the first comparison.
  virtual bool ComparisonReadsDays() const { return false; }
  // Before the first read of a year segment of the per-year pass, year the
  // segment's (the last such finds the end of the input: no comparison
  // follows it).
  virtual void SegmentBegins(std::int32_t /*year*/) {}
  // A comparison just ended.
  virtual void Comparison(const ComparisonSummary& /*c*/) {}
  // The run's end, normal or stopped on the data: what closes the output.
  virtual void Finish() {}
};

}  // namespace etcross
