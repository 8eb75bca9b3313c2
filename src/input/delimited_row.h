// One row of a delimited station file normalised into a day's
// observation in SI units: its date (and an hourly row's time), every
// value converted and held against its bounds, the humidity form read.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "input/columns.h"
#include "input/intake.h"
#include "input/observation.h"

namespace etcross {

// Where a row could not be read.
struct RowFailure {
  Column column = Column::kDate;
  std::string text;  // the cell as written, cut to 40 characters
  std::string why;
  bool whole_row = false;  // the row itself is wrong, not one cell: why says
};

// The time of an hourly file's row on the local clock: the minute of its
// day at which the hour starts, and the offset from UTC the row gives
// (a time column's `+hh:mm` or `Z`), if it gives one.
struct RowTime {
  std::int32_t minute = 0;
  bool has_offset = false;
  std::int32_t offset = 0;  // minutes east of UTC
};

// What a row's reading tells besides its observation: the values outside
// their bounds, and (when intake is given) the counts of the intake.
struct RowTally {
  Intake* intake = nullptr;
  std::vector<OutOfBounds> out_of_bounds;
};

// The observation of one row: its date and every quantity in SI, a
// missing cell (empty, NA, NaN or one of the codes) marked missing and
// NaN, a value outside its quantity's bounds too, EDPT from the chosen
// humidity form (missing when any of its inputs is). False when the date
// cannot be read or a cell is neither a number nor a missing-value code.
// An hourly file's row gives its hour's mean temperature as TMAX and
// TMIN, its radiation in MJ/m2 in the hour, and its time in *time.
bool NormaliseRow(const StationLayout& layout,
                  std::span<const std::string_view> cells, Observation& day,
                  RowFailure* failure, RowTally* tally = nullptr,
                  RowTime* time = nullptr);

// The cell as messages quote it: its first 40 characters.
std::string CutCell(std::string_view text);

}  // namespace etcross
