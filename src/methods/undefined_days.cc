/*
 * Handles days on which some method has no value. MarkUndefined turns results whose inputs are
 * missing into NaN and tells whether any result is NaN; FileLeftOutDay files such a day and moves
 * it from the month's IDY count to LEFT.
 */
#include "methods/undefined_days.h"

#include <cmath>
#include <limits>

namespace etcross {
namespace {

// Passes on the negative values of defined methods only.
class DefinedOnly final : public NegativeSink {
 public:
  explicit DefinedOnly(NegativeSink& sink) : sink_(sink) {}
  void Negative(std::string_view label, double value,
                const Observation& day) override {
    // CheckNegative sends NaN here too, and that is no negative value to log.
    if (!std::isnan(value)) sink_.Negative(label, value, day);
  }

 private:
  NegativeSink& sink_;
};

}  // namespace

bool MarkUndefined(const Observation& day, DayResults& results) {
  bool undefined = false;
  for (std::size_t m = 0; m < kMethods.size(); ++m) {
    if ((day.missing & kMethods[m].needs) != 0) {
      results.et[m] = std::numeric_limits<double>::quiet_NaN();
    }
    if (std::isnan(static_cast<double>(results.et[m]))) undefined = true;
  }
  return undefined;
}

void FileLeftOutDay(const DayResults& results, const Observation& day,
                    SampleStore& store, NegativeSink& sink) {
  DefinedOnly defined(sink);
  FileDayResults(results, day, store, defined);
  const std::int32_t M = day.M;
  for (std::size_t m = 0; m < kMethods.size(); ++m) {
    if (std::isnan(static_cast<double>(results.et[m]))) {
      // FileDayResults has put 0.0001 over the NaN of a checked method, so the NaN is put back
      // after it.
      store.ET[m](store.KNT, M) = results.et[m];
    }
  }
  store.IDY(M) = store.IDY(M) - 1;
  store.LEFT(M) = store.LEFT(M) + 1;
}

}  // namespace etcross
