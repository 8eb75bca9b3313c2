#include "input/source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "input/delimited_source.h"
#include "input/fixed_source.h"

namespace etcross {
namespace {

// The same day as each form of station file writes it: 1 July 2015 at a
// site 39.5 N, 1200 m, humidity at 2 m, wind at 3 m.
constexpr std::string_view kFixed =
    "'Test station'\n"
    "2015 39.5 -118.8 1200 2 3\n"
    "2015 7 1 182 30 10 1.2 25 2.5 0 0 0\n";
constexpr std::string_view kDelimited =
    "date,tmax,tmin,ea,rs,wind\n"
    "2015-07-01,30,10,1.2,25,2.5\n";

// A source over a text.
struct Fixture {
  std::string text;
  LineSource input;
  std::unique_ptr<StationSource> source;
};

std::unique_ptr<Fixture> Fixed(std::string_view text) {
  auto f = std::make_unique<Fixture>();
  f->text = text;
  f->input.AttachText(f->text);
  f->source = std::make_unique<FixedLayoutSource>(f->input, "station.dat");
  return f;
}

std::unique_ptr<Fixture> Delimited(std::string_view text) {
  auto f = std::make_unique<Fixture>();
  f->text = text;
  f->input.AttachText(f->text);
  DelimitedSetup setup{
      "station.csv", "Test station", {39.5, -118.8, 1200, 2, 3}, {}};
  EXPECT_TRUE(ChooseColumns("", "", "", setup.columns).ok());
  f->source = std::make_unique<DelimitedSource>(f->input, std::move(setup));
  return f;
}

// Every source gives the site and the day alike: the driver need not know
// which it reads.
TEST(StationSourceTest, EachFormGivesTheSameSiteAndDay) {
  for (const bool delimited : {false, true}) {
    SCOPED_TRACE(delimited ? "delimited" : "fixed");
    auto f = delimited ? Delimited(kDelimited) : Fixed(kFixed);
    StationSource& source = *f->source;
    SiteHeader site;
    std::int32_t year = 0;
    HeaderFacts facts;
    ASSERT_TRUE(source.ReadHeader(site, year, facts).ok());
    EXPECT_EQ(site.site(), "Test station        ");
    EXPECT_EQ(year, 2015);
    EXPECT_EQ(site.LAT.value(), 39.5f);
    EXPECT_EQ(site.ELEV.value(), 1200.0f);
    EXPECT_EQ(site.ZM.value(), 3.0f);
    EXPECT_EQ(source.MissesValues(), delimited);

    SourceRecord r;
    RunStatus stop;
    ASSERT_EQ(source.Next(1, r, stop), SourceRead::kRecord);
    EXPECT_EQ(r.day.YEAR, 2015);
    EXPECT_EQ(r.day.M, 7);
    EXPECT_EQ(r.day.DAY, 1);
    EXPECT_EQ(r.day.DOY, 182);
    EXPECT_EQ(r.day.TMAX.value(), 30.0f);
    EXPECT_EQ(r.day.TMIN.value(), 10.0f);
    EXPECT_EQ(r.day.EDPT.value(), 1.2f);
    EXPECT_EQ(r.day.RS.value(), 25.0f);
    EXPECT_EQ(r.day.WD.value(), 2.5f);
    EXPECT_EQ(r.minute, -1);  // a daily record
    // The delimited file has no rain column: missing, not zero.
    EXPECT_EQ(r.day.Missing(Quantity::kRF), delimited);
    EXPECT_TRUE(r.read.plain);  // read again, the same values
    const std::int64_t line = delimited ? 2 : 3;
    EXPECT_EQ(r.read.first_line, line);
    EXPECT_EQ(source.line(), line);
    EXPECT_EQ(source.year(), 2015);

    // Stepped back, the record comes again; rewound, the header first.
    ASSERT_TRUE(source.StepBack());
    ASSERT_EQ(source.Next(1, r, stop), SourceRead::kRecord);
    EXPECT_EQ(r.day.DOY, 182);
    EXPECT_EQ(source.Next(2, r, stop), SourceRead::kEnd);
    ASSERT_TRUE(source.Rewind());
    ASSERT_TRUE(source.ReadHeader(site, year, facts).ok());
    ASSERT_EQ(source.Next(1, r, stop), SourceRead::kRecord);
    EXPECT_EQ(r.day.DOY, 182);
    EXPECT_EQ(source.incomplete_line(), 0);
  }
}

// What stops a source, and how the driver learns it: the line and the
// message, and for the fixed layout's unreadable record the console line
// (kUnreadable) besides.
TEST(StationSourceTest, StopsNameTheLine) {
  struct Case {
    const char* name;
    bool delimited;
    std::string text;
    SourceRead read;
    std::int64_t line;
    std::string message;
  };
  const Case cases[] = {
      {"fixed, a letter for TMAX", false,
       "T\n2015 39.5 -118.8 1200 2 3\n2015 7 1 182 x 10 1.2 25 2.5 0 0 0\n",
       SourceRead::kUnreadable, 3,
       "cannot read TMAX of daily record 4 from 'x'"},
      {"delimited, a letter for tmax", true,
       "date,tmax,tmin,ea,rs,wind\n2015-07-01,x,10,1.2,25,2.5\n",
       SourceRead::kStop, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = c.delimited ? Delimited(c.text) : Fixed(c.text);
    SiteHeader site;
    std::int32_t year = 0;
    HeaderFacts facts;
    ASSERT_TRUE(f->source->ReadHeader(site, year, facts).ok());
    SourceRecord r;
    RunStatus stop;
    EXPECT_EQ(f->source->Next(4, r, stop), c.read);
    EXPECT_EQ(stop.exit, kExitDataStopped);
    EXPECT_EQ(stop.line, c.line);
    if (!c.message.empty()) {
      EXPECT_EQ(stop.message, c.message);
    }
    EXPECT_NE(stop.message.find("cannot read"), std::string::npos);
  }
}

// A fixed-layout file cut inside its last record ends the records and
// names the record's first line; what was read of it is not used.
TEST(StationSourceTest, FixedRecordCutByTheEnd) {
  auto f = Fixed(std::string(kFixed) + "2015 7 2 183 31\n");
  SiteHeader site;
  std::int32_t year = 0;
  HeaderFacts facts;
  ASSERT_TRUE(f->source->ReadHeader(site, year, facts).ok());
  SourceRecord r;
  RunStatus stop;
  ASSERT_EQ(f->source->Next(1, r, stop), SourceRead::kRecord);
  EXPECT_EQ(f->source->Next(2, r, stop), SourceRead::kEnd);
  EXPECT_EQ(f->source->incomplete_line(), 4);
  EXPECT_EQ(r.day.DOY, 182);
}

}  // namespace
}  // namespace etcross
