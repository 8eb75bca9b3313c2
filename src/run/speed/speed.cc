#include "run/speed/speed.h"

#include "run/speed/day_writer.h"
#include "run/speed/record_replay.h"

namespace etcross {
std::unique_ptr<DayOutlet> MakeDayOutlet(std::vector<DaySink*> sinks,
                                         std::optional<bool> thread,
                                         std::int64_t input_bytes) {
  if (!thread.value_or(input_bytes >= 0 && WriterThreadPays(input_bytes))) {
    return std::make_unique<PlainDayOutlet>(std::move(sinks));
  }
  auto writer = std::make_unique<DayWriter>(std::move(sinks));
  // Without a thread (a process limit, say) it writes each day at once.
  writer->StartThread();
  return writer;
}

std::unique_ptr<PassShortcut> MakePassShortcut(NegativeSink& log) {
  return std::make_unique<RecordReplay>(log);
}

}  // namespace etcross
