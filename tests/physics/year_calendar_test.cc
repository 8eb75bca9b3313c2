#include "physics/year_calendar.h"

#include <gtest/gtest.h>

#include <cmath>

namespace etcross {
namespace {

TEST(YearCalendarTest, EveryFourthYearIsLeapCenturiesToo) {
  struct Case {
    std::int32_t year, ndyr;
  } cases[] = {{2001, 365}, {2004, 366}, {1900, 366}, {2000, 366},
               {2100, 366}, {1999, 365}, {0, 366},    {-3, 365}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    YearCalendar cal;
    UpdateYearCalendar(c.year, cal);
    EXPECT_EQ(cal.NDYR, c.ndyr);
    EXPECT_EQ(cal.LEAP, c.ndyr - 365);
  }
}

int DayOfMax(const YearCalendar& cal) {
  int best = 1;
  for (int j = 2; j <= 365; ++j) best = cal.RA(j) > cal.RA(best) ? j : best;
  return best;
}
int DayOfMin(const YearCalendar& cal) {
  int best = 1;
  for (int j = 2; j <= 365; ++j) best = cal.RA(j) < cal.RA(best) ? j : best;
  return best;
}

TEST(DaylitTest, SeasonsOfBothHemispheres) {
  YearCalendar north, south;
  DAYLIT(40.0, north);
  DAYLIT(-40.0, south);
  EXPECT_NEAR(DayOfMax(north), 172, 8);
  EXPECT_NEAR(DayOfMin(north), 355, 8);
  EXPECT_NEAR(DayOfMax(south), 355, 8);
  EXPECT_NEAR(DayOfMin(south), 172, 8);
}

TEST(DaylitTest, PublishedExampleAt20South) {
  // A worked example of the same equations: 20 degrees south on
  // 3 September (day 246) receives 32.2 MJ/m2/day. This program's
  // declination and pi differ slightly: 32.15 by hand.
  YearCalendar cal;
  DAYLIT(-20.0, cal);
  EXPECT_NEAR(cal.RA(246), 32.2, 0.1);
}

TEST(DaylitTest, EquatorHasARightSunsetAngle) {
  // At latitude 0, A = 0, OMEGA = pi/2 and B = cos(DELTA): on day 81 the
  // declination is 0.4093 sin(2 pi) ~ 0, so RA = 37.586 (1 + 0.033
  // cos(81 * 2 pi / 365)) = 37.586 * 1.00579 = 37.80.
  YearCalendar cal;
  DAYLIT(0.0, cal);
  EXPECT_NEAR(cal.RA(81), 37.80, 0.01);
}

TEST(DaylitTest, PolarDaysAndNightsStayDefined) {
  for (double lat : {70.0, -70.0, 89.9}) {
    SCOPED_TRACE(lat);
    YearCalendar cal;
    DAYLIT(lat, cal);
    for (int j = 1; j <= 366; ++j) {
      ASSERT_TRUE(std::isfinite(cal.RA(j))) << j;
      ASSERT_GE(cal.RA(j), 0.0) << j;
    }
  }
  YearCalendar north;
  DAYLIT(70.0, north);
  // Polar night in December: no radiation. Midnight sun in June: with
  // OMEGA = pi, RA = 37.586 * DR * pi sin(PHI) sin(DELTA) ~ 42.7.
  EXPECT_EQ(north.RA(355), 0.0);
  EXPECT_NEAR(north.RA(172), 42.7, 0.3);
  YearCalendar south;
  DAYLIT(-70.0, south);
  EXPECT_EQ(south.RA(172), 0.0);
}

TEST(DaylitTest, TableComputedOnlyWhenLatitudeChanges) {
  YearCalendar cal;
  UpdateCalendarAndDaylight(2001, 42.55, cal);
  const double day100 = cal.RA(100);
  // A leap year at the same latitude keeps the table: every entry depends
  // on its day number and the latitude only.
  cal.RA(5) = -1.0;  // marks a table that was not recomputed
  UpdateCalendarAndDaylight(2004, 42.55, cal);
  EXPECT_EQ(cal.NDYR, 366);
  EXPECT_EQ(static_cast<double>(cal.RA(5)), -1.0);
  UpdateCalendarAndDaylight(2004, 30.0, cal);
  YearCalendar fresh;
  DAYLIT(30.0, fresh);
  for (int j = 1; j <= 366; ++j) {
    ASSERT_EQ(static_cast<double>(cal.RA(j)), static_cast<double>(fresh.RA(j)));
  }
  UpdateCalendarAndDaylight(2001, 42.55, cal);
  EXPECT_EQ(static_cast<double>(cal.RA(100)), day100);
  // Entry 366 is filled for a common year too, with the leap-year value.
  YearCalendar common;
  UpdateCalendarAndDaylight(2001, 42.55, common);
  EXPECT_GT(common.RA(366), 0.0);
  EXPECT_NEAR(common.RA(366), common.RA(365), 0.2);
}

}  // namespace
}  // namespace etcross
