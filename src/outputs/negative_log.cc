/*
 * Builds a fresh line on each call and keeps only a reference to the file, which must outlive it.
 */
#include "outputs/negative_log.h"

#include "outputs/field_line.h"

namespace etcross {

void NegativeLog::Negative(std::string_view label, double value,
                           const Observation& day) {
  FieldLine line;
  line.Text(label).F(value, 8, 4).I(day.YEAR, 6).I(day.M, 4).I(day.DAY, 4);
  out_.Write(line);
}

}  // namespace etcross
