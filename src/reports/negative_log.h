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

// A stored value that is not zero or greater (negative, or not a number)
// is logged with the record's date and replaced by 0.0001. Zero passes.
void CheckNegative(std::string_view label, Real32& value,
                   const DailyRecord& day, OutputFile& negdata);

}  // namespace etcross
