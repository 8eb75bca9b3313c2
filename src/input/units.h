// Units of station files, converted once where a value enters: every
// stage after the normalising stage sees degrees C, kPa, MJ/m2/day, m/s,
// mm and per cent only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/real32.h"

namespace etcross {

// What a value measures, as far as its unit is concerned.
enum class Measure : std::uint8_t {
  kTemperature,       // degrees C
  kRadiation,         // MJ/m2/day (a daily file: the day's sum)
  kWindSpeed,         // mean speed, m/s
  kVapourPressure,    // kPa
  kRain,              // a depth of water: rain, or a day's ET, mm
  kRelativeHumidity,  // per cent
};

// One unit: its name as written in a --columns entry, what it
// measures, and si = (value + offset) * multiplier / divisor.
struct Unit {
  std::string_view name;
  Measure measure;
  double offset;
  double multiplier;
  double divisor;
};

// Every unit a station file may use, the SI unit of each measure first.
inline constexpr std::array<Unit, 29> kUnits = {{
    {"degC", Measure::kTemperature, 0, 1, 1},
    {"degF", Measure::kTemperature, -32, 5, 9},
    {"K", Measure::kTemperature, -273.15_f32, 1, 1},
    {"MJ/m2/day", Measure::kRadiation, 0, 1, 1},
    // A day's mean flux: 86400 s of W/m2 in MJ.
    {"W/m2", Measure::kRadiation, 0, 86400, 1000000},
    // A langley is one calorie (4.1868 J) per cm2: 0.041868 MJ/m2.
    {"langley", Measure::kRadiation, 0, 41868, 1000000},
    {"kWh/m2/day", Measure::kRadiation, 0, 36, 10},
    // The day's sums: 10^4 cm2 in a m2; 10^3 kJ and 1/3600 Wh in a MJ.
    {"J/cm2", Measure::kRadiation, 0, 1, 100},
    {"kJ/m2", Measure::kRadiation, 0, 1, 1000},
    {"Wh/m2", Measure::kRadiation, 0, 3600, 1000000},
    {"m/s", Measure::kWindSpeed, 0, 1, 1},
    {"km/h", Measure::kWindSpeed, 0, 1000, 3600},
    {"mph", Measure::kWindSpeed, 0, 1609.344_f32, 3600},
    // A knot is one nautical mile (1852 m) an hour.
    {"knots", Measure::kWindSpeed, 0, 1852, 3600},
    // A day's wind run divided by the day's 86400 s.
    {"km/day", Measure::kWindSpeed, 0, 1000, 86400},
    {"miles/day", Measure::kWindSpeed, 0, 1609.344_f32, 86400},
    {"kPa", Measure::kVapourPressure, 0, 1, 1},
    {"hPa", Measure::kVapourPressure, 0, 1, 10},
    {"mbar", Measure::kVapourPressure, 0, 1, 10},
    {"Pa", Measure::kVapourPressure, 0, 1, 1000},
    {"mm", Measure::kRain, 0, 1, 1},
    {"inch", Measure::kRain, 0, 25.4_f32, 1},
    {"cm", Measure::kRain, 0, 10, 1},
    {"%", Measure::kRelativeHumidity, 0, 1, 1},
    // A relative humidity written from 0 to 1.
    {"fraction", Measure::kRelativeHumidity, 0, 100, 1},
    // Other spellings people write, each for a unit above.
    {"C", Measure::kTemperature, 0, 1, 1},
    {"F", Measure::kTemperature, -32, 5, 9},
    {"knot", Measure::kWindSpeed, 0, 1852, 3600},
    {"kt", Measure::kWindSpeed, 0, 1852, 3600},
}};

// The unit of that name for the measure; nullptr when there is none, and
// then why (the units the measure takes) in *error.
const Unit* FindUnit(Measure measure, std::string_view name,
                     std::string* error);

// The value in the measure's SI unit.
inline double ToSI(const Unit& unit, double value) {
  return (value + unit.offset) * unit.multiplier / unit.divisor;
}

// A unit as a file's column gives it: a decimal scale factor written before
// the unit (`0.1 degC`: the cell holds tenths of a degree), kept as an
// integer over a power of ten so that 0.1 times 215 is 215 / 10, exactly
// 21.5.
struct ScaledUnit {
  const Unit* unit = nullptr;
  double scale_multiplier = 1;  // the factor's digits
  double scale_divisor = 1;     // the power of ten of its decimals
  std::string text;             // as written; empty: the SI unit assumed

  bool scaled() const { return scale_multiplier != 1 || scale_divisor != 1; }
};

// Reads `[FACTOR[ ]]UNIT` for the measure; false with *error saying why.
bool ParseScaledUnit(Measure measure, std::string_view text, ScaledUnit* unit,
                     std::string* error);

// The value in the measure's SI unit, its scale factor applied first.
inline double ToSI(const ScaledUnit& unit, double value) {
  return ToSI(*unit.unit,
              unit.scaled() ? value * unit.scale_multiplier / unit.scale_divisor
                            : value);
}

// The conversion in words, for the intake table: `x / 10, (x - 32) * 5 / 9`
// and the like; "as read" for the SI unit unscaled.
std::string ConversionText(const ScaledUnit& unit);

// One value of a measure in a named unit, in SI; false with *error saying
// why when the unit is not one the measure takes.
bool ConvertToSI(Measure measure, double value, std::string_view unit,
                 double* si, std::string* error);

// The name of a measure in messages.
std::string_view MeasureName(Measure measure);

}  // namespace etcross
