// The five daily output files: ET values, weather terms, radiation terms
// and two files of ET pairs in inches.
#pragma once

#include <cstdint>

#include "calendar/year_calendar.h"
#include "input/weather_input.h"
#include "methods/methods.h"
#include "reports/output_file.h"
#include "stats/sample_store.h"
#include "weather/weather_terms.h"

namespace etcross {

struct DailyFiles {
  OutputFile daily;      // "DAILY"
  OutputFile elements;   // "ELEMENTS"
  OutputFile solar;      // "SOLAR"
  OutputFile etrs_etos;  // "ETrsETos"
  OutputFile km82_etos;  // "KM82ETos"
};

// Everything the day's lines print, read-only.
struct DayView {
  const DailyRecord& day;
  std::int32_t I;
  const YearCalendar& cal;
  const WeatherTerms& w;
  const CropConstants& crop;
  const PenmanMonteithTerms& pm;
  const KimberlyTerms& kim;
  const SampleStore& store;
};

// Writes the headings when the day is the first of its month (KNT = 1),
// then the day's line in each of the five files.
void WriteDailyLines(const DayView& v, DailyFiles& files);

}  // namespace etcross
