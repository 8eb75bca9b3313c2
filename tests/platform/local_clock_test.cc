#include "platform/local_clock.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/civil_date.h"

namespace etcross {
namespace {

// Seconds of y-m-d h:mm on a clock, as if that clock were UTC.
std::int64_t Local(std::int32_t y, std::int32_t m, std::int32_t d,
                   std::int32_t h, std::int32_t min = 0) {
  return DayNumber(y, m, d) * 86400 + h * 3600 + min * 60;
}

// A zone of the system's database, or the test is skipped.
LocalClock DatabaseZone(const char* name) {
  LocalClock clock;
  const std::string why = clock.Set(name);
  EXPECT_TRUE(why.empty() || why.find("no zone") != std::string::npos);
  return clock;
}

bool HaveZone(const char* name) {
  std::FILE* f =
      std::fopen((std::string("/usr/share/zoneinfo/") + name).c_str(), "rb");
  if (f != nullptr) std::fclose(f);
  return f != nullptr;
}

// Fallon's clock in 2015: forward at 02:00 on 8 March, back at 02:00 on
// 1 November; the standard offset UTC-08:00 all year.
TEST(LocalClockTest, PacificClockChanges) {
  if (!HaveZone("America/Los_Angeles")) {
    GTEST_SKIP() << "no time-zone database (tzdata) here";
  }
  LocalClock clock = DatabaseZone("America/Los_Angeles");
  ASSERT_FALSE(clock.fixed());
  struct Case {
    std::int32_t m, d, h, min;
    ClockReading::Occurs occurs;
    std::int32_t offset0, offset1;  // minutes
  };
  using O = ClockReading::Occurs;
  const Case cases[] = {
      {1, 15, 12, 0, O::kOnce, -480, 0},     // winter
      {7, 1, 11, 0, O::kOnce, -420, 0},      // summer
      {3, 8, 1, 0, O::kOnce, -480, 0},       // the hour before the change
      {3, 8, 2, 0, O::kSkipped, 0, 0},       // 02:00 to 03:00 never shows
      {3, 8, 2, 30, O::kSkipped, 0, 0},      //
      {3, 8, 3, 0, O::kOnce, -420, 0},       // the hour after it
      {11, 1, 0, 0, O::kOnce, -420, 0},      //
      {11, 1, 1, 0, O::kTwice, -420, -480},  // 01:00 shows twice
      {11, 1, 2, 0, O::kOnce, -480, 0},      //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.m << "-" << c.d << " " << c.h << ":" << c.min);
    const std::int64_t local = Local(2015, c.m, c.d, c.h, c.min);
    const ClockReading r = clock.Read(local);
    EXPECT_EQ(r.occurs, c.occurs);
    if (c.occurs == O::kSkipped) continue;
    EXPECT_EQ(r.offset[0], c.offset0);
    EXPECT_EQ(r.utc[0], local - c.offset0 * 60);
    EXPECT_EQ(r.standard_offset[0], -480);
    if (c.occurs == O::kTwice) {
      EXPECT_EQ(r.offset[1], c.offset1);
      EXPECT_EQ(r.utc[1], r.utc[0] + 3600);
      EXPECT_EQ(r.standard_offset[1], -480);
    }
  }
  EXPECT_EQ(clock.HoursInDay(DayNumber(2015, 3, 8)), 23);
  EXPECT_EQ(clock.HoursInDay(DayNumber(2015, 11, 1)), 25);
  EXPECT_EQ(clock.HoursInDay(DayNumber(2015, 7, 1)), 24);
  EXPECT_EQ(clock.HoursInDay(DayNumber(2015, 12, 31)), 24);
}

// South of the equator the clock goes back in April and forward in
// October; the standard offset is UTC+10:00.
TEST(LocalClockTest, SouthernClockChanges) {
  if (!HaveZone("Australia/Sydney")) {
    GTEST_SKIP() << "no time-zone database (tzdata) here";
  }
  LocalClock clock = DatabaseZone("Australia/Sydney");
  const ClockReading back = clock.Read(Local(2015, 4, 5, 2, 30));
  EXPECT_EQ(back.occurs, ClockReading::Occurs::kTwice);
  EXPECT_EQ(back.offset[0], 660);
  EXPECT_EQ(back.offset[1], 600);
  EXPECT_EQ(back.standard_offset[0], 600);
  EXPECT_EQ(clock.Read(Local(2015, 10, 4, 2, 30)).occurs,
            ClockReading::Occurs::kSkipped);
  EXPECT_EQ(clock.HoursInDay(DayNumber(2015, 4, 5)), 25);
  EXPECT_EQ(clock.HoursInDay(DayNumber(2015, 10, 4)), 23);
}

TEST(LocalClockTest, FixedOffsets) {
  struct Case {
    const char* text;
    std::int32_t minutes;
    const char* name;
  };
  const Case cases[] = {
      {"UTC-08:00", -480, "UTC-08:00"}, {"UTC+05:30", 330, "UTC+05:30"},
      {"UTC", 0, "UTC+00:00"},          {"UTC-0800", -480, "UTC-08:00"},
      {"UTC+14", 840, "UTC+14:00"},     {"GMT-03:00", -180, "UTC-03:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LocalClock clock;
    ASSERT_EQ(clock.Set(c.text), "");
    EXPECT_TRUE(clock.fixed());
    EXPECT_EQ(clock.name(), c.name);
    // No daylight saving: every local time occurs once, every day has 24
    // hours, the standard offset is the offset.
    for (const std::int64_t local :
         {Local(2015, 3, 8, 2, 30), Local(2015, 11, 1, 1, 0)}) {
      const ClockReading r = clock.Read(local);
      EXPECT_EQ(r.occurs, ClockReading::Occurs::kOnce);
      EXPECT_EQ(r.utc[0], local - c.minutes * 60);
      EXPECT_EQ(r.offset[0], c.minutes);
      EXPECT_EQ(r.standard_offset[0], c.minutes);
    }
    EXPECT_EQ(clock.HoursInDay(DayNumber(2015, 3, 8)), 24);
  }
}

TEST(LocalClockTest, UnknownZonesRefused) {
  for (const char* text :
       {"Mars/Olympus_Mons", "", "UTC+15:00", "UTC-08:60", "UTC+8",
        "../../etc/passwd", "/usr/share/zoneinfo/UTC", "America",
        "PST8PDT,M3.2.0,M11.1.0", "utc-08:00"}) {
    SCOPED_TRACE(text);
    LocalClock clock;
    const std::string why = clock.Set(text);
    EXPECT_NE(why.find("no zone of the time-zone database"), std::string::npos);
  }
}

TEST(LocalClockTest, OffsetText) {
  EXPECT_EQ(OffsetText(-420), "-07:00");
  EXPECT_EQ(OffsetText(0), "+00:00");
  EXPECT_EQ(OffsetText(345), "+05:45");
  EXPECT_EQ(OffsetText(-570), "-09:30");
}

}  // namespace
}  // namespace etcross
