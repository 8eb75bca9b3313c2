#include "input/units.h"

#include "platform/join.h"

namespace etcross {

std::string_view MeasureName(Measure measure) {
  switch (measure) {
    case Measure::kTemperature:
      return "a temperature";
    case Measure::kRadiation:
      return "a radiation";
    case Measure::kWindSpeed:
      return "a wind speed or run";
    case Measure::kVapourPressure:
      return "a vapour pressure";
    case Measure::kRain:
      return "a rain depth";
    case Measure::kRelativeHumidity:
      return "a relative humidity";
  }
  return "a value";
}

const Unit* FindUnit(Measure measure, std::string_view name,
                     std::string* error) {
  std::string known;
  for (const Unit& unit : kUnits) {
    if (unit.measure != measure) continue;
    if (unit.name == name) return &unit;
    if (!known.empty()) known += ", ";
    known += unit.name;
  }
  if (error != nullptr) {
    *error = Join({"unknown unit '", name, "' for ", MeasureName(measure),
                   " (known: ", known, ")"});
  }
  return nullptr;
}

bool ConvertToSI(Measure measure, double value, std::string_view unit,
                 double* si, std::string* error) {
  const Unit* found = FindUnit(measure, unit, error);
  if (found == nullptr) return false;
  *si = ToSI(*found, value);
  return true;
}

}  // namespace etcross
