// A way through the per-year pass faster than reading and computing every
// record again (run/speed/ has one). Told of every day the all-years pass
// files and of every negative value it logs, it may then give the
// per-year pass's records itself, as a source, and file each one's values
// from what the store still holds of the all-years pass.
#pragma once

#include "comparison/day_results.h"
#include "comparison/sample_store.h"
#include "input/observation.h"
#include "input/source.h"

namespace etcross {

class PassShortcut : public NegativeSink {
 public:
  virtual ~PassShortcut() = default;
  // The all-years pass filed the day; plain: its record read again gives
  // the same values.
  virtual void DayFiled(const Observation& day, bool plain) = 0;
  // After the all-years pass: the per-year pass's records, read is the
  // source they were read from; null where the shortcut cannot give them
  // (they are then read and computed again).
  virtual StationSource* PerYearSource(StationSource& read) = 0;
  // The per-year pass: files the record its source gave last into the
  // store's slot for it (CountDay chose it), and logs its negative values
  // again.
  virtual void File(SampleStore& store) = 0;
};

}  // namespace etcross
