// The days of an hourly station file: its rows read one hour each on the
// local clock, each hour's standardized reference values computed, and the
// hours of each local day gathered into the day's observation and sums.
#pragma once

#include <cstdint>
#include <string>

#include "input/delimited_reader.h"
#include "input/delimited_source.h"
#include "input/line_source.h"
#include "input/source.h"
#include "physics/hourly_day.h"
#include "physics/hourly_standardized.h"
#include "physics/solar_forms.h"
#include "platform/local_clock.h"

namespace etcross {

// One hour as hourly.csv gives it.
struct HourOutputs {
  std::int64_t local;   // its start on the local clock, seconds since 1970
  std::int32_t offset;  // the clock's offset from UTC then, minutes
  std::int32_t YEAR, M, DAY, HOUR;  // its start's date and hour on the clock
  HourWeather w;                    // the converted inputs
  Real32 RAIN;                      // mm in the hour
  Real32 RA;                        // MJ/m2/h
  HourTerms t;
};

// Receives every hour as it is computed.
class HourSink {
 public:
  virtual void Hour(const HourOutputs& hour) = 0;

 protected:
  ~HourSink() = default;
};

// A local day of the file.
struct HourlyDayRead {
  Observation day;  // the day's aggregates (HourlyDay::DayObservation)
  Real32 ETos_sum, ETrs_sum;  // mm/day; NaN for an incomplete day
  std::int32_t hours = 0;     // the hours its clock shows
  std::int32_t given = 0;     // the hours the file gave
  std::int64_t first_line = 0, last_line = 0;  // its rows' lines
  RowBounds bounds;  // its hours' values outside their bounds (missing)
};

class HourlyDays {
 public:
  // The site, clock and clear-sky form of the run.
  void Set(const HourlySite& site, const LocalClock& clock, ClearSkyForm rso);
  // From the file's first row again (after a rewind): no hour carried.
  void Restart();
  // The next local day: its rows read until one of another date. kDone
  // with *out; kEndOfFile after the last day (a read error: the source's
  // error() tells); kUnreadable with failure saying why (an unreadable
  // row, an hour the clock skips, an hour out of order or given again),
  // at the source's line number.
  ReadOutcome Next(DelimitedReader& rows, LineSource& src, HourlyDayRead* out,
                   RowFailure* failure);
  // The next Next gives the same day again.
  void StepBack() { held_ = true; }
  // Receives each hour read from now on; nullptr: none.
  void SetSink(HourSink* sink) { sink_ = sink; }

 private:
  // Reads the next row into row_, its instant checked against the last.
  ReadOutcome ReadHour(DelimitedReader& rows, LineSource& src,
                       RowFailure* failure);
  // Computes the pending hour and adds it to the day.
  void AddHour();
  // The day just finished, into last_.
  void FinishDay();

  HourlySite site_{};
  const LocalClock* clock_ = nullptr;
  ClearSkyForm rso_ = ClearSkyForm::kElevation;
  HourSink* sink_ = nullptr;
  CloudinessCarry carry_;
  HourlyDay day_;
  bool day_open_ = false;
  std::int64_t day_number_ = 0;  // of the open day
  std::int64_t first_line_ = 0, last_line_ = 0;
  // The row read ahead (the first of the next day), with its instant and
  // its values outside their bounds.
  bool pending_ = false;
  Observation row_;
  std::vector<OutOfBounds> row_bounds_;
  RowBounds day_bounds_;  // of the open day's hours
  std::int64_t row_line_ = 0;
  std::int64_t row_local_ = 0, row_utc_ = 0;
  std::int32_t row_offset_ = 0, row_standard_ = 0, row_minute_ = 0;
  // The last row's local time, occurrence (0 or 1) and instant.
  bool have_last_ = false;
  std::int64_t last_local_ = 0, last_utc_ = 0;
  int last_occurrence_ = 0;
  bool held_ = false;  // StepBack: last_ again
  bool ended_ = false;
  HourlyDayRead last_;
};

// An hourly delimited file as a source: a header row naming the columns
// (an hour column beside the date, or a time column of dates and times),
// then a row an hour on the local clock; its records are local days,
// each with the sums of its hours' ETos and ETrs.
class HourlySource final : public StationSource {
 public:
  // The clock is set from the zone, which the options checked.
  HourlySource(LineSource& input, DelimitedSetup setup, std::string_view zone,
               ClearSkyForm rso, HourSink* hours);

  RunStatus ReadHeader(SiteHeader& site, std::int32_t& year,
                       HeaderFacts& facts) override;
  SourceRead Next(std::int32_t I, SourceRecord& record,
                  RunStatus& stop) override;
  bool StepBack() override {
    days_.StepBack();
    return true;
  }
  // The second pass reads the file again without writing its hours.
  bool Rewind() override;
  std::int64_t line() const override { return input_.line_number(); }
  std::int32_t year() const override { return year_; }
  bool MissesValues() const override { return true; }
  bool GivesHourlySums() const override { return true; }
  // What the first pass read of the rows, as for a daily delimited file.
  const Intake* intake() const override { return &rows_.intake(); }
  std::string IntakeText() const override;

 private:
  LineSource& input_;
  DelimitedSetup setup_;
  LocalClock clock_;
  HourSink* hours_;
  DelimitedReader rows_;
  HourlyDays days_;
  ClearSkyForm rso_;
  std::int32_t year_ = 0;
};

}  // namespace etcross
