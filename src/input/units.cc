/*
 * Looks units up in the kUnits table, reads a decimal factor written before a unit, and words the
 * resulting conversion for people. ParseScaledUnit splits off the factor and leaves the name to
 * FindUnit, and ConvertToSI builds on it for a single value. ConversionText must describe the same
 * arithmetic, in the same order, as the ToSI functions in the header.
 */
#include "input/units.h"

#include "platform/diagnostic.h"
#include "platform/join.h"

namespace etcross {
namespace {

// The text of a constant of the table, as the decimal it stands for.
std::string Decimal(double value) {
  // Whole constants are written with all their digits, so 86400 stays "86400", and the others go
  // through ShortNumber.
  if (value == static_cast<double>(static_cast<long long>(value))) {
    return std::to_string(static_cast<long long>(value));
  }
  return ShortNumber(value);
}

}  // namespace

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
      return "a depth of water";
    case Measure::kRelativeHumidity:
      return "a relative humidity";
  }
  return "a value";
}

// The pointer returned refers to the constant kUnits table, so it stays valid and is not to be
// freed. A name belonging to another measure counts as unknown.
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
                   " (known: ", known,
                   "; a decimal factor may stand before one: 0.1 degC)"});
  }
  return nullptr;
}

bool ParseScaledUnit(Measure measure, std::string_view text, ScaledUnit* unit,
                     std::string* error) {
  ScaledUnit parsed;
  parsed.text = std::string(text);
  std::size_t pos = 0;
  double digits = 0, divisor = 1;
  bool point = false, any_digit = false;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c >= '0' && c <= '9') {
      // The point is left out of digits and counted in divisor: "0.1" gives 1 over 10 and "2.50"
      // gives 250 over 100. Whole numbers up to 1e15 are exact in a double.
      digits = digits * 10 + (c - '0');
      if (point) divisor *= 10;
      any_digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (pos > 0) {
    // A factor: digits with at most one decimal point, greater than 0.
    if (!any_digit || digits == 0 || digits > 1e15) {
      *error = Join({"the factor before the unit in '", text,
                     "' is not a decimal number greater than 0"});
      // A lone "." has no digit, and a factor of 0 would turn every value into the same one. *unit
      // is written only on success.
      return false;
    }
    parsed.scale_multiplier = digits;
    parsed.scale_divisor = divisor;
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  parsed.unit = FindUnit(measure, text.substr(pos), error);
  if (parsed.unit == nullptr) return false;
  *unit = std::move(parsed);
  return true;
}

std::string ConversionText(const ScaledUnit& unit) {
  std::string x = "x";
  if (unit.scaled()) {
    x = unit.scale_divisor == 1
            ? Join({"x * ", Decimal(unit.scale_multiplier)})
            : Join({unit.scale_multiplier == 1
                        ? std::string("x")
                        : Join({"x * ", Decimal(unit.scale_multiplier)}),
                    " / ", Decimal(unit.scale_divisor)});
  }
  const Unit& u = *unit.unit;
  // A unit that is already SI adds no step, so only the factor, if there is one, is shown.
  if (u.offset == 0 && u.multiplier == 1 && u.divisor == 1) {
    return unit.scaled() ? x : "as read";
  }
  std::string text = x;
  if (u.offset != 0) {
    // The brackets keep the offset ahead of the multiplication: "0.1 degF" gives "(x / 10 - 32) *
    // 5 / 9".
    text = Join({"(", text, u.offset < 0 ? " - " : " + ",
                 Decimal(u.offset < 0 ? -u.offset : u.offset), ")"});
  } else if (unit.scaled() && (u.multiplier != 1 || u.divisor != 1)) {
    // Without an offset the brackets only set the file's factor apart from the unit's: "2 km/h"
    // gives "(x * 2) * 1000 / 3600".
    text = Join({"(", text, ")"});
  }
  if (u.multiplier != 1) text = Join({text, " * ", Decimal(u.multiplier)});
  if (u.divisor != 1) text = Join({text, " / ", Decimal(u.divisor)});
  return text;
}

// The unit may carry a factor as well. When it is refused, *si is left untouched.
bool ConvertToSI(Measure measure, double value, std::string_view unit,
                 double* si, std::string* error) {
  ScaledUnit found;
  if (!ParseScaledUnit(measure, unit, &found, error)) return false;
  *si = ToSI(found, value);
  return true;
}

}  // namespace etcross
