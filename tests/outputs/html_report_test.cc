// The page's number formats.
#include "outputs/html_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace etcross {
namespace {

TEST(AppendPixelTest, TenthsRoundedHalfAwayFromZero) {
  struct Case {
    double v;
    const char* expected;
  } cases[] = {
      {0, "0"},
      {420, "420"},
      {12.5, "12.5"},
      {12.34, "12.3"},
      // Halves exactly (x 10 is exact): away from zero.
      {0.25, "0.3"},
      {1.25, "1.3"},
      {2.75, "2.8"},
      {-0.25, "-0.3"},
      // Below half a tenth below zero is 0; from half on, -0.1.
      {-0.04, "0"},
      {-0.06, "-0.1"},
      {-12.34, "-12.3"},
      // Rounding up to a whole pixel drops the tenth.
      {3.96, "4"},
      {99999.96, "100000"},
      {1e17, "100000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    std::string out = "x=";
    AppendPixel(out, c.v);
    EXPECT_EQ(out, std::string("x=") + c.expected);
  }
}

TEST(AppendSignificantTest, FourSignificantDigitsWithoutExponent) {
  struct Case {
    double v;
    const char* expected;
  } cases[] = {
      {0, "0"},
      {1, "1.000"},
      {0.008348861, "0.008349"},
      {1.0234567, "1.023"},
      {-1.02351, "-1.024"},
      {12.345678, "12.35"},
      {1234.4, "1234"},
      {56789, "56789"},    // above four digits: whole, no exponent
      {0.99996, "1.000"},  // rounds up a decade: still four digits
      {9.99996, "10.00"},
      {-0.00001, "-0.00001000"},
      {0.0000, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    std::string out;
    AppendSignificant(out, c.v);
    EXPECT_EQ(out, c.expected);
  }
  std::string nan;
  AppendSignificant(nan, std::nan(""));
  EXPECT_EQ(nan, "");  // undefined: an empty cell
}

// The page of three days of 2001, without comparisons, as a string.
std::string PageOf(HtmlReport& html, const StationFacts& station) {
  html.Begin(station);
  for (int day = 1; day <= 3; ++day) {
    DayOutputs v{};
    v.day.YEAR = 2001;
    v.day.M = 7;
    v.day.DAY = day;
    v.day.DOY = 181 + day;
    for (std::size_t k = 0; k < v.et.size(); ++k)
      v.et[k] = 5 + 0.1 * static_cast<double>(k);
    if (day == 3) v.et[kETos] = std::nan("");  // ETos undefined that day
    html.AddDay(v);
  }
  char path[] = "/tmp/etcross_page_XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  close(fd);
  {
    OutputFile out;
    EXPECT_TRUE(out.Open(path));
    html.Finish(out);
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::remove(path);
  return text.str();
}

TEST(HtmlPageTest, SectionsAtTheirPlacesAndTheSiteAsGiven) {
  StationFacts station;
  station.key = "st";
  station.file = "st_2001.dat";
  station.title = "Test Site";
  station.year = 2001;
  station.LAT = 42.5;
  station.LONG = 0;
  station.ELEV = 1195;
  station.ZH = station.ZM = 2;
  station.read = true;
  station.long_given = false;
  station.solar.rso = ClearSkyForm::kFull;
  station.solar.declination = DeclinationForm::kAsce;
  HtmlReport html;
  html.AddSection(PagePlace::kEnd, "<section id=\"end\"></section>");
  html.AddSection(PagePlace::kAfterSite, "<section id=\"one\"></section>");
  html.AddSection(PagePlace::kAfterAllYears, "<section id=\"all2\"></section>");
  html.AddSection(PagePlace::kAfterSite, "<section id=\"two\"></section>");
  const std::string page = PageOf(html, station);
  auto at = [&](std::string_view text) {
    const std::size_t where = page.find(text);
    EXPECT_NE(where, std::string::npos) << text;
    return where;
  };
  // In the order of the page, those of one place in the order added.
  EXPECT_LT(at("<section id=\"summary\">"), at("<section id=\"site\">"));
  EXPECT_LT(at("<section id=\"site\">"), at("<section id=\"one\">"));
  EXPECT_LT(at("<section id=\"one\">"), at("<section id=\"two\">"));
  EXPECT_LT(at("<section id=\"two\">"), at("id=\"all\""));
  EXPECT_LT(at("id=\"all\""), at("<section id=\"all2\">"));
  EXPECT_LT(at("<section id=\"all2\">"), at("<section id=\"end\">"));
  EXPECT_LT(at("<section id=\"end\">"), at("</body>"));
  // The title and the heading name the period.
  at("<title>Test Site, 2001 \u2013 reference ET comparison</title>");
  at("<h1>Test Site, 2001</h1>");
  // The key of the tables (--name, a network's name) and the file apart.
  at("<th>Station</th><td>st (its key in the tables), title \u201cTest "
     "Site\u201d</td></tr><tr><th>Input file</th><td>st_2001.dat</td>");
  // A longitude not given is not shown as 0; the forms chosen are named.
  at("<th>Longitude</th><td><em>not given</em></td>");
  at("(ASCE-EWRI 2005, Appendix D; <code>--rso full</code>)");
  at("(ASCE-EWRI 2005, Eq. 24; <code>--declination asce</code>)");
  // Three days, ETos on two: the counts add up, and the year is partial
  // with ETos of its two days (5.3 + 5.3 mm, to four digits).
  at("<th>Days in the file</th><td>3 (the period has 3 days)</td>");
  at("<th>Days every method has</th><td>2</td>");
  at("<th>Days with a method undefined</th><td>1</td>");
  at("<tr class=\"partial\"><td class=\"pair\">2001</td><td><span "
     "class=\"n\">3 of 365,</span> partial</td><td>10.60 <span "
     "class=\"n\">(2 days)</span></td>");
  // July is the record's only month: no highest and lowest.
  at("<p>The record's one month with ETos: <strong>Jul</strong>, 5.300 "
     "mm/day on average (164.3 mm/month).</p>");
}

}  // namespace
}  // namespace etcross
