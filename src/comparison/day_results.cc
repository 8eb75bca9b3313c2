/*
 * Files one day's method values into the store and corrects the stored copies in place, leaving
 * results as computed; CountDay must have set KNT for the day's month first.
 */
#include "comparison/day_results.h"

#include <cmath>

namespace etcross {

void CheckNegative(std::string_view label, Real32& value,
                   const Observation& day, NegativeSink& sink) {
  // NaN fails this test too, so it is logged and replaced like a negative.
  if (value >= 0) return;
  sink.Negative(label, value, day);
  value = 0.0001_f32;
}

void FileDayResults(const DayResults& results, const Observation& day,
                    SampleStore& store, NegativeSink& sink,
                    bool keep_undefined) {
  const std::int32_t KNT = store.KNT;
  const std::int32_t M = day.M;
  for (std::size_t m = 0; m < kMethodCount; ++m) {
    store.ET[m](KNT, M) = results.et[m];
  }
  for (const std::size_t m : kStepOrder) {
    Real32& value = store.ET[m](KNT, M);
    switch (kMethods[m].negative) {
      case NegativeRule::kLogged:
        if (keep_undefined && std::isnan(static_cast<double>(value))) break;
        CheckNegative(kMethods[m].negative_label, value, day, sink);
        break;
      case NegativeRule::kKept:
        break;
      case NegativeRule::kRaised:
        // NaN < 0 is false, so NaN stays here; -0.3 becomes 0.0001 unlogged.
        if (value < 0) value = 0.0001_f32;
        break;
    }
  }
}

}  // namespace etcross
