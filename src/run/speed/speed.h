// The run's speed machinery behind the interfaces the passes use: a
// writer thread for the all-years pass's days (a DayOutlet) and the
// per-year pass replayed from the store (a PassShortcut). Neither changes
// a byte of any output; without them the passes write each day at once
// and read the records again (PlainDayOutlet, no shortcut).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "comparison/pass_shortcut.h"
#include "outputs/day_outlet.h"
#include "outputs/day_sink.h"

namespace etcross {

// The days' outlet: a writer thread, started now (it takes 0.3 to 2 ms to
// come up, which the header's reading then covers), where the record is
// long (input_bytes; -1: not known) and a second processor is free, or
// where `thread` says so (tests: true always, false never); else each day
// written at once.
std::unique_ptr<DayOutlet> MakeDayOutlet(std::vector<DaySink*> sinks,
                                         std::optional<bool> thread,
                                         std::int64_t input_bytes);

// The replay of the per-year pass; log receives every negative value, in
// both passes.
std::unique_ptr<PassShortcut> MakePassShortcut(NegativeSink& log);

}  // namespace etcross
