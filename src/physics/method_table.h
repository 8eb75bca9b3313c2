// The reference ET methods, a row each: what every part of the program
// that lists the methods (the day's computation, the store, the daily
// files, the tables, the charts, the log of negative values) reads.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input/observation.h"
#include "physics/methods.h"
#include "platform/real32.h"

namespace etcross {

// What becomes of a day value below zero.
enum class NegativeRule : std::uint8_t {
  kLogged,  // not zero or greater (a NaN too): logged, then 0.0001
  kKept,    // stays as computed
  kRaised,  // below zero: 0.0001, silently (a NaN stays)
};

struct MethodInfo {
  std::string_view name;  // in every file and table that lists it
  ComputeMethod compute;
  // Its place in the day's computation, from 1: the methods are computed,
  // and their negative values logged, in this order.
  std::int32_t step;
  // Its heading in DAILY, over its nine columns (three blanks, F6.3); a
  // shorter one is blank to the right.
  std::string_view daily_heading;
  std::string_view colour;  // its line and marks in the page's charts
  std::string_view dash;    // the line's dash pattern; empty: solid
  NegativeRule negative;
  std::string_view negative_label;  // kLogged: its NEGDATA label
  // The observed quantities it needs: on a day missing one it is
  // undefined.
  QuantitySet needs;
};

Real32 ComputeETRASCE(const MethodInputs& in, MethodTerms& t);
Real32 ComputeETOASCE(const MethodInputs& in, MethodTerms& t);
Real32 ComputeETrs(const MethodInputs& in, MethodTerms& t);
Real32 ComputeETos(const MethodInputs& in, MethodTerms& t);
Real32 ComputeETRKIM(const MethodInputs& in, MethodTerms& t);
Real32 ComputeETOHGRV(const MethodInputs& in, MethodTerms& t);
Real32 ComputeETOSLV(const MethodInputs& in, MethodTerms& t);

// The Penman-type methods need every quantity but the rain; Hargreaves the
// temperatures only (and the extraterrestrial radiation); its calibrated
// variant also the solar radiation and the wind run.
inline constexpr QuantitySet kPenmanNeeds =
    Bit(Quantity::kTMAX) | Bit(Quantity::kTMIN) | Bit(Quantity::kEDPT) |
    Bit(Quantity::kRS) | Bit(Quantity::kWD);
inline constexpr QuantitySet kHargreavesNeeds =
    Bit(Quantity::kTMAX) | Bit(Quantity::kTMIN);

// The methods, in the order of the daily files' and the tables' columns.
// The colours are Okabe-Ito's, told apart with the common colour-vision
// deficiencies (its yellow, too pale on white, left out); the dashes a
// second cue besides the colour.
inline constexpr std::array<MethodInfo, 7> kMethods = {{
    {"ETrs", ComputeETrs, 3, "     ETrs", "#E69F00", "", NegativeRule::kLogged,
     " ETrs      IS NEGATIVE  ", kPenmanNeeds},
    {"ETRASCE", ComputeETRASCE, 1, "  ETRASCE", "#56B4E9", "6 3",
     NegativeRule::kLogged, " ETRASCE   IS NEGATIVE  ", kPenmanNeeds},
    {"ETrKIM", ComputeETRKIM, 5, "  ETrKIM ", "#009E73", "2 2",
     NegativeRule::kLogged, " ETR Kim82 IS NEGATIVE  ", kPenmanNeeds},
    {"ETos", ComputeETos, 4, "   ETos  ", "#0072B2", "", NegativeRule::kLogged,
     " ETos      IS NEGATIVE  ", kPenmanNeeds},
    {"EToASCE", ComputeETOASCE, 2, " EToASCE ", "#D55E00", "6 3",
     NegativeRule::kLogged, " ETOASCE   IS NEGATIVE  ", kPenmanNeeds},
    {"EToHRGV", ComputeETOHGRV, 6, " EToHRGV ", "#CC79A7", "2 2",
     NegativeRule::kKept, "", kHargreavesNeeds},
    {"EToSLV", ComputeETOSLV, 7, "  EToSLV", "#000000", "8 3 2 3",
     NegativeRule::kRaised, "",
     kHargreavesNeeds | Bit(Quantity::kRS) | Bit(Quantity::kWD)},
}};
inline constexpr std::size_t kMethodCount = kMethods.size();

// The index of a method in kMethods, by name; kMethodCount when none.
constexpr std::size_t MethodIndex(std::string_view name) {
  for (std::size_t k = 0; k < kMethods.size(); ++k) {
    if (kMethods[k].name == name) return k;
  }
  return kMethods.size();
}

// The methods' indices in the order of their steps.
constexpr std::array<std::size_t, kMethodCount> StepOrder() {
  std::array<std::size_t, kMethodCount> order{};
  for (std::size_t k = 0; k < kMethodCount; ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [](std::size_t a, std::size_t b) {
    return kMethods[a].step < kMethods[b].step;
  });
  return order;
}
inline constexpr std::array<std::size_t, kMethodCount> kStepOrder = StepOrder();

// Every row complete: a name, steps 1 to N once each, a heading of at most
// nine columns, a colour, a label where the value is logged, the
// quantities it needs.
constexpr bool RowsComplete() {
  for (std::size_t k = 0; k < kMethodCount; ++k) {
    const MethodInfo& m = kMethods[kStepOrder[k]];
    if (m.step != static_cast<std::int32_t>(k) + 1) return false;
    if (m.name.empty()) return false;
    if (m.daily_heading.empty() || m.daily_heading.size() > 9) return false;
    if (m.colour.empty() || m.needs == 0) return false;
    if ((m.negative == NegativeRule::kLogged) == m.negative_label.empty()) {
      return false;
    }
    if (MethodIndex(m.name) != kStepOrder[k]) return false;  // unique names
  }
  return true;
}
static_assert(RowsComplete(), "every method needs a complete row");

// Where each method's value is among the methods.
inline constexpr std::size_t kETrs = MethodIndex("ETrs");
inline constexpr std::size_t kETRASCE = MethodIndex("ETRASCE");
inline constexpr std::size_t kETRKIM = MethodIndex("ETrKIM");
inline constexpr std::size_t kETos = MethodIndex("ETos");
inline constexpr std::size_t kETOASCE = MethodIndex("EToASCE");
inline constexpr std::size_t kETOHGRV = MethodIndex("EToHRGV");
inline constexpr std::size_t kETOSLV = MethodIndex("EToSLV");

}  // namespace etcross
