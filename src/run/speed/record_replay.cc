#include "run/speed/record_replay.h"

#include <cassert>

namespace etcross {

RecordReplay::RecordReplay(NegativeSink& log) : log_(log) {
  // A run holds the consecutive days of one month: a 25-year station has
  // 300. Reserving as many as 85 years' makes stations of any common
  // length allocate alike.
  runs_.reserve(1024);
}

void RecordReplay::Negative(std::string_view label, double value,
                            const Observation& day) {
  log_.Negative(label, value, day);
  if (!usable_) return;
  if (negatives_.size() == kMaxNegatives) {
    GiveUp();
    return;
  }
  negatives_.push_back(
      {records_, label, static_cast<float>(value), day.YEAR, day.M, day.DAY});
}

void RecordReplay::DayFiled(const Observation& day, bool plain) {
  if (!usable_) return;
  if (!plain) {
    GiveUp();
    return;
  }
  ++records_;
  if (!runs_.empty()) {
    Run& last = runs_.back();
    // Days of one month in order extend the run: its day of the month is
    // that of its first record plus the count.
    if (last.year == day.YEAR && last.month == day.M &&
        last.day + last.count == day.DAY) {
      ++last.count;
      return;
    }
  }
  runs_.push_back({day.YEAR, day.M, day.DAY, 1});
}

void RecordReplay::GiveUp() {
  usable_ = false;
  negatives_ = {};
  runs_ = {};
}

StationSource* RecordReplay::PerYearSource(StationSource& read) {
  if (!usable_ || read.incomplete_line() != 0) return nullptr;
  source_ = std::make_unique<Source>(*this, read);
  return source_.get();
}

SourceRead RecordReplay::Source::Next(std::int32_t, SourceRecord& record,
                                      RunStatus&) {
  if (!replay_.Next(record.day)) return SourceRead::kEnd;
  year_ = record.day.YEAR;
  return SourceRead::kRecord;
}

bool RecordReplay::Next(Observation& day) {
  if (run_ == runs_.size()) return false;
  const Run& run = runs_[run_];
  day.YEAR = run.year;
  day.M = run.month;
  day.DAY = run.day + in_run_;
  month_ = run.month;
  ++next_;
  if (++in_run_ == run.count) {
    ++run_;
    in_run_ = 0;
  }
  return true;
}

void RecordReplay::StepBack() {
  assert(next_ > 0);
  --next_;
  if (in_run_ == 0) {
    --run_;
    in_run_ = runs_[run_].count - 1;
  } else {
    --in_run_;
  }
}

void RecordReplay::File(SampleStore& store) {
  const std::int32_t M = month_;
  const std::int32_t from = ++filed_[static_cast<std::size_t>(M - 1)];
  const std::int32_t to = store.KNT;
  assert(to <= from);
  if (to != from) {
    for (MethodTable& table : store.ET) table(to, M) = table(from, M);
  }
  const std::int64_t record = next_ - 1;
  while (negative_ < negatives_.size() &&
         negatives_[negative_].record == record) {
    const LoggedNegative& n = negatives_[negative_++];
    Observation day;
    day.YEAR = n.year;
    day.M = n.month;
    day.DAY = n.day;
    log_.Negative(n.label, n.value, day);
  }
}

}  // namespace etcross
