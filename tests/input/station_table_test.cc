/*
 * Checks two ways of giving station data as text: a comma-separated site option and a table with
 * one station to a row. Both parsers return an empty string on success and an error message
 * otherwise, and the table reader also reports a line number. A longitude may be left out and
 * reads as 0, but a missing elevation or ZM is an error.
 */
#include "input/station_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace etcross {
namespace {

TEST(StationTableTest, SiteOption) {
  SiteValues site;
  EXPECT_EQ(ParseSiteOption("39.4575,1208.5,2,3", site), "");
  // 39.4575 has no exact binary form, so the expected value goes through Real32 too and both sides
  // are rounded alike.
  EXPECT_EQ(site.LAT, Real32(39.4575));
  EXPECT_EQ(site.ELEV, Real32(1208.5));
  EXPECT_EQ(site.ZH, 2);
  EXPECT_EQ(site.ZM, 3);
  EXPECT_EQ(site.LONG, 0);
  EXPECT_EQ(ParseSiteOption("38.5,18.288,2,2,-121.78", site), "");
  EXPECT_EQ(site.LONG, Real32(-121.78));
  struct Bad {
    const char* text;
    const char* error;
  };
  const Bad bad[] = {
      {"39.4575,1208.5,2", "no ZM: the site needs LAT,ELEV,ZH,ZM"},
      {"39.4575", "no ELEV"},
      {"39.4575,,2,3", "cannot read ELEV from ''"},
      {"north,1208.5,2,3", "cannot read LAT from 'north'"},
      {"1,2,3,4,5,6", "more than five values"},
      {"91,10,2,2", "LAT = 91 is outside -90 to 90 degrees"},
      {"-90.5,10,2,2", "LAT = -90.5 is outside -90 to 90 degrees"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    // A find() result of 0 means that the message begins with the expected text; more may follow
    // it.
    EXPECT_EQ(ParseSiteOption(b.text, site).find(b.error), 0U)
        << ParseSiteOption(b.text, site);
  }
}

TEST(StationTableTest, StationsWithTheirFilesSitesAndColumns) {
  std::vector<StationEntry> stations;
  std::int64_t line = 0;
  // The description file a row names is read when the table is checked.
  char folder[] = "/tmp/etcross_table_XXXXXX";
  // mkdtemp writes the unique name over the X's, so folder has to be a writable array.
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string nets = std::string(folder) + "/nets";
  ASSERT_EQ(::mkdir(nets.c_str(), 0700), 0);
  std::FILE* description = std::fopen((nets + "/agrimet.txt").c_str(), "w");
  ASSERT_NE(description, nullptr);
  std::fputs("tmax=MX:degF\n", description);
  std::fclose(description);
  ASSERT_EQ(ReadStationTable(
                "file,title,lat,long,elev,zh,zm,layout,columns,missing\r\n"
                "FALLON.csv,FALLON NV,39.4575,-118.77,1208.5,2,3,agrimet.txt,"
                ",\r\n"
                "\r\n"
                "/data/DAVIS.csv,DAVIS CA,38.5358,,18.288,2,2,,"
                "\"tmax:degF,tmin:degF\",-9999\r\n",
                nets, stations, &line),
            "");
  // Removed before the checks below, so that a failure there leaves no folder behind. rmdir needs
  // an empty folder, hence the order: file, nets, folder.
  std::remove((nets + "/agrimet.txt").c_str());
  ::rmdir(nets.c_str());
  ::rmdir(folder);
  ASSERT_EQ(stations.size(), 2U);
  EXPECT_EQ(stations[0].name, "FALLON");
  EXPECT_EQ(stations[0].file, nets + "/FALLON.csv");
  EXPECT_EQ(stations[0].description, nets + "/agrimet.txt");
  EXPECT_EQ(stations[0].title, "FALLON NV");
  EXPECT_EQ(stations[0].site.ZM, 3);
  EXPECT_EQ(stations[0].line, 2);
  EXPECT_EQ(stations[1].file, "/data/DAVIS.csv");
  EXPECT_EQ(stations[1].site.LONG, 0);
  EXPECT_EQ(stations[1].description, "");
  EXPECT_EQ(stations[1].columns, "tmax:degF,tmin:degF");
  EXPECT_EQ(stations[1].missing, "-9999");
  EXPECT_EQ(stations[1].line, 4);
}

TEST(StationTableTest, ATableThatCannotBeUsed) {
  struct Case {
    const char* name;
    const char* table;
    std::int64_t line;
    const char* error;
  };
  const Case cases[] = {
      {"a missing site value is never assumed",
       "file,lat,elev,zh,zm\na.csv,39,1200,2,3\nb.csv,40,1300,2,\n", 3,
       "station 'b' has no zm (a site value is never assumed)"},
      {"no column for a site value", "file,lat,elev,zh\na.csv,39,1200,2\n", 1,
       "the header has no 'zm' column"},
      {"a site value that is no number", "file,lat,elev,zh,zm\na,39N,1,2,3\n",
       2, "cannot read lat from '39N'"},
      {"two stations of one name",
       "file,lat,elev,zh,zm\nx/a.csv,1,1,2,2\ny/a.csv,1,1,2,2\n", 3,
       "a second station named 'a' (line 2)"},
      {"no file", "file,lat,elev,zh,zm\n,1,1,2,2\n", 2, "no file"},
      {"a latitude off the Earth", "file,lat,elev,zh,zm\na,95,1,2,2\n", 2,
       "LAT = 95 is outside -90 to 90 degrees"},
      {"empty", "", 0, "the table is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<StationEntry> stations;
    // Starts at a value that no case expects, so a line left unset shows.
    std::int64_t line = -1;
    const std::string error = ReadStationTable(c.table, ".", stations, &line);
    EXPECT_EQ(error.find(c.error), 0U) << error;
    EXPECT_EQ(line, c.line);
  }
}

}  // namespace
}  // namespace etcross
