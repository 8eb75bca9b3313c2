#include "physics/year_calendar.h"

#include <cstring>

namespace etcross {

void UpdateYearCalendar(std::int32_t YEAR, YearCalendar& cal) {
  cal.LEAP = YEAR % 4 == 0 ? 1 : 0;
  cal.NDYR = 365 + cal.LEAP;
}

void DAYLIT(Real32 XLTD, YearCalendar& cal) {
  // pi is 3.14159 here; two pi is 6.283185 in the distance term and
  // 6.28318 in the methods' declination: the method uses both.
  const Real32 PHI = XLTD * 3.14159_f32 / 180;
  for (std::int32_t J = 1; J <= 366; ++J) {
    const Real32 DR = 1 + 0.033_f32 * cos32(J * 6.283185_f32 / 365);
    const Real32 DELTA = SolarDeclination(cal.solar.declination, J);
    const Real32 A = -(sin32(PHI) / cos32(PHI)) * (sin32(DELTA) / cos32(DELTA));
    // Sunset hour angle, the arc cosine of A. Beyond the polar circles A
    // leaves -1..1: the sun then does not rise (A >= 1) or does not set
    // (A <= -1) and the angle is 0 or pi.
    Real32 OMEGA;
    if (A >= 1) {
      OMEGA = 0;
    } else if (A <= -1) {
      OMEGA = 3.14159_f32;
    } else {
      OMEGA = 1.570795_f32 - atan32(A / sqrt32(1 - A * A));
    }
    const Real32 B = OMEGA * sin32(PHI) * sin32(DELTA) +
                     cos32(PHI) * cos32(DELTA) * sin32(OMEGA);
    cal.RA(J) = 37.586_f32 * DR * B;
  }
}

void UpdateCalendarAndDaylight(std::int32_t YEAR, Real32 LAT,
                               YearCalendar& cal) {
  UpdateYearCalendar(YEAR, cal);
  if (!cal.have_table || std::memcmp(&LAT, &cal.table_lat, sizeof LAT) != 0 ||
      cal.table_declination != cal.solar.declination) {
    DAYLIT(LAT, cal);
    cal.table_lat = LAT;
    cal.table_declination = cal.solar.declination;
    cal.have_table = true;
  }
}

}  // namespace etcross
