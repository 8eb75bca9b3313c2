// One day's weather observation in SI units, as every stage after the
// normalising stage sees it: whatever layout and units the station file
// had, the values here are degrees C, kPa, MJ/m2/day, m/s at the
// anemometer's height ZM, and the rain as read. No later stage changes an
// observation.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/real32.h"

namespace etcross {

// The observed quantities of a day, each of which may be missing.
enum class Quantity : std::uint8_t {
  kTMAX,   // maximum air temperature
  kTMIN,   // minimum air temperature
  kEDPT,   // actual vapour pressure
  kRS,     // solar radiation
  kWD,     // mean wind speed at ZM
  kRF,     // rain (passed through to the inch files)
  kRHMAX,  // maximum relative humidity
  kRHMIN,  // minimum relative humidity
};
inline constexpr std::size_t kQuantityCount = 8;

// Their names in messages and tables, in the order of Quantity.
inline constexpr std::array<std::string_view, kQuantityCount> kQuantityNames = {
    "TMAX", "TMIN", "EDPT", "RS", "WD", "RF", "RHMAX", "RHMIN"};

// A set of quantities, one bit each.
using QuantitySet = std::uint16_t;
inline constexpr QuantitySet Bit(Quantity q) {
  return static_cast<QuantitySet>(1U << static_cast<unsigned>(q));
}

struct Observation {
  std::int32_t YEAR = 0;  // calendar year
  std::int32_t M = 0;     // month, 1 to 12
  std::int32_t DAY = 0;   // day of the month
  std::int32_t DOY = 0;   // day of the year, 1 to 366
  Real32 TMAX;            // maximum air temperature, degrees C
  Real32 TMIN;            // minimum air temperature, degrees C
  Real32 EDPT;            // actual vapour pressure, kPa
  Real32 RS;              // solar radiation, MJ/m2/day
  Real32 WD;              // mean wind speed at the site's ZM, m/s
  Real32 RF;              // rain, mm (the fixed layout: as read)
  Real32 RHMAX;           // maximum relative humidity, %
  Real32 RHMIN;           // minimum relative humidity, %
  // The network's own reference ET of the day, short and tall crop, mm:
  // NaN when the file gives none. Never an input of a method.
  Real32 PUBLISHED_ETO;
  Real32 PUBLISHED_ETR;
  // The quantities the station file did not give for this day: their
  // values above are NaN, never a number carried from another day.
  QuantitySet missing = 0;

  bool Missing(Quantity q) const { return (missing & Bit(q)) != 0; }
};

}  // namespace etcross
