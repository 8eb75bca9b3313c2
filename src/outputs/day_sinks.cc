/*
 * Each sink passes a block of days, in order, to the object that does the work. Only the CSV sink
 * splits it in two: Make formats rows into the buffer of its place, and Write later sends that
 * buffer out.
 */
#include "outputs/day_sinks.h"

namespace etcross {

void ChecksSink::Write(int, std::span<const DayOutputs> days) {
  for (const DayOutputs& day : days) {
    if (day.bounds.count > 0)
      checks_.CheckBounds(day.day, day.read, day.bounds);
    checks_.CheckRecord(day.day, day.read, day.RA, day.RSO, day.EMX);
  }
}

void DailyFileSink::Write(int, std::span<const DayOutputs> days) {
  for (const DayOutputs& day : days) WriteDailyLines(day, files_, file_);
}

void CsvDaysSink::Make(int maker, int place, std::span<const DayOutputs> days) {
  Rows& rows = rows_[static_cast<std::size_t>(place)];
  // A block's rows (some 55 KB for 128 days) made present at once;
  // without the thread a block is a day.
  if (rows.capacity() == 0) rows.reserve(days.size() * kRowRoom);
  // Drops the place's previous block but keeps its memory for reuse.
  rows.clear();
  for (const DayOutputs& day : days) {
    const std::string_view row = csv_.MakeDayRow(maker, day);
    rows.insert(rows.end(), row.begin(), row.end());
  }
}

void CsvDaysSink::Write(int place, std::span<const DayOutputs> days) {
  const Rows& rows = rows_[static_cast<std::size_t>(place)];
  daily_csv_.WriteText({rows.data(), rows.size()});
  // Counted here and not in Make, which may run for several blocks at once and out of order.
  for (const DayOutputs& day : days) csv_.CountDay(day);
}

void ChartSink::Write(int, std::span<const DayOutputs> days) {
  for (const DayOutputs& day : days) html_.AddDay(day);
}

}  // namespace etcross
