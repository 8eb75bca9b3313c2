/*
 * Supplies the selectable formulas for declination and clear-sky radiation, and the option words
 * that name them. For the full clear-sky form, precipitable water and the daily sine are computed
 * first and passed to ClearSkyTransmissivity, whose result the caller multiplies by RA.
 */
#include "physics/solar_forms.h"

namespace etcross {

std::string_view ClearSkyWord(ClearSkyForm form) {
  return form == ClearSkyForm::kFull ? "full" : "elevation";
}

std::string_view DeclinationWord(DeclinationForm form) {
  return form == DeclinationForm::kAsce ? "asce" : "methods";
}

// Compares against ClearSkyWord itself, so reading and writing share one spelling; *form is
// untouched when nothing matches.
bool ParseClearSkyWord(std::string_view word, ClearSkyForm* form) {
  for (const ClearSkyForm f : {ClearSkyForm::kElevation, ClearSkyForm::kFull}) {
    if (word == ClearSkyWord(f)) {
      *form = f;
      return true;
    }
  }
  return false;
}

bool ParseDeclinationWord(std::string_view word, DeclinationForm* form) {
  for (const DeclinationForm f :
       {DeclinationForm::kMethods, DeclinationForm::kAsce}) {
    if (word == DeclinationWord(f)) {
      *form = f;
      return true;
    }
  }
  return false;
}

Real32 SolarDeclination(DeclinationForm form, std::int32_t J) {
  if (form == DeclinationForm::kAsce) {
    return 0.409_f32 * sin32(6.2831853_f32 * J / 365 - 1.39_f32);
  }
  // Two pi is 6.28318 here: the methods' own constant.
  return 0.4093_f32 * sin32((J + 284) * 6.28318_f32 / 365);
}

Real32 PrecipitableWater(Real32 P, Real32 EA) {
  return 0.14_f32 * EA * P + 2.1_f32;
}

Real32 DailySunAngleSine(Real32 PHI, std::int32_t J) {
  const Real32 SIN24 = sin32(
      0.85_f32 + 0.3_f32 * PHI * sin32(6.2831853_f32 * J / 365 - 1.39_f32) -
      0.42_f32 * PHI * PHI);
  // The transmissivity divides by this sine and raises W / SIN to a fractional power, so zero or a
  // negative must not get through.
  return SIN24 < 0.01_f32 ? Real32(0.01_f32) : SIN24;
}

Real32 ClearSkyTransmissivity(Real32 P, Real32 W, Real32 SIN) {
  constexpr double KT = 1.0;  // turbidity of clean air
  const Real32 KB = 0.98_f32 * exp32(-0.00146_f32 * P / (KT * SIN) -
                                     0.075_f32 * pow32(W / SIN, 0.4_f32));
  // A clearer beam scatters less: KB 0.7 gives KD 0.098, 0.798 in all.
  const Real32 KD =
      KB >= 0.15_f32 ? 0.35_f32 - 0.36_f32 * KB : 0.18_f32 + 0.82_f32 * KB;
  return KB + KD;
}

}  // namespace etcross
