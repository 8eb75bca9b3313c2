// The page's section of an hourly file: the mean day of each month (the
// hourly ETos and net radiation by the hour of the clock) and the days'
// sums of hourly ETos and ETrs against the daily equation's, month by
// month.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "outputs/day_sink.h"
#include "outputs/html_report.h"
#include "outputs/run_output.h"
#include "physics/hourly_source.h"

namespace etcross {

class HourlyPage final : public RunOutput, public HourSink, public DaySink {
 public:
  // Adds its section to page once the all-years comparison ends.
  explicit HourlyPage(HtmlReport& page) : page_(page) {}

  void Hour(const HourOutputs& hour) override;
  void AddDaySinks(std::vector<DaySink*>& sinks) override {
    sinks.push_back(this);
  }
  bool ComparisonReadsDays() const override { return true; }
  void Comparison(const ComparisonSummary& c) override;
  void Write(int place, std::span<const DayOutputs> days) override;

  // The section's HTML as it stands (tests).
  std::string Section() const;

 private:
  // Sums by month (0 to 11) and hour of the clock (0 to 23) of the hours
  // whose value is defined.
  struct Mean {
    double sum = 0;
    std::int64_t n = 0;
    double value() const { return n > 0 ? sum / static_cast<double>(n) : NAN; }
  };
  std::array<std::array<Mean, 24>, 12> etos_{}, rn_{};
  // By month: the days whose sums and daily values are all defined (and
  // not left out), and the sums of ETos, its hourly sum, ETrs and its.
  struct Month {
    std::int64_t days = 0;
    double etos = 0, etos_sum = 0, etrs = 0, etrs_sum = 0;
  };
  std::array<Month, 12> months_{};
  HtmlReport& page_;
  bool added_ = false;
};

}  // namespace etcross
