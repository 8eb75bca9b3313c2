// The one state of a run, grouped by subsystem.
#pragma once

#include <array>
#include <cstdint>

#include "comparison/sample_store.h"
#include "comparison/summaries.h"
#include "input/weather_input.h"
#include "physics/methods.h"
#include "physics/weather_terms.h"
#include "physics/year_calendar.h"

namespace etcross {

struct DriverState {
  std::int32_t ITRG = -1;  // -1 in the all-years pass, 0 per year
  std::int32_t I = 0;      // reads begun in the current comparison
  std::int32_t JYR = 0;    // year of the current year segment
};

struct ProgramState {
  DriverState driver;
  SiteHeader site;
  YearCalendar cal;
  WeatherTerms w;
  CropConstants crop;
  PenmanMonteithTerms pm;
  StandardizedTerms st;
  KimberlyTerms kim;
  HargreavesTerms hg;
  SampleStore store;
  ComparisonSummary summary;  // of the comparison just ended
};

}  // namespace etcross
