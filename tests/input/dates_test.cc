#include "input/dates.h"

#include <gtest/gtest.h>

#include <string>

namespace etcross {
namespace {

// Each form, as a user names it, read against the date written out by hand.
TEST(DatesTest, EachFormReadsItsCells) {
  struct Case {
    const char* form;
    const char* cell;
    WrittenDate date;
    const char* time;
  };
  const Case cases[] = {
      {"YYYY-MM-DD", "2020-03-07", {2020, 3, 7}, ""},
      {"YYYY-MM-DD", "2020-3-7", {2020, 3, 7}, ""},
      {"YYYY-MM-DD", "2020-01-01T00:00", {2020, 1, 1}, "00:00"},
      {"YYYY-MM-DD", "2020-01-01 00:00:00", {2020, 1, 1}, "00:00:00"},
      {"YYYY-MM-DD", "2020-01-01T00:00+00:00", {2020, 1, 1}, "00:00+00:00"},
      {"YYYYMMDD", "20200307", {2020, 3, 7}, ""},
      {"DD/MM/YYYY", "07/03/2020", {2020, 3, 7}, ""},
      {"MM/DD/YYYY", "07/03/2020", {2020, 7, 3}, ""},
      {"MM/DD/YYYY", "3/7/2020 12:00", {2020, 3, 7}, "12:00"},
      {"DD.MM.YYYY", "07.03.2020", {2020, 3, 7}, ""},
      {"YYYYDDD", "2020067", {2020, 0, 67}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + c.cell);
    DateFormat format;
    std::string error;
    ASSERT_TRUE(FindDateFormat(c.form, &format, &error)) << error;
    EXPECT_EQ(DateFormatName(format), c.form);
    WrittenDate d;
    std::string_view time;
    ASSERT_TRUE(ReadWrittenDate(format, c.cell, &d, &time));
    EXPECT_EQ(d.year, c.date.year);
    EXPECT_EQ(d.month, c.date.month);
    EXPECT_EQ(d.day, c.date.day);
    EXPECT_EQ(time, c.time);
  }
}

// A cell in another form, or with more than a time after its date, is no
// date of the form: nothing is read from its first digits.
TEST(DatesTest, CellsOfAnotherFormAreRefused) {
  struct Case {
    DateFormat format;
    const char* cell;
  };
  const Case cases[] = {
      {DateFormat::kCompact, "2020-03-07"}, {DateFormat::kCompact, "2020037"},
      {DateFormat::kCompact, "202003071"},  {DateFormat::kIso, "07/03/2020"},
      {DateFormat::kIso, "2020-03-07x"},    {DateFormat::kIso, "20200-3-7"},
      {DateFormat::kDmyDot, "07/03/2020"},  {DateFormat::kYearDoy, "20200307"},
      {DateFormat::kDmySlash, "7/3/20201"}, {DateFormat::kIsoOrUs, ""},
      {DateFormat::kIsoOrUs, "20200307"},
  };
  for (const Case& c : cases) {
    WrittenDate d;
    std::string_view time;
    EXPECT_FALSE(ReadWrittenDate(c.format, c.cell, &d, &time)) << c.cell;
  }
  DateFormat format;
  std::string error;
  EXPECT_FALSE(FindDateFormat("YYYY/MM/DD", &format, &error));
  EXPECT_NE(error.find("known: YYYY-MM-DD, YYYYMMDD, DD/MM/YYYY"),
            std::string::npos);
}

// No form given: ISO or the month first, as files have been read so far.
TEST(DatesTest, WithoutAFormIsoOrMonthFirst) {
  WrittenDate d;
  std::string_view time;
  ASSERT_TRUE(ReadWrittenDate(DateFormat::kIsoOrUs, "2015-04-22", &d, &time));
  EXPECT_EQ(d.month, 4);
  ASSERT_TRUE(ReadWrittenDate(DateFormat::kIsoOrUs, "4/22/2015", &d, &time));
  EXPECT_EQ(d.month, 4);
  EXPECT_EQ(d.day, 22);
}

}  // namespace
}  // namespace etcross
