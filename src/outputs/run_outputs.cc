/*
 * Passes the run's events on to the code that formats them: the report functions, the data checks,
 * the CSV tables and the page. The outputs do no arithmetic on the weather themselves. AddDaySinks
 * gives out pointers to sinks held as members, so an output must stay at the same address for as
 * long as the days are being written. What is gathered during the run reaches the closing tables
 * and the page in Finish, after the days and comparisons.
 */
#include "outputs/run_outputs.h"

#include "outputs/regression_report.h"

namespace etcross {

void ReportOutput::Begin(const SiteHeader& site, const StationFacts& station) {
  WriteSiteLine(site, station.year, report_);
}

void ReportOutput::SegmentBegins(std::int32_t year) {
  WriteYearBlock(year, report_);
}

void ReportOutput::Comparison(const ComparisonSummary& c) {
  WriteComparisonReport(c, report_);
}

DailyFilesOutput::DailyFilesOutput(DailyFiles& files)
    : sinks_{{{files, kDailyFileDaily},
              {files, kDailyFileElements},
              {files, kDailyFileSolar},
              {files, kDailyFileEtrsEtos},
              {files, kDailyFileKm82Etos}}} {}

void DailyFilesOutput::AddDaySinks(std::vector<DaySink*>& sinks) {
  // The loop variable has to be a reference: the address of a copy would dangle after each turn.
  // The array's order is the order in which a day reaches the five files.
  for (DailyFileSink& sink : sinks_) sinks.push_back(&sink);
}

void ChecksOutput::Header(const SiteHeader& site, std::int32_t year,
                          const HeaderFacts& facts) {
  checks_.CheckHeader(site, year, facts);
}

void ChecksOutput::AddDaySinks(std::vector<DaySink*>& sinks) {
  sinks.push_back(&sink_);
}

void CsvOutput::Start(SeriesSet series) {
  // The network's own ET: bit 0 published_eto, bit 1 published_etr.
  const unsigned published = ((series >> kPublishedEtoSeries) & 1U) |
                             (((series >> kPublishedEtrSeries) & 1U) << 1);
  // By now published is 0 to 3: a run with published_etr alone gives 2, one with both gives 3.
  tables_.SetHourly((series & kHourlySumSeries) != 0);
  tables_.WriteHeaders(files_.daily, files_.comparison, published);
}

void CsvOutput::Begin(const SiteHeader&, const StationFacts& station) {
  tables_.Begin(station);
}

void CsvOutput::AddDaySinks(std::vector<DaySink*>& sinks) {
  sinks.push_back(&days_);
}

void CsvOutput::Comparison(const ComparisonSummary& c) {
  tables_.WriteComparison(c, files_.comparison);
}

void CsvOutput::Finish() {
  tables_.WriteClosingTables(files_.totals, files_.annual, files_.site,
                             files_.package);
}

void PageOutput::Begin(const SiteHeader&, const StationFacts& station) {
  page_.Begin(station);
}

void PageOutput::AddDaySinks(std::vector<DaySink*>& sinks) {
  sinks.push_back(&chart_);
}

void PageOutput::Comparison(const ComparisonSummary& c) {
  page_.AddComparison(c);
}

void PageOutput::Finish() { page_.Finish(out_, &checks_); }

}  // namespace etcross
