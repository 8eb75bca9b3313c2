// The five daily output files: ET values, weather terms, radiation terms
// and two files of ET pairs in inches.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "comparison/sample_store.h"
#include "input/free_format.h"
#include "input/intake.h"
#include "input/observation.h"
#include "physics/methods.h"
#include "physics/weather_terms.h"
#include "physics/year_calendar.h"
#include "platform/output_file.h"

namespace etcross {

struct DailyFiles {
  OutputFile daily;      // "DAILY"
  OutputFile elements;   // "ELEMENTS"
  OutputFile solar;      // "SOLAR"
  OutputFile etrs_etos;  // "ETrsETos"
  OutputFile km82_etos;  // "KM82ETos"
};

// Where the day's values are in the run's state, read-only.
struct DayView {
  const Observation& day;
  std::int32_t I;
  const YearCalendar& cal;
  const WeatherTerms& w;
  const CropConstants& crop;
  const PenmanMonteithTerms& pm;
  const KimberlyTerms& kim;
  const SampleStore& store;
};

// Everything a day's lines print, copied out of the run's state, so that
// the lines can be written while the next days are computed.
struct DayOutputs {
  Observation day;   // the day's observation
  ReadShape read;    // the lines its record was read from (the data checks)
  RowBounds bounds;  // a delimited row's values outside their bounds
  bool left_out = false;  // left out of the month's fits: a method undefined
  std::int32_t KNT;       // the day's number in its month: its slot, or
                          // with days left out of the fits, counting them
  std::array<Real32, kMethodCount> et;  // mm/day, in kMethods' order
  // Weather terms (ELEMENTS and SOLAR).
  Real32 TAVG, EMX, EMN, EAV, RA, RSO, RATIO, RNL, RNS, RN, XLTHT, PX, DELTA,
      PC, TKV, DENSITY, UZ, RSKRS;
  // The 1982 Kimberly Penman's terms.
  Real32 ALBEDO1, A1, AK, BK, RBO, RB, RNKIM, AW, BW;
  // Aerodynamic and surface resistances, s/m.
  Real32 RAALF, RAGRS, RSALF, RSGRS;
  // An hourly file's sums of the day's hourly ETos and ETrs, mm/day.
  Real32 ETos_hourly_sum, ETrs_hourly_sum;
};

// The day's outputs from the state.
void CaptureDay(const DayView& v, DayOutputs* out);

// The five files as bits of a set.
enum : unsigned {
  kDailyFileDaily = 1,
  kDailyFileElements = 2,
  kDailyFileSolar = 4,
  kDailyFileEtrsEtos = 8,
  kDailyFileKm82Etos = 16,
  kAllDailyFiles = 31,
};

// Writes the day's line in each file of the set `which`, after the file's
// headings when the day is the first of its month (KNT = 1).
void WriteDailyLines(const DayOutputs& d, DailyFiles& files,
                     unsigned which = kAllDailyFiles);

}  // namespace etcross
