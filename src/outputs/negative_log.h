// The log of the values the negative-value check replaced (NEGDATA).
#pragma once

#include <string_view>

#include "comparison/day_results.h"
#include "input/observation.h"
#include "platform/output_file.h"

namespace etcross {

// The log file: one line per value, its label, the value (F8.4) and the
// observation's date.
class NegativeLog final : public NegativeSink {
 public:
  explicit NegativeLog(OutputFile& out) : out_(out) {}
  void Negative(std::string_view label, double value,
                const Observation& day) override;

 private:
  OutputFile& out_;
};

}  // namespace etcross
