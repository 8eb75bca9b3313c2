// The outputs of a run, each a RunOutput: the report, the five daily
// files, the data checks, the CSV tables and the page.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "outputs/csv_tables.h"
#include "outputs/daily_files.h"
#include "outputs/data_checks.h"
#include "outputs/day_sinks.h"
#include "outputs/html_report.h"
#include "outputs/run_output.h"
#include "platform/output_file.h"

namespace etcross {

// The report file: its site line, each year segment's year block and each
// comparison's tables.
class ReportOutput final : public RunOutput {
 public:
  explicit ReportOutput(OutputFile& report) : report_(report) {}
  void Begin(const SiteHeader& site, const StationFacts& station) override;
  void SegmentBegins(std::int32_t year) override;
  void Comparison(const ComparisonSummary& c) override;

 private:
  OutputFile& report_;
};

// DAILY, ELEMENTS, SOLAR, ETrsETos and KM82ETos: a line a day each.
class DailyFilesOutput final : public RunOutput {
 public:
  explicit DailyFilesOutput(DailyFiles& files);
  void AddDaySinks(std::vector<DaySink*>& sinks) override;

 private:
  std::array<DailyFileSink, 5> sinks_;
};

// The data checks of every run, listed in checks.csv with --check (csv:
// that file, or none).
class ChecksOutput final : public RunOutput {
 public:
  explicit ChecksOutput(OutputFile* csv) : checks_(csv), sink_(checks_) {}
  void Start(SeriesSet series) override {
    checks_.SetHourly((series & kHourlySumSeries) != 0);
  }
  void Header(const SiteHeader& site, std::int32_t year,
              const HeaderFacts& facts) override;
  void AddDaySinks(std::vector<DaySink*>& sinks) override;
  DataChecks& checks() { return checks_; }

 private:
  DataChecks checks_;
  ChecksSink sink_;
};

// The files of --csv.
struct CsvFiles {
  OutputFile& daily;
  OutputFile& comparison;
  OutputFile& totals;
  OutputFile& annual;
  OutputFile& site;
  OutputFile& package;
};

// The CSV tables: daily.csv a row a day, comparison.csv the rows of each
// comparison, and the tables that close the run.
class CsvOutput final : public RunOutput {
 public:
  explicit CsvOutput(const CsvFiles& files)
      : files_(files), days_(tables_, files.daily) {}
  void Start(SeriesSet series) override;
  void Begin(const SiteHeader& site, const StationFacts& station) override;
  void AddDaySinks(std::vector<DaySink*>& sinks) override;
  bool ComparisonReadsDays() const override { return true; }
  void Comparison(const ComparisonSummary& c) override;
  void Finish() override;
  // intake.csv is written too: the data dictionary describes it.
  void DescribeIntake() { tables_.DescribeIntake(); }

 private:
  CsvFiles files_;
  CsvTables tables_;
  CsvDaysSink days_;
};

// The page: the report itself is made by HtmlReport; this hands it the
// run's events. chart_days: room for so many days from the start; checks:
// the run's, whose findings the page lists.
class PageOutput final : public RunOutput {
 public:
  PageOutput(OutputFile& out, const DataChecks& checks, std::size_t chart_days)
      : out_(out), checks_(checks), chart_days_(chart_days), chart_(page_) {}
  void Start(SeriesSet) override { page_.ReserveDays(chart_days_); }
  void Begin(const SiteHeader& site, const StationFacts& station) override;
  void AddDaySinks(std::vector<DaySink*>& sinks) override;
  bool ComparisonReadsDays() const override { return true; }
  void Comparison(const ComparisonSummary& c) override;
  void Finish() override;
  // Where other parts of the program add a section of their own.
  HtmlReport& page() { return page_; }

 private:
  OutputFile& out_;
  const DataChecks& checks_;
  std::size_t chart_days_;
  HtmlReport page_;
  ChartSink chart_;
};

}  // namespace etcross
