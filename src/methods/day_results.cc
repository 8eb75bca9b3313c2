/*
 * Files a day's results in the monthly store and replaces the checked values that are not zero or
 * greater. All methods are stored first; CheckNegative then changes the stored values by
 * reference, so the DayResults stay as computed.
 */
#include "methods/day_results.h"

namespace etcross {

void CheckNegative(std::string_view label, Real32& value,
                   const Observation& day, NegativeSink& sink) {
  // Testing for value < 0 instead would let a NaN through.
  if (value >= 0) return;
  sink.Negative(label, value, day);
  value = 0.0001_f32;
}

void FileDayResults(const DayResults& results, const Observation& day,
                    SampleStore& store, NegativeSink& sink) {
  const std::int32_t KNT = store.KNT;
  const std::int32_t M = day.M;
  for (std::size_t m = 0; m < kMethods.size(); ++m) {
    (store.*kMethods[m].values)(KNT, M) = results.et[m];
  }
  CheckNegative(kLabelETRASCE, store.ETRASCE(KNT, M), day, sink);
  CheckNegative(kLabelETOASCE, store.ETOASCE(KNT, M), day, sink);
  CheckNegative(kLabelETrs, store.ETrs(KNT, M), day, sink);
  CheckNegative(kLabelETos, store.ETos(KNT, M), day, sink);
  CheckNegative(kLabelETRKIM, store.ETRKIM(KNT, M), day, sink);
}

}  // namespace etcross
