// Where the all-years pass hands its days: each day's outputs go to the
// outputs' day sinks in order, here at once; run/speed/ has a writer
// thread behind the same interface.
#pragma once

#include <span>
#include <vector>

#include "outputs/day_sink.h"

namespace etcross {

class DayOutlet {
 public:
  virtual ~DayOutlet() = default;
  // Where the next day goes; Commit() hands it over.
  virtual DayOutputs& Next() = 0;
  virtual void Commit() = 0;
  // No more days: the sinks are closed once the days handed over are
  // written (they may still be closing when this returns).
  virtual void EndOfDays() = 0;
  // After EndOfDays: returns once every day handed over is written.
  virtual void WaitUntilWritten() = 0;
  // Every day is written and the sinks are closed when this returns (also
  // after a stop, without EndOfDays); what went wrong in writing is
  // thrown here.
  virtual void Finish() = 0;
};

// Each day written to every sink as it is handed over.
class PlainDayOutlet final : public DayOutlet {
 public:
  explicit PlainDayOutlet(std::vector<DaySink*> sinks)
      : sinks_(std::move(sinks)) {}
  DayOutputs& Next() override { return day_; }
  void Commit() override {
    for (DaySink* sink : sinks_) {
      if (sink->MakesAhead()) sink->Make(0, 0, {&day_, 1});
      sink->Write(0, {&day_, 1});
    }
  }
  void EndOfDays() override { Finish(); }
  void WaitUntilWritten() override {}
  void Finish() override {
    if (closed_) return;
    closed_ = true;
    for (DaySink* sink : sinks_) sink->Close();
  }

 private:
  std::vector<DaySink*> sinks_;
  DayOutputs day_;
  bool closed_ = false;
};

}  // namespace etcross
