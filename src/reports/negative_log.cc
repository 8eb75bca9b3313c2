#include "reports/negative_log.h"

#include "reports/field_line.h"

namespace etcross {

void CheckNegative(std::string_view label, Real32& value,
                   const DailyRecord& day, OutputFile& negdata) {
  if (value >= 0) return;
  FieldLine line;
  line.Text(label).F(value, 8, 4).I(day.YEAR, 6).I(day.M, 4).I(day.DAY, 4);
  negdata.Write(line);
  value = 0.0001_f32;
}

}  // namespace etcross
