/*
 * Gathers one local day hour by hour and turns it into a daily observation and two ET sums. Start
 * clears the previous day, Add accumulates, and the results can be read at any point, with
 * completeness judged by comparing the hours added with those the clock shows.
 */
#include "physics/hourly_day.h"

#include <cmath>

namespace etcross {

void HourlyDay::Start(std::int32_t y, std::int32_t m, std::int32_t d,
                      std::int32_t DOY, std::int32_t hours) {
  *this = HourlyDay();
  year_ = y;
  month_ = m;
  day_ = d;
  doy_ = DOY;
  hours_ = hours;
}

void HourlyDay::Add(const HourWeather& w, Real32 RAIN, Real32 ETos,
                    Real32 ETrs) {
  ++added_;
  // NaN would fail both comparisons below and go unnoticed, so it is flagged here. The first real
  // temperature sets both extremes; otherwise their initial 0 would pass for a reading.
  if (std::isnan(w.T.value())) {
    temperature_missing_ = true;
  } else if (temperatures_++ == 0) {
    tmax_ = tmin_ = w.T;
  } else {
    if (w.T > tmax_) tmax_ = w.T;
    if (w.T < tmin_) tmin_ = w.T;
  }
  ea_ += w.EA;
  rs_ += w.RS;
  wind_ += w.UZ;
  rain_ += RAIN;
  etos_ += ETos;
  etrs_ += ETrs;
}

Observation HourlyDay::DayObservation() const {
  Observation o;
  o.YEAR = year_;
  o.M = month_;
  o.DAY = day_;
  o.DOY = doy_;
  const bool whole = complete();
  auto give = [&o](Quantity q, Real32& field, double value, bool known) {
    if (known && !std::isnan(value)) {
      field = value;
    } else {
      // The field and its bit in missing are set together, so both say the same.
      field = NAN;
      o.missing = static_cast<QuantitySet>(o.missing | Bit(q));
    }
  };
  // An incomplete day keeps the extremes of the hours it has; a day with
  // an hour of no temperature has none.
  const bool temperatures = temperatures_ > 0 && !temperature_missing_;
  give(Quantity::kTMAX, o.TMAX, tmax_, temperatures);
  give(Quantity::kTMIN, o.TMIN, tmin_, temperatures);
  // The means divide by the hours added, 23 on a complete day of 23 hours. With none added, 1
  // avoids dividing by zero.
  const double n = added_ > 0 ? added_ : 1;
  give(Quantity::kEDPT, o.EDPT, ea_ / n, whole);
  give(Quantity::kRS, o.RS, rs_, whole);
  give(Quantity::kWD, o.WD, wind_ / n, whole);
  give(Quantity::kRF, o.RF, rain_, whole);
  give(Quantity::kRHMAX, o.RHMAX, NAN, false);
  give(Quantity::kRHMIN, o.RHMIN, NAN, false);
  return o;
}

Real32 HourlyDay::ETos_sum() const { return complete() ? etos_ : NAN; }
Real32 HourlyDay::ETrs_sum() const { return complete() ? etrs_ : NAN; }

}  // namespace etcross
