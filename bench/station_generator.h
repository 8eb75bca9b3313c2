// A deterministic, realistic station file at the limits of the data model:
// 25 complete calendar years, 775 records in each 31-day month.
#pragma once

#include <string>

namespace etcross::bench {

// 25 years from 2001: 9131 records.
std::string MakeStation(int first_year = 2001, int years = 25);

// The same records as a delimited file with a header row (year, month,
// day, doy, tmax, tmin, ea, rs, wind, rain, rhmax, rhmin), the values as
// the fixed layout writes them; its site goes on the command line.
std::string AsDelimited(const std::string& station);

// An hourly file of the same years at the same site (longitude -105) on a
// clock of UTC-07:00 without daylight saving (America/Phoenix's): a row
// an hour (date, hour, tmean, tdew, rs in MJ/m2 in the hour, wind, rain),
// 24 a day; hours holds the number of rows.
std::string MakeHourlyStation(int first_year = 2001, int years = 25,
                              long* hours = nullptr);

}  // namespace etcross::bench
