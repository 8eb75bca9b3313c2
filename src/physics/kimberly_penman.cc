#include "physics/methods.h"

namespace etcross {

void SetKimberlyConstants(KimberlyTerms& kim) { kim.B1 = -0.139_f32; }

Real32 ComputeETRKIM(const MethodInputs& in, MethodTerms& t) {
  const Observation& day = in.day;
  const WeatherTerms& w = in.w;
  KimberlyTerms& k = t.kim;
  k.XK1 = w.DELTA / (w.DELTA + w.PC);
  k.XK2 = 1 - k.XK1;
  k.XX = day.DOY;
  KimberlyTerms::Seasonal scratch_season;
  KimberlyTerms::Seasonal& season =
      day.DOY >= 1 && day.DOY <= 366
          ? k.by_doy[static_cast<std::size_t>(day.DOY)]
          : scratch_season;
  if (!season.known) {
    season.AW = 0.4_f32 + 1.4_f32 * exp32(-square32((k.XX - 173) / 58));
    season.BW = 0.605_f32 + 0.345_f32 * exp32(-square32((k.XX - 243) / 80));
    season.ALBEDO1 = 0.29_f32 + 0.06_f32 * sin32((day.DOY + 96) / 57.3_f32);
    season.known = true;
  }
  k.AW = season.AW;
  k.BW = season.BW;
  k.WF = k.AW + k.BW * w.UZ;
  // The bounded RATIO only chooses the cloudiness coefficients; a NaN
  // ratio takes the second pair.
  if (w.RATIO - 0.7_f32 > 0) {
    k.AK = 1.126_f32;
    k.BK = -0.07_f32;
  } else {
    k.AK = 1.017_f32;
    k.BK = -0.06_f32;
  }
  k.ALBEDO1 = season.ALBEDO1;
  // From the month and day of the month, not from DOY.
  // In 64 bits: any DAY read gives a value, as in 32 bits where it fits.
  const std::int64_t month_day = 30 * std::int64_t{day.M} + day.DAY - 207;
  const std::int64_t slot = month_day - KimberlyTerms::kEmittanceLow;
  KimberlyTerms::Emittance scratch;
  KimberlyTerms::Emittance& emittance =
      slot >= 0 && slot < static_cast<std::int64_t>(k.by_month_day.size())
          ? k.by_month_day[static_cast<std::size_t>(slot)]
          : scratch;  // a DAY far outside a month: computed each time
  if (!emittance.known) {
    emittance.XA1 = square32(0.0154_f32 * static_cast<double>(month_day));
    emittance.A1 = 0.26_f32 + 0.1_f32 * exp32(-emittance.XA1);
    emittance.known = true;
  }
  k.XA1 = emittance.XA1;
  k.A1 = emittance.A1;
  // 4.903E-9 here, 4.901E-9 in the shared long-wave term.
  k.RBO = 4.903E-9_f32 * (k.A1 + k.B1 * sqrt32(day.EDPT)) *
          (pow4_32(day.TMAX + 273.15_f32) + pow4_32(day.TMIN + 273.15_f32)) *
          0.5_f32;
  // The unbounded ratio RS / RSO.
  k.RB = (k.AK * (day.RS / w.RSO) + k.BK) * k.RBO;
  k.RNKIM = (1 - k.ALBEDO1) * day.RS - k.RB;
  // MJ/m2/day, then mm/day.
  Real32 ET = k.XK1 * (k.RNKIM - w.G) + 6.43_f32 * k.XK2 * k.WF * w.VPD;
  ET = ET / 2.45_f32;
  return ET;
}

}  // namespace etcross
