// The fixed layout as a source: a title line, a site line (YEAR LAT LONG
// ELEV ZH ZM), then one free-format record of twelve values a day, a null
// value keeping the previous record's.
#pragma once

#include <string>

#include "input/free_format.h"
#include "input/line_source.h"
#include "input/source.h"
#include "input/weather_input.h"

namespace etcross {

class FixedLayoutSource final : public StationSource {
 public:
  // name: the input's name in messages.
  FixedLayoutSource(LineSource& input, std::string name)
      : input_(input), name_(std::move(name)) {}

  RunStatus ReadHeader(SiteHeader& site, std::int32_t& year,
                       HeaderFacts& facts) override;
  SourceRead Next(std::int32_t I, SourceRecord& record,
                  RunStatus& stop) override;
  bool StepBack() override {
    if (!rewound_ && records_ > 0) --records_;
    return input_.StepBack();
  }
  bool Rewind() override {
    rewound_ = true;
    return input_.Rewind();
  }
  std::int64_t line() const override { return input_.line_number(); }
  std::int32_t year() const override { return day_.YEAR; }
  bool MissesValues() const override { return false; }
  std::string IntakeText() const override;
  // A null WD keeps the previous record's value, which is by then the
  // previous day's 2 m speed: the next record reads on from it.
  void DayComputed(Real32 wd_2m) override { day_.WD = wd_2m; }
  std::int64_t incomplete_line() const override { return incomplete_line_; }

 private:
  LineSource& input_;
  std::string name_;
  FreeFormatReader reader_;
  // The record as read, kept from one read to the next (and into the
  // second pass): a null field keeps its value.
  DailyRecord day_;
  std::int64_t incomplete_line_ = 0;
  // The records of the first pass, for the intake.
  std::int64_t records_ = 0;
  bool rewound_ = false;
};

}  // namespace etcross
