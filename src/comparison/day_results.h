// The day's values of the methods, and the rules that file them into the
// monthly store: each method's negative-value rule.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "comparison/sample_store.h"
#include "input/observation.h"
#include "platform/real32.h"

namespace etcross {

// The day's value of each method, mm/day, in kMethods' order, as computed
// (before the negative-value check).
struct DayResults {
  std::array<Real32, kMethodCount> et;
};

// Receives each value the negative-value check replaces, before it is
// replaced, with the date of its observation.
class NegativeSink {
 public:
  virtual void Negative(std::string_view label, double value,
                        const Observation& day) = 0;

 protected:
  ~NegativeSink() = default;
};

// A stored value that is not zero or greater (negative, or not a number)
// goes to the sink with the observation's date and is replaced by 0.0001.
// Zero passes.
void CheckNegative(std::string_view label, Real32& value,
                   const Observation& day, NegativeSink& sink);

// Stores the day's values at slot (KNT, M) of the store, then applies each
// method's negative-value rule in the order of their steps, so that the
// log lists a day's negatives in that order. With keep_undefined, an
// undefined (NaN) value stays as it is, neither logged nor replaced.
void FileDayResults(const DayResults& results, const Observation& day,
                    SampleStore& store, NegativeSink& sink,
                    bool keep_undefined = false);

}  // namespace etcross
