/*
 * Turns a method's missing inputs into NaN in the day's results, and files an undefined day past
 * the end of its month's count.
 */
#include "comparison/undefined_days.h"

#include <cmath>
#include <limits>

namespace etcross {
bool MarkUndefined(const Observation& day, DayResults& results) {
  bool undefined = false;
  for (std::size_t m = 0; m < kMethods.size(); ++m) {
    if ((day.missing & kMethods[m].needs) != 0) {
      results.et[m] = std::numeric_limits<double>::quiet_NaN();
    }
    // Checked outside the mask test, since inputs that are all present can still compute to NaN.
    if (std::isnan(static_cast<double>(results.et[m]))) undefined = true;
  }
  return undefined;
}

void FileLeftOutDay(const DayResults& results, const Observation& day,
                    SampleStore& store, NegativeSink& sink) {
  FileDayResults(results, day, store, sink, /*keep_undefined=*/true);
  const std::int32_t M = day.M;
  store.IDY(M) = store.IDY(M) - 1;
  store.LEFT(M) = store.LEFT(M) + 1;
}

}  // namespace etcross
