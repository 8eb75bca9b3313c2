/*
 * Copies a day's record field for field into a fresh Observation, converting nothing and leaving
 * its set of missing quantities empty.
 */
#include "input/normalise.h"

namespace etcross {

Observation Normalise(const DailyRecord& day) {
  Observation obs;
  obs.YEAR = day.YEAR;
  obs.M = day.M;
  obs.DAY = day.DAY;
  obs.DOY = day.DOY;
  obs.TMAX = day.TMAX;
  obs.TMIN = day.TMIN;
  obs.EDPT = day.EDPT;
  obs.RS = day.RS;
  obs.WD = day.WD;
  obs.RF = day.RF;
  obs.RHMAX = day.RHMAX;
  obs.RHMIN = day.RHMIN;
  return obs;
}

}  // namespace etcross
