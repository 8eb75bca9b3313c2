// A local day of an hourly record: its hours gathered into the day's
// observation that the daily methods compute from, and the day's sums of
// hourly ETos and ETrs.
#pragma once

#include <cstdint>

#include "input/observation.h"
#include "physics/hourly_standardized.h"
#include "platform/real32.h"

namespace etcross {

// The hours of one local day so far.
class HourlyDay {
 public:
  // Starts the day y-m-d (day of the year DOY), whose clock shows `hours`
  // hours (24; 23 or 25 on a day the clock changes).
  void Start(std::int32_t y, std::int32_t m, std::int32_t d, std::int32_t DOY,
             std::int32_t hours);
  // Adds an hour: its weather (NaN where a value is missing), its rain
  // (mm) and its two references.
  void Add(const HourWeather& w, Real32 RAIN, Real32 ETos, Real32 ETrs);

  // Whether every hour the clock shows was added.
  bool complete() const { return added_ == hours_; }
  std::int32_t hours() const { return hours_; }
  std::int32_t added() const { return added_; }

  // The day's observation: TMAX and TMIN the extremes of the hours'
  // temperatures, EDPT their mean vapour pressure, RS their radiation
  // summed (MJ/m2/day), WD their mean wind speed, RF their rain summed.
  // Of an incomplete day only TMAX and TMIN are given (of the hours it
  // has); a quantity missing in any hour of the day is missing for the
  // day.
  Observation DayObservation() const;
  // The sums of the hours' ETos and ETrs, mm/day; NaN for an incomplete
  // day or one with an hour whose value is undefined.
  Real32 ETos_sum() const;
  Real32 ETrs_sum() const;

 private:
  std::int32_t year_ = 0, month_ = 0, day_ = 0, doy_ = 0;
  std::int32_t hours_ = 24;
  std::int32_t added_ = 0;
  // Sums and extremes in double, as the day's right-hand sides; a NaN
  // hour makes its sum NaN.
  double tmax_ = 0, tmin_ = 0;
  std::int32_t temperatures_ = 0;  // hours with a temperature
  bool temperature_missing_ = false;
  double ea_ = 0, rs_ = 0, wind_ = 0, rain_ = 0, etos_ = 0, etrs_ = 0;
};

}  // namespace etcross
