// hourly.csv: every hour of an hourly file, its converted inputs, the
// hourly step's terms and its ETos and ETrs in mm/h.
#pragma once

#include <string>

#include "outputs/csv_tables.h"
#include "outputs/run_output.h"
#include "physics/hourly_source.h"
#include "platform/output_file.h"

namespace etcross {

// hourly.csv in the data dictionary, its station columns first.
CsvTable HourlyTable();

// An output of its own, written as the source reads the hours (of the
// all-years pass).
class HourlyCsv final : public RunOutput, public HourSink {
 public:
  explicit HourlyCsv(OutputFile& out) : out_(out) {}
  // The station of the rows (its key and title lead each); writes the
  // header row.
  void Begin(const SiteHeader& site, const StationFacts& station) override;
  void Hour(const HourOutputs& hour) override;

 private:
  OutputFile& out_;
  CsvRow row_;
  std::string station_fields_;
};

}  // namespace etcross
