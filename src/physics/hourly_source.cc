/*
 * Turns an hourly record into the daily records the run reads. HourlySource::Next asks
 * HourlyDays::Next for a day; that reads rows through ReadHour, computes each in AddHour and
 * closes the day in FinishDay. A day's end shows when a row of another day arrives, so that row
 * waits as pending for the following call. Rows are ordered by UTC but grouped by local date,
 * which keeps days of 23 or 25 hours right.
 */
#include "physics/hourly_source.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "platform/civil_date.h"
#include "platform/join.h"

namespace etcross {
namespace {

constexpr std::int64_t kDay = 86400;

// Rounds down where C++ division rounds toward zero: one second before 1970 is day -1, not day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// The civil date of a day number (days since 1970-01-01).
void CivilDate(std::int64_t z, std::int32_t* y, std::int32_t* m,
               std::int32_t* d) {
  // Counts in years that begin on 1 March, so a leap day falls at the end of its year. Day 0 gives
  // era 4, yoe 369, doy 306 and mp 10, which is 1 January; the last line adds 1 to the year for
  // January and February, making 1970.
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe =
      (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  *d = static_cast<std::int32_t>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<std::int32_t>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<std::int32_t>(yoe + era * 400 + (*m <= 2 ? 1 : 0));
}

std::string ClockTime(std::int64_t local) {
  std::int32_t y, m, d;
  CivilDate(FloorDiv(local, kDay), &y, &m, &d);
  const std::int64_t minute = (local - FloorDiv(local, kDay) * kDay) / 60;
  std::string hh = std::to_string(minute / 60);
  if (hh.size() < 2) hh = "0" + hh;
  return Join({IsoDate(y, m, d), " ", hh, ":00"});
}

}  // namespace

// Keeps a pointer to the clock, which must outlive this object.
void HourlyDays::Set(const HourlySite& site, const LocalClock& clock,
                     ClearSkyForm rso) {
  site_ = site;
  clock_ = &clock;
  rso_ = rso;
  Restart();
}

// Clears what passes from row to row and day to day, the cloudiness carry included. The sink is
// left as it was.
void HourlyDays::Restart() {
  carry_ = CloudinessCarry();
  day_open_ = false;
  pending_ = false;
  have_last_ = false;
  held_ = false;
  ended_ = false;
}

// Reads one row, finds the instant its hour starts and checks it against the row before. The row
// becomes pending when it passes every check.
ReadOutcome HourlyDays::ReadHour(DelimitedReader& rows, LineSource& src,
                                 RowFailure* failure) {
  const ReadOutcome outcome = rows.Next(src, row_, failure);
  if (outcome != ReadOutcome::kDone) return outcome;
  row_line_ = src.line_number();
  row_bounds_ = rows.out_of_bounds();
  auto refuse = [&](std::string why) {
    if (failure != nullptr) {
      failure->column = Column::kHour;
      failure->text.clear();
      failure->why = std::move(why);
      // Tells HourlySource::Next that the message is complete, so it does not add "nothing was
      // replaced" a second time.
      failure->whole_row = true;
    }
    return ReadOutcome::kUnreadable;
  };
  const RowTime& time = rows.time();
  // The row's local time; its date, hour and day of the year follow it (a
  // time that ends its hour at midnight starts it the day before).
  auto place = [this](std::int64_t local) {
    row_local_ = local;
    const std::int64_t day = FloorDiv(row_local_, kDay);
    row_minute_ = static_cast<std::int32_t>((row_local_ - day * kDay) / 60);
    // When time.minute is -60, a row dated 2 March becomes 23:00 on 1 March. CivilDate has to set
    // YEAR before DOY is counted, or a move across New Year would count from the wrong January.
    if (day != DayNumber(row_.YEAR, row_.M, row_.DAY)) {
      CivilDate(day, &row_.YEAR, &row_.M, &row_.DAY);
      row_.DOY =
          static_cast<std::int32_t>(day - DayNumber(row_.YEAR, 1, 1) + 1);
    }
  };
  place(DayNumber(row_.YEAR, row_.M, row_.DAY) * kDay + time.minute * 60);
  ClockReading r = clock_->Read(row_local_);
  int occurrence = 0;
  if (time.has_offset) {
    // The row's own offset says which occurrence it is; a time with an
    // offset the zone does not have then (UTC's Z for a zone of the
    // Americas) is the instant it names, shown on the zone's clock.
    auto showing = [&r](auto&& same) {
      // The number of entries of r that hold a reading; a skipped hour has none to match.
      const int n = r.occurs == ClockReading::Occurs::kOnce    ? 1
                    : r.occurs == ClockReading::Occurs::kTwice ? 2
                                                               : 0;
      for (int k = 0; k < n; ++k) {
        if (same(static_cast<std::size_t>(k))) return k;
      }
      return -1;
    };
    occurrence =
        showing([&](std::size_t k) { return r.offset[k] == time.offset; });
    if (occurrence < 0) {
      // Offsets are minutes east of UTC, so they are subtracted. A row at 18:00Z, in a zone 420
      // minutes behind, is placed at 11:00 local time.
      const std::int64_t utc = row_local_ - std::int64_t{time.offset} * 60;
      place(clock_->LocalAt(utc));
      r = clock_->Read(row_local_);
      occurrence = showing([&](std::size_t k) { return r.utc[k] == utc; });
      if (occurrence < 0) occurrence = 0;
    }
  }
  // The hour as the messages name it, made only for one.
  auto when = [this] { return ClockTime(row_local_); };
  // Must come before r's arrays are indexed below, as a skipped hour has no occurrence to pick.
  if (r.occurs == ClockReading::Occurs::kSkipped) {
    return refuse(
        Join({"the hour ", when(), " is not on the clock of ", clock_->name(),
              " (it goes forward then); nothing was replaced"}));
  }
  // With 01:00 given twice and no offsets, the first row takes occurrence 0 and the second 1. A
  // third goes back to 0 and is refused below as out of order.
  if (!time.has_offset && r.occurs == ClockReading::Occurs::kTwice &&
      have_last_ && last_local_ == row_local_ && last_occurrence_ == 0) {
    // A repeated hour given twice: the second row is its second showing.
    occurrence = 1;
  }
  const auto k = static_cast<std::size_t>(occurrence);
  row_utc_ = r.utc[k];
  row_offset_ = r.offset[k];
  row_standard_ = r.standard_offset[k];
  // Compared in UTC because local time goes back when the clock does. A gap between rows passes;
  // it leaves its day with fewer hours than the clock shows.
  if (have_last_ && row_utc_ <= last_utc_) {
    return refuse(Join({"the hour ", when(),
                        row_utc_ == last_utc_
                            ? " is given again"
                            : " comes after a later one (hours out of order)",
                        "; nothing was replaced"}));
  }
  have_last_ = true;
  last_local_ = row_local_;
  last_utc_ = row_utc_;
  last_occurrence_ = occurrence;
  pending_ = true;
  return ReadOutcome::kDone;
}

void HourlyDays::AddHour() {
  // The period's midpoint in standard time: its date's day of the year J
  // and its hour; the standard meridian from the standard offset.
  const std::int64_t mid = row_utc_ + row_standard_ * 60 + 1800;
  const std::int64_t standard_day = FloorDiv(mid, kDay);
  std::int32_t y, m, d;
  CivilDate(standard_day, &y, &m, &d);
  const auto J =
      static_cast<std::int32_t>(standard_day - DayNumber(y, 1, 1) + 1);
  const Real32 T_MID = static_cast<double>(mid - standard_day * kDay) / 3600;
  // The sun moves one degree in 4 minutes: an offset of -420 gives a meridian of 105 degrees west.
  const Real32 LZ = -row_standard_ / 4.0;
  const HourSun sun = ComputeHourSun(site_, LZ, J, T_MID);
  HourWeather w;
  // An hourly row uses the daily fields: its temperature is in TMAX, vapour pressure in EDPT and
  // wind speed in WD.
  w.T = row_.TMAX;
  w.EA = row_.EDPT;
  w.RS = row_.RS;
  w.UZ = row_.WD;
  HourTerms t;
  if (rso_ == ClearSkyForm::kFull) {
    const Real32 PX =
        101.3_f32 * pow32((293 - 0.0065_f32 * site_.ELEV) / 293, 5.26_f32);
    // Holds the sine at 0.01 or more for hours with the sun near or below the horizon.
    const Real32 SIN = sun.SINBETA < 0.01_f32 ? Real32(0.01_f32) : sun.SINBETA;
    t.RSO =
        sun.RA * ClearSkyTransmissivity(PX, PrecipitableWater(PX, w.EA), SIN);
  } else {
    t.RSO = (0.75_f32 + 2E-5_f32 * site_.ELEV) * sun.RA;
  }
  // carry_ goes on from hour to hour and across midnight, so the hours must be computed in time
  // order.
  t.FCD = CloudinessFraction(sun, w.RS, t.RSO, carry_);
  ComputeHourReference(site_, w, t);
  day_.Add(w, row_.RF, t.ETos, t.ETrs);
  // The hour's values outside their bounds join the day's, which the data
  // checks name (the first few of them, and how many).
  for (const OutOfBounds& v : row_bounds_) {
    RowBounds& b = day_bounds_;
    if (b.count < RowBounds::kKept) {
      RowBounds::Cell& cell = b.cells[b.count];
      cell.column = v.column;
      // copy cuts the text to the cell's size and returns the characters written; length is needed
      // because copy adds no terminator.
      cell.length = static_cast<std::uint8_t>(
          v.text.copy(cell.text.data(), cell.text.size()));
      cell.si = v.si;
    }
    // The count goes on past the cells kept and stays at 255.
    if (b.count < 255) ++b.count;
  }
  last_line_ = row_line_;
  if (sink_ != nullptr) {
    HourOutputs h;
    h.local = row_local_;
    h.offset = row_offset_;
    h.YEAR = row_.YEAR;
    h.M = row_.M;
    h.DAY = row_.DAY;
    h.HOUR = row_minute_ / 60;
    h.w = w;
    h.RAIN = row_.RF;
    h.RA = sun.RA;
    h.t = t;
    sink_->Hour(h);
  }
  pending_ = false;
}

// Leaves pending_ alone: a row of the next day may be waiting.
void HourlyDays::FinishDay() {
  last_.day = day_.DayObservation();
  last_.ETos_sum = day_.ETos_sum();
  last_.ETrs_sum = day_.ETrs_sum();
  last_.hours = day_.hours();
  last_.given = day_.added();
  last_.bounds = day_bounds_;
  last_.first_line = first_line_;
  last_.last_line = last_line_;
  day_open_ = false;
}

ReadOutcome HourlyDays::Next(DelimitedReader& rows, LineSource& src,
                             HourlyDayRead* out, RowFailure* failure) {
  // A held day is given once more from last_, without reading a row.
  if (held_) {
    held_ = false;
    *out = last_;
    return ReadOutcome::kDone;
  }
  for (;;) {
    if (!pending_) {
      if (ended_) return ReadOutcome::kEndOfFile;
      const ReadOutcome outcome = ReadHour(rows, src, failure);
      if (outcome == ReadOutcome::kUnreadable) return outcome;
      if (outcome == ReadOutcome::kEndOfFile) {
        // On a read error the open day is dropped, so a day cut short by the error is not given as
        // data. At a normal end the open day is given first, and ended_ makes the next call report
        // the end.
        if (src.error() != 0 || !day_open_) return ReadOutcome::kEndOfFile;
        ended_ = true;
        FinishDay();
        *out = last_;
        return ReadOutcome::kDone;
      }
    }
    const std::int64_t row_day = FloorDiv(row_local_, kDay);
    // After the last hour of 1 June, the first row of 2 June brings control here. The next call
    // finds that row pending, skips the read and opens 2 June with it.
    if (day_open_ && row_day != day_number_) {
      FinishDay();
      *out = last_;
      return ReadOutcome::kDone;
    }
    if (!day_open_) {
      day_open_ = true;
      day_number_ = row_day;
      day_.Start(row_.YEAR, row_.M, row_.DAY, row_.DOY,
                 clock_->HoursInDay(row_day));
      first_line_ = row_line_;
      day_bounds_ = RowBounds();
    }
    AddHour();
  }
}

std::string HourlySource::IntakeText() const {
  if (!rows_.intake().begun()) return {};
  return etcross::IntakeText(rows_.intake(), setup_.name);
}

}  // namespace etcross

namespace etcross {

HourlySource::HourlySource(LineSource& input, DelimitedSetup setup,
                           std::string_view zone, ClearSkyForm rso,
                           HourSink* hours)
    : input_(input), setup_(std::move(setup)), hours_(hours), rso_(rso) {
  // Must be set before ReadHeader hands setup_ to the header reader.
  setup_.columns.hourly = true;
  clock_.Set(zone);
}

RunStatus HourlySource::ReadHeader(SiteHeader& site, std::int32_t& year,
                                   HeaderFacts& facts) {
  RunStatus status =
      ReadDelimitedHeader(rows_, input_, setup_, site, year, facts);
  year_ = year;
  HourlySite hourly_site;
  hourly_site.LAT = site.LAT;
  hourly_site.LONG = site.LONG;
  hourly_site.ELEV = site.ELEV;
  hourly_site.ZM = site.ZM;
  // Also restarts the day state, which Rewind does not do, so the header has to be read again
  // between a rewind and the first Next.
  days_.Set(hourly_site, clock_, rso_);
  return status;
}

bool HourlySource::Rewind() {
  // The hours go to the sink in the first pass alone. Next sets the sink from hours_ on every
  // call, so clearing it in days_ alone would not last.
  hours_ = nullptr;
  days_.SetSink(nullptr);
  return input_.Rewind();
}

SourceRead HourlySource::Next(std::int32_t /*I*/, SourceRecord& record,
                              RunStatus& stop) {
  days_.SetSink(hours_);
  RowFailure failure;
  HourlyDayRead day;
  switch (days_.Next(rows_, input_, &day, &failure)) {
    case ReadOutcome::kDone:
      record.day = day.day;
      // Follows the record, so year_ moves on from the header's year.
      year_ = record.day.YEAR;
      record.read = ReadShape{};
      // The day's findings name the line of its first hour.
      record.read.first_line = record.read.last_line = day.first_line;
      // The same rows read again give the same day: plain for the replay.
      record.read.plain = true;
      record.minute = -1;
      record.bounds = day.bounds;
      record.ETos_hourly_sum = day.ETos_sum;
      record.ETrs_hourly_sum = day.ETrs_sum;
      return SourceRead::kRecord;
    case ReadOutcome::kEndOfFile:
      return EndOfRows(rows_, input_, setup_.name, stop);
    case ReadOutcome::kUnreadable:
      break;
  }
  // A bad hour refuses the whole file: no output is replaced.
  stop = RowStop(rows_, input_, setup_.name, failure,
                 failure.whole_row ? "" : "; nothing was replaced");
  // Has to follow the assignment of stop, which would overwrite it.
  stop.keep_outputs = false;
  return SourceRead::kStop;
}

}  // namespace etcross
