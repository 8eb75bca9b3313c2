// The two forms of the sun's terms a run may choose: the clear-sky
// radiation (--rso) and the solar declination (--declination). Without
// either option the methods keep their own forms.
#pragma once

#include <string_view>

#include "platform/real32.h"

namespace etcross {

// Clear-sky solar radiation RSO: (0.75 + 2e-5 ELEV) RA (kElevation), or
// the full form of the ASCE-EWRI standardized equation's Appendix D
// (kFull): RA times the beam and diffuse transmissivities of an
// atmosphere of the site's pressure and precipitable water, with the
// sun's angle weighted over the day.
enum class ClearSkyForm { kElevation, kFull };
// Solar declination: 0.4093 sin(2 pi (J + 284) / 365) (kMethods), or
// 0.409 sin(2 pi J / 365 - 1.39) (kAsce, the standardized equation's).
enum class DeclinationForm { kMethods, kAsce };

struct SolarForms {
  ClearSkyForm rso = ClearSkyForm::kElevation;
  DeclinationForm declination = DeclinationForm::kMethods;
  // --rso or --declination was given: site.csv then says which forms
  // the run used.
  bool stated = false;
};

// The options' words: "elevation" or "full"; "methods" or "asce".
std::string_view ClearSkyWord(ClearSkyForm form);
std::string_view DeclinationWord(DeclinationForm form);
// The form a word names; false when it names none.
bool ParseClearSkyWord(std::string_view word, ClearSkyForm* form);
bool ParseDeclinationWord(std::string_view word, DeclinationForm* form);

// The solar declination of day of the year J, radians.
Real32 SolarDeclination(DeclinationForm form, std::int32_t J);

// Precipitable water in the atmosphere, mm, from the station pressure P
// and the actual vapour pressure EA, both kPa: W = 0.14 EA P + 2.1.
Real32 PrecipitableWater(Real32 P, Real32 EA);

// The sine of the sun's angle above the horizon averaged over the
// daylight of day J, weighted by the extraterrestrial radiation, at
// latitude PHI (radians): sin(0.85 + 0.3 PHI sin(2 pi J / 365 - 1.39) -
// 0.42 PHI^2). Below 0.01 (a polar day of low sun) it is held at 0.01.
Real32 DailySunAngleSine(Real32 PHI, std::int32_t J);

// RSO / RA of the full form: the beam transmissivity KB = 0.98 exp(
// -0.00146 P / (KT SIN) - 0.075 (W / SIN)^0.4) for a clean atmosphere
// (KT = 1) plus the diffuse KD (0.35 - 0.36 KB for KB >= 0.15, else
// 0.18 + 0.82 KB), for pressure P (kPa), precipitable water W (mm) and
// the sine SIN of the sun's angle: the daily weighted sine for a daily
// step, the sine at the middle of the period for a shorter one.
Real32 ClearSkyTransmissivity(Real32 P, Real32 W, Real32 SIN);

}  // namespace etcross
