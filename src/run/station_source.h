// The run's source of records, chosen from the input's first line and the
// options: the only place that knows the forms of station file.
#pragma once

#include <memory>

#include "input/line_source.h"
#include "input/source.h"
#include "physics/hourly_source.h"
#include "run/run_options.h"

namespace etcross {

// A delimited file (its first line a header row) with its columns from
// the options: a network's description file, then --columns, then
// --missing; else the fixed layout, whose header holds its site and
// title. Refuses (exit 2) the options of the other form, and a delimited
// file without --site: a site value is never assumed.
// With --time-zone the delimited file is hourly: its source gives local
// days and passes each hour of the first pass to hours (none: nullptr).
// Whether the input is a delimited station file; the input is back at its
// start after.
RunStatus IsDelimitedStation(const RunOptions& options, LineSource& input,
                             bool* delimited);

RunStatus OpenStationSource(const RunOptions& options, LineSource& input,
                            std::unique_ptr<StationSource>& source,
                            HourSink* hours = nullptr);

}  // namespace etcross
