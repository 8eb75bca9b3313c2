// The weather input file: a site header of two lines (title; year,
// latitude, longitude, elevation, humidity and wind heights), then one
// daily record per line.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "input/free_format.h"
#include "input/line_source.h"
#include "input/observation.h"
#include "platform/real32.h"

namespace etcross {

struct SiteHeader {
  SiteHeader() { SITE.fill(' '); }
  std::array<char, 20> SITE;  // station title, blank-padded
  Real32 LAT;                 // latitude, decimal degrees, north positive
  Real32 LONG;                // longitude; read and not used
  Real32 ELEV;                // elevation above sea level, m
  Real32 ZH;                  // height of the humidity measurement, m
  Real32 ZM;                  // height of the wind measurement, m

  std::string_view site() const { return {SITE.data(), SITE.size()}; }
};

// The current daily record of the fixed layout, as read: a null field
// keeps the previous record's value. The site line's year is read into the
// same YEAR: the header's year is the year of the first record.
struct DailyRecord {
  std::int32_t YEAR = 0;  // calendar year
  std::int32_t M = 0;     // month, 1 to 12
  std::int32_t DAY = 0;   // day of the month
  std::int32_t DOY = 0;   // day of the year, 1 to 366
  Real32 TMAX;            // maximum air temperature, degrees C
  Real32 TMIN;            // minimum air temperature, degrees C
  Real32 EDPT;            // actual vapour pressure, kPa
  Real32 RS;              // solar radiation, MJ/m2/day
  Real32 WD;              // wind speed at ZM, m/s; once the day is computed,
                          // its 2 m speed (what a null WD carries on)
  Real32 RF;              // passed through to two daily files
  Real32 RHMAX;           // maximum relative humidity, %; not used
  Real32 RHMIN;           // minimum relative humidity, %; not used
};

// Names of the daily record's fields, in reading order.
extern const std::array<std::string_view, 12> kDailyFieldNames;
// Names of the site line's fields, in reading order.
extern const std::array<std::string_view, 6> kSiteLineFieldNames;

// title_length, when given, receives the title's length as written.
ReadOutcome ReadTitle(FreeFormatReader& reader, LineSource& src,
                      SiteHeader& site, ReadFailure* failure = nullptr,
                      std::size_t* title_length = nullptr);
ReadOutcome ReadSiteLine(FreeFormatReader& reader, LineSource& src,
                         SiteHeader& site, DailyRecord& day,
                         ReadFailure* failure = nullptr);
ReadOutcome ReadDailyRecord(FreeFormatReader& reader, LineSource& src,
                            DailyRecord& day, ReadFailure* failure = nullptr);

// The fixed layout's record already holds degrees C, kPa, MJ/m2/day, m/s
// at ZM and the rain as read, and a null field keeps the previous record's
// value: its observation is the record's values, none missing.
Observation FixedLayoutObservation(const DailyRecord& day);

}  // namespace etcross
