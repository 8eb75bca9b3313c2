// The per-year pass without reading and computing every record again.
//
// The per-year pass goes over the same records as the all-years pass and
// files the same seven values of each into the store, segment by segment.
// When every record was one line of plain values (all twelve written, no
// null, slash or repeat count, nothing running onto the next line) and the
// file ended cleanly, reading a record again gives the same values and
// computing it gives the same results: a day's values depend on its own
// record and the site header only. The store still holds them after the
// all-years comparison, each month's records in file order, so a year
// segment's values of a month are consecutive slots of the store. The
// replay keeps what else the per-year pass needs: each record's YEAR,
// month and day (as runs of equal ones) and the negative values the
// all-years pass logged, to log them again in the same order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "comparison/day_results.h"
#include "comparison/pass_shortcut.h"
#include "comparison/sample_store.h"
#include "input/observation.h"
#include "input/source.h"

namespace etcross {

class RecordReplay final : public PassShortcut {
 public:
  // log receives every negative value, in both passes.
  explicit RecordReplay(NegativeSink& log);

  // The all-years pass. Negative() passes each value on to the log and
  // keeps it for the per-year pass.
  void Negative(std::string_view label, double value,
                const Observation& day) override;
  // A record filed into the store; plain when it was one line of plain
  // values.
  void DayFiled(const Observation& day, bool plain) override;
  // The replay as the per-year pass's source while it is usable() and
  // the input read ended without a partial record; read gives the header.
  StationSource* PerYearSource(StationSource& read) override;
  // True while every record filed was plain (and the negatives kept stay
  // within their bound). The per-year pass may then be replayed if the
  // input also ended without a partial record.
  bool usable() const { return usable_; }

  // The per-year pass. Next() gives the next record's YEAR, M and DAY
  // (false after the last one); StepBack() gives the same record again at
  // the following Next(). File() files the record Next() gave into the
  // store slot CountDay() chose, from its slot of the all-years pass, and
  // logs its negative values again.
  bool Next(Observation& day);
  void StepBack();
  void File(SampleStore& store) override;

 private:
  // Consecutive records of one year, month and day of the month.
  struct Run {
    std::int32_t year;
    std::int32_t month;
    std::int32_t day;
    std::int32_t count;
  };
  struct LoggedNegative {
    std::int64_t record;  // 0-based index among all records
    std::string_view label;
    float value;  // the stored value, before its replacement
    std::int32_t year, month, day;
  };
  // A bound on the negatives kept: beyond it the per-year pass reads and
  // computes as usual, and memory stays small.
  static constexpr std::size_t kMaxNegatives = 1 << 16;

  // Frees what was kept: the per-year pass reads the file again.
  void GiveUp();

  // The per-year pass's records as a source: the header and the line
  // numbers from the file read, the records from the replay.
  class Source final : public StationSource {
   public:
    Source(RecordReplay& replay, StationSource& read)
        : replay_(replay), read_(read) {}
    RunStatus ReadHeader(SiteHeader& site, std::int32_t& year,
                         HeaderFacts& facts) override {
      return read_.ReadHeader(site, year, facts);
    }
    SourceRead Next(std::int32_t I, SourceRecord& record,
                    RunStatus& stop) override;
    bool StepBack() override {
      replay_.StepBack();
      return true;
    }
    bool Rewind() override { return read_.Rewind(); }
    std::int64_t line() const override { return read_.line(); }
    std::int32_t year() const override { return year_; }
    bool MissesValues() const override { return read_.MissesValues(); }

   private:
    RecordReplay& replay_;
    StationSource& read_;
    std::int32_t year_ = 0;
  };

  NegativeSink& log_;
  std::unique_ptr<Source> source_;
  bool usable_ = true;
  std::int64_t records_ = 0;  // filed in the all-years pass
  std::vector<Run> runs_;
  std::vector<LoggedNegative> negatives_;

  // Where the per-year pass stands.
  std::size_t run_ = 0;       // run of the next record
  std::int32_t in_run_ = 0;   // records of that run already given
  std::int64_t next_ = 0;     // index of the next record
  std::size_t negative_ = 0;  // next negative to log again
  std::int32_t month_ = 0;    // month of the record Next() gave
  // Records of each month filed so far in the per-year pass; the next
  // one's slot of the all-years pass is one more.
  std::array<std::int32_t, 12> filed_{};
};

}  // namespace etcross
