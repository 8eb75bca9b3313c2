// The year calendar of the current record and the daylight table: the
// extraterrestrial radiation of every day of the year at the station.
#pragma once

#include <cstdint>

#include "physics/solar_forms.h"
#include "platform/real32.h"
#include "platform/tables.h"

namespace etcross {

struct YearCalendar {
  std::int32_t LEAP = 0;  // 1 in a leap year, else 0
  std::int32_t NDYR = 0;  // days of the record's year, 365 or 366
  // Extraterrestrial radiation of each day of the year, MJ/m2/day.
  Table<Real32, 1, 366> RA;
  // Latitude the table was last computed for, once there is a table.
  bool have_table = false;
  Real32 table_lat;
  DeclinationForm table_declination = DeclinationForm::kMethods;
  // The run's forms of the declination (for RA) and of the clear-sky
  // radiation (for the radiation balance).
  SolarForms solar;
};

// Every year divisible by 4 is a leap year; there is no century rule.
void UpdateYearCalendar(std::int32_t YEAR, YearCalendar& cal);

// Fills RA(1..366) for latitude XLTD (decimal degrees, north positive),
// with the declination of cal.solar.
// An entry depends only on its day number and the latitude: the year's
// length changes which entries belong to the year, not their values.
void DAYLIT(Real32 XLTD, YearCalendar& cal);

// Brings the calendar and the daylight table up to date for a record of
// year YEAR at latitude LAT; the table is recomputed only when LAT changes.
void UpdateCalendarAndDaylight(std::int32_t YEAR, Real32 LAT,
                               YearCalendar& cal);

}  // namespace etcross
