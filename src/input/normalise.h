// The normalising stage: from a station file's values as read to the day's
// observation in SI units, the one form every later stage sees.
#pragma once

#include "input/observation.h"
#include "input/weather_input.h"

namespace etcross {

// The fixed layout's record already holds degrees C, kPa, MJ/m2/day, m/s
// at ZM and the rain as read, and a null field keeps the previous record's
// value: its observation is the record's values, none missing.
Observation Normalise(const DailyRecord& day);

}  // namespace etcross
