// Where the days of the all-years pass go: each output written day by day
// (a daily file, daily.csv's rows, the data checks, the page's chart) is a
// sink that takes the days' outputs in order.
#pragma once

#include <span>

#include "outputs/daily_files.h"

namespace etcross {

// Blocks of days in flight at once: where a sink that makes its text
// ahead keeps a block's text until it is written.
inline constexpr int kDayPlaces = 4;
// How many makers may make a sink's text at once, each a block of its own.
inline constexpr int kDayMakers = 2;

class DaySink {
 public:
  virtual ~DaySink() = default;

  // Writes consecutive days, those after the previous call's, one call at
  // a time. A sink that makes its text ahead writes what Make left at
  // `place` for these days.
  virtual void Write(int place, std::span<const DayOutputs> days) = 0;
  // After the last day.
  virtual void Close() {}

  // Whether the days' text is made ahead of their writing: Make, for
  // several blocks at once by different makers, then Write in order.
  virtual bool MakesAhead() const { return false; }
  // Makes the text of consecutive days and keeps it at `place` (0 to
  // kDayPlaces - 1), by maker `maker` (0 to kDayMakers - 1; each is one
  // call at a time).
  virtual void Make(int /*maker*/, int /*place*/,
                    std::span<const DayOutputs> /*days*/) {}
};

}  // namespace etcross
