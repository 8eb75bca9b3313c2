/*
 * Logs a value below zero with its day, then overwrites it with 0.0001.
 */
#include "reports/negative_log.h"

#include "reports/field_line.h"

namespace etcross {

void NegativeLog::Negative(std::string_view label, double value,
                           const DailyRecord& day) {
  FieldLine line;
  line.Text(label).F(value, 8, 4).I(day.YEAR, 6).I(day.M, 4).I(day.DAY, 4);
  out_.Write(line);
}

void CheckNegative(std::string_view label, Real32& value,
                   const DailyRecord& day, NegativeSink& sink) {
  // NaN fails this test too, so it is also logged and replaced.
  if (value >= 0) return;
  sink.Negative(label, value, day);
  value = 0.0001_f32;
}

}  // namespace etcross
