// The negative-value check shared by the Penman-type methods, and its log.
#pragma once

#include <string_view>

#include "common/real32.h"
#include "input/weather_input.h"
#include "reports/output_file.h"

namespace etcross {

inline constexpr std::string_view kLabelETRASCE = " ETRASCE   IS NEGATIVE  ";
inline constexpr std::string_view kLabelETOASCE = " ETOASCE   IS NEGATIVE  ";
inline constexpr std::string_view kLabelETrs = " ETrs      IS NEGATIVE  ";
inline constexpr std::string_view kLabelETos = " ETos      IS NEGATIVE  ";
inline constexpr std::string_view kLabelETRKIM = " ETR Kim82 IS NEGATIVE  ";

// Receives each value the negative-value check replaces, before it is
// replaced.
class NegativeSink {
 public:
  virtual void Negative(std::string_view label, double value,
                        const DailyRecord& day) = 0;

 protected:
  ~NegativeSink() = default;
};

// The log file: one line per value, its label, the value (F8.4) and the
// record's date.
class NegativeLog final : public NegativeSink {
 public:
  explicit NegativeLog(OutputFile& out) : out_(out) {}
  void Negative(std::string_view label, double value,
                const DailyRecord& day) override;

 private:
  OutputFile& out_;
};

// A stored value that is not zero or greater (negative, or not a number)
// goes to the sink with the record's date and is replaced by 0.0001. Zero
// passes.
void CheckNegative(std::string_view label, Real32& value,
                   const DailyRecord& day, NegativeSink& sink);

}  // namespace etcross
