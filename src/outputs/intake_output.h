// The intake of a delimited station file, said back in the outputs: as
// intake.csv with --csv (a row an item of the intake table, described in
// the data dictionary) and as a section of the page with --html.
#pragma once

#include <string>

#include "input/intake.h"
#include "outputs/csv_tables.h"
#include "outputs/html_report.h"
#include "outputs/run_output.h"
#include "platform/output_file.h"

namespace etcross {

// intake.csv's table for the data dictionary.
CsvTable IntakeCsvTable();

// The intake table as a section of the page.
std::string IntakeSection(const Intake& intake);

class IntakeOutput final : public RunOutput {
 public:
  // csv: intake.csv, or none; page: the page, or none.
  IntakeOutput(OutputFile* csv, HtmlReport* page) : csv_(csv), page_(page) {}
  // The intake the source tallies, once it is open.
  void SetIntake(const Intake* intake) { intake_ = intake; }
  void Begin(const SiteHeader& site, const StationFacts& station) override;
  // Before the page's own: its section is added first.
  void Finish() override;

 private:
  OutputFile* csv_;
  HtmlReport* page_;
  const Intake* intake_ = nullptr;
  std::string station_fields_;  // the station's key and title, as fields
};

}  // namespace etcross
