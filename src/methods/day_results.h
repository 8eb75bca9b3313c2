// The day's values of the seven methods, and the rule that files them into
// the monthly store: the negative-value check of the Penman-type methods.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "common/real32.h"
#include "input/observation.h"
#include "stats/sample_store.h"

namespace etcross {

// The day's value of each method, mm/day, in kMethods' order, as computed
// (before the negative-value check).
struct DayResults {
  std::array<Real32, kMethodCount> et;
};

// Where each method's value is among the day's results.
inline constexpr std::size_t kETrs = MethodIndex("ETrs");
inline constexpr std::size_t kETRASCE = MethodIndex("ETRASCE");
inline constexpr std::size_t kETRKIM = MethodIndex("ETrKIM");
inline constexpr std::size_t kETos = MethodIndex("ETos");
inline constexpr std::size_t kETOASCE = MethodIndex("EToASCE");
inline constexpr std::size_t kETOHGRV = MethodIndex("EToHRGV");
inline constexpr std::size_t kETOSLV = MethodIndex("EToSLV");

inline constexpr std::string_view kLabelETRASCE = " ETRASCE   IS NEGATIVE  ";
inline constexpr std::string_view kLabelETOASCE = " ETOASCE   IS NEGATIVE  ";
inline constexpr std::string_view kLabelETrs = " ETrs      IS NEGATIVE  ";
inline constexpr std::string_view kLabelETos = " ETos      IS NEGATIVE  ";
inline constexpr std::string_view kLabelETRKIM = " ETR Kim82 IS NEGATIVE  ";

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

// Stores the day's values at slot (KNT, M) of the store, then checks the
// Penman-type methods' values in the order they are computed (the
// resistance forms, the standardized pair, the Kimberly Penman), so that
// the log lists a day's negatives in that order.
void FileDayResults(const DayResults& results, const Observation& day,
                    SampleStore& store, NegativeSink& sink);

}  // namespace etcross
