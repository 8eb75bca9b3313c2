// The reference ET methods: each computes its day value from the day's
// observation and weather terms. method_table.h lists them.
#pragma once

#include <array>
#include <string>

#include "input/observation.h"
#include "input/weather_input.h"
#include "physics/weather_terms.h"
#include "physics/year_calendar.h"
#include "platform/real32.h"

namespace etcross {

// Surface constants of the two reference crops, set once at start-up.
struct CropConstants {
  Real32 HCALF, LAIALF, ZOMALF, ZOHALF, DALF, RSALF;  // alfalfa
  Real32 HCGRS, LAIGRS, ZOMGRS, ZOHGRS, DGRS, RSGRS;  // grass
  // Heights m, leaf area index m2/m2, resistances s/m.
};

// Daily intermediates of the resistance form.
struct PenmanMonteithTerms {
  Real32 RAALF, FAC1, FAC2, FAC3;  // alfalfa; RAALF aerodynamic resistance, s/m
  Real32 RAGRS, FAC4, FAC5, FAC6;  // grass
  // The profiles' logarithms depend on ZM and ZH alone: computed again only
  // when either changes.
  bool have_logs = false;
  Real32 logs_zm, logs_zh;  // the heights the logarithms belong to
  Real32 LOGMALF, LOGHALF;  // log((Z - d) / z0) for momentum and heat, alfalfa
  Real32 LOGMGRS, LOGHGRS;  // the same for grass
};

// Daily intermediates of the standardized equation.
struct StandardizedTerms {
  Real32 TERM1;    // slope times net radiation
  Real32 PC1;      // psychrometric constant with latent heat 2.45, kPa/C
  Real32 TERMETR;  // aerodynamic term, tall reference
  Real32 TERMETO;  // aerodynamic term, short reference
  Real32 ETRDEM;   // denominator, tall reference
  Real32 ETODEM;   // denominator, short reference
};

// Run constant and daily intermediates of the 1982 Kimberly Penman.
struct KimberlyTerms {
  Real32 B1;       // coefficient of sqrt(EDPT) in the net emittance
  Real32 XK1;      // radiation weight DELTA / (DELTA + PC)
  Real32 XK2;      // aerodynamic weight
  Real32 XX;       // day of the year as a real
  Real32 AW, BW;   // seasonal wind function coefficients
  Real32 WF;       // wind function
  Real32 AK, BK;   // cloudiness coefficients
  Real32 ALBEDO1;  // seasonal albedo
  Real32 XA1;      // exponent of the seasonal emittance term
  Real32 A1;       // seasonal emittance coefficient
  Real32 RBO;      // clear-day net outgoing long-wave, MJ/m2/day
  Real32 RB;       // net outgoing long-wave, MJ/m2/day
  Real32 RNKIM;    // net radiation, MJ/m2/day

  // The seasonal terms depend on the day of the year (AW, BW, ALBEDO1) or
  // on 30 M + DAY (XA1, A1) alone: each is computed once and kept.
  struct Seasonal {
    Real32 AW, BW, ALBEDO1;
    bool known = false;
  };
  std::array<Seasonal, 367> by_doy;  // by DOY, 1 to 366
  struct Emittance {
    Real32 XA1, A1;
    bool known = false;
  };
  static constexpr std::int32_t kEmittanceLow = -400;  // 30 M + DAY - 207
  std::array<Emittance, 800> by_month_day;             // from kEmittanceLow
};

// Daily intermediates of the calibrated Hargreaves variant.
struct HargreavesTerms {
  Real32 RSLV;   // solar radiation, langleys/day
  Real32 RSSLV;  // solar radiation as evaporation, inches/day
  Real32 WSLV;   // wind run, miles/day
  Real32 FSLV;   // coefficient by wind run, per degree F
};

void SetCropConstants(CropConstants& crop);

// Why a wind or humidity height of the site lies at or below the
// displacement height plus roughness length of a reference crop, where the
// logarithmic profiles have no positive value and every day would be
// undefined; an empty string when none does.
std::string CheckProfileHeights(const SiteHeader& site,
                                const CropConstants& crop);
void SetKimberlyConstants(KimberlyTerms& kim);

// What a method's day value is computed from.
struct MethodInputs {
  const SiteHeader& site;
  const Observation& day;
  std::int32_t I;  // the day's number in the comparison
  const YearCalendar& cal;
  const WeatherTerms& w;
  const CropConstants& crop;
};

// The methods' daily intermediates, kept for the daily files.
struct MethodTerms {
  PenmanMonteithTerms& pm;
  StandardizedTerms& st;
  KimberlyTerms& kim;
  HargreavesTerms& hg;
};

// A method's day value, mm/day, as computed (before its negative-value
// rule).
using ComputeMethod = Real32 (*)(const MethodInputs&, MethodTerms&);

}  // namespace etcross
