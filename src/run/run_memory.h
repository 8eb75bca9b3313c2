// What memory a run sets up, chosen in one place from its input's length
// and the outputs asked for.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/slots.h"
#include "run/run_options.h"

namespace etcross {

struct RunMemory {
  // Huge pages of the run's arena (its tables, day ring and output
  // buffers); 0: none.
  int huge_pages = 0;
  // Slots of each month in the store and in the mean temperatures.
  std::int32_t slots_per_month = kSlotsPerMonth;
  // Days of the page's daily chart (with --html).
  std::size_t chart_days = 0;
};

// The run's memory for an input of input_bytes bytes (-1: not known).
// - An arena from about half a year of records (16 KiB): a year's station
//   ran 4 % faster with it, a one-record station 1 % slower. One huge page
//   holds a plain run's tables, ring and eight 128 KiB output buffers;
//   with --csv or --html, two, so that the added outputs' buffers and
//   daily.csv's rows fit too.
// - The tables sized for the record's likely length, so that a short
//   station does not set up (and have the system zero) a long one's.
// - The chart's days likewise, with a year to spare, and at most 45 years:
//   blank lines make a file long without days, and a longer record grows
//   the list as it goes.
inline RunMemory PlanRunMemory(const RunOptions& options,
                               std::int64_t input_bytes) {
  constexpr std::int64_t kArenaFromBytes = 16 * 1024;
  RunMemory memory;
  if (input_bytes >= kArenaFromBytes) {
    memory.huge_pages = options.csv || options.html ? 2 : 1;
  }
  memory.slots_per_month = SlotsPerMonthFor(input_bytes);
  if (options.html) {
    constexpr std::int64_t kMostDaysReserved = std::int64_t{1} << 14;
    memory.chart_days = static_cast<std::size_t>(
        input_bytes < 0
            ? kMostDaysReserved
            : std::min(DaysLikelyIn(input_bytes) + 366, kMostDaysReserved));
  }
  return memory;
}

}  // namespace etcross
