// Days on which a method is undefined: its inputs missing from the
// observation, or its value not a number (TMAX below TMIN under a square
// root, for one). Such a day keeps the methods it can compute and is left
// out of its month's fits, so that every pair is fitted on the same days.
#pragma once

#include "comparison/day_results.h"
#include "comparison/sample_store.h"
#include "input/observation.h"
#include "physics/method_table.h"

namespace etcross {

// Sets to NaN each method's value whose inputs (its row's needs) the day
// is missing; returns whether any method's value is undefined (NaN).
bool MarkUndefined(const Observation& day, DayResults& results);

// Files a day with an undefined method into the free slot after its
// month's last (KNT; CountDay counted it, this takes it back), where the
// daily lines read it, and counts it in LEFT: the month's fits do not see
// it. Only the defined values meet the negative-value check.
void FileLeftOutDay(const DayResults& results, const Observation& day,
                    SampleStore& store, NegativeSink& sink);

}  // namespace etcross
