// The sinks of the days' outputs: each output of the all-years pass
// written day by day, as a DaySink.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "outputs/csv_tables.h"
#include "outputs/daily_files.h"
#include "outputs/data_checks.h"
#include "outputs/day_sink.h"
#include "outputs/html_report.h"
#include "platform/prefaulted_allocator.h"

namespace etcross {

// The day's data checks, from what its lines print: the observation, RA,
// RSO and EMX, and the lines its record was read from.
class ChecksSink final : public DaySink {
 public:
  explicit ChecksSink(DataChecks& checks) : checks_(checks) {}
  void Write(int place, std::span<const DayOutputs> days) override;

 private:
  DataChecks& checks_;
};

// The day's line of one of the five daily files (a kDailyFile* bit).
class DailyFileSink final : public DaySink {
 public:
  DailyFileSink(DailyFiles& files, unsigned file)
      : files_(files), file_(file) {}
  void Write(int place, std::span<const DayOutputs> days) override;

 private:
  DailyFiles& files_;
  unsigned file_;
};

// daily.csv's rows, the costliest of the day's outputs (some 44 shortest
// floats a row): made ahead, a block at a time, by both threads, then
// written, and the days' totals counted, in order.
class CsvDaysSink final : public DaySink {
 public:
  CsvDaysSink(CsvTables& csv, OutputFile& daily_csv)
      : csv_(csv), daily_csv_(daily_csv) {}
  void Write(int place, std::span<const DayOutputs> days) override;
  bool MakesAhead() const override { return true; }
  void Make(int maker, int place, std::span<const DayOutputs> days) override;

 private:
  static_assert(kDayMakers <= CsvTables::kRowMakers);
  // A row is about 430 bytes.
  static constexpr std::size_t kRowRoom = 512;
  using Rows = std::vector<char, PrefaultedAllocator<char>>;
  CsvTables& csv_;
  OutputFile& daily_csv_;
  std::array<Rows, kDayPlaces> rows_;
};

// The day's point of the page's daily chart, drawn after the last day.
class ChartSink final : public DaySink {
 public:
  explicit ChartSink(HtmlReport& html) : html_(html) {}
  void Write(int place, std::span<const DayOutputs> days) override;
  void Close() override { html_.DrawDays(); }

 private:
  HtmlReport& html_;
};

}  // namespace etcross
