/*
 * Checks how a delimited station file becomes daily observations in fixed units. The File helper
 * takes the reader's path: the column entries and missing codes are parsed into a ColumnChoice,
 * the header is split and resolved to a StationLayout, and each row is then split and normalised
 * through that layout. A layout can be used only if its error is empty, so tests that read rows
 * assert that first. Expected values are worked out by hand from the published unit factors and
 * the vapour pressure formula, and are written beside the cases.
 */
#include "input/delimited_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/delimited_text.h"

namespace etcross {
namespace {

// Minimum comes before maximum here, and the names MN, MX, SR, YM and UA need entries to be
// understood.
constexpr std::string_view kFallonHeader =
    "YEAR,MONTH,DAY,MN,MX,SR,YM,UA,ETRS,ETOS";
// An entry is quantity=header:unit. The date columns have no entry and are found by their own
// names; ETRS and ETOS are named by none and are ignored.
constexpr std::string_view kFallonColumns =
    "tmin=MN:degF,tmax=MX:degF,tdew=YM:degF,rs=SR:langley,wind=UA:mph";
// Begins with a byte order mark and then an empty name: the first column, which holds the date,
// has no heading.
constexpr std::string_view kDavisHeader =
    "\xEF\xBB\xBF,id,jul_date,eto,precip,rs,ea,tmax,tmin,tavg,rhmax,rhmin,"
    "rhavg,tdew,uz,wind_run,avg_temp_soil";
// Entries without "=header" state a unit and leave the column to be found by its name.
constexpr std::string_view kDavisUnits =
    "tmax:degF,tmin:degF,tdew:degF,ea:mbar,rs:langley,wind:mph,rain:inch";

// A file's header and rows, split as the reader splits them.
struct File {
  StationLayout layout;
  // Views, not copies: the text given to the constructor or to Read must outlive their use. Read
  // refills the same vector, so the header's names are gone after the first row.
  std::vector<std::string_view> cells;
  std::string scratch;
  std::string error;

  // The first error is the one kept: a layout is resolved only if the entries parsed. The byte
  // order mark has to go before the split, or it would become part of the first column's name.
  File(std::string_view header, std::string_view columns,
       std::string_view missing = "") {
    ColumnChoice choice;
    error = ParseColumnEntries(columns, choice);
    ParseMissingCodes(missing, choice);
    const std::string_view h = WithoutByteOrderMark(header);
    SplitCells(h, ',', cells, scratch);
    if (error.empty()) error = ResolveLayout(choice, cells, layout);
  }
  // Splits the row at the same separator as the header, so that the positions in the layout fit
  // its cells. False means the row was refused; f, where given, receives the column and the text
  // at fault.
  bool Read(std::string_view row, Observation& day, RowFailure* f = nullptr) {
    SplitCells(row, ',', cells, scratch);
    return NormaliseRow(layout, cells, day, f);
  }
};

// Position of the column counted from 0, or -1 where the file has none.
int At(const StationLayout& layout, Column c) {
  return layout.index[static_cast<std::size_t>(c)];
}

TEST(StationLayoutTest, FallonsColumnsNamedDatesRecognised) {
  File f(kFallonHeader, kFallonColumns);
  ASSERT_EQ(f.error, "");
  EXPECT_EQ(f.layout.date, DateForm::kYearMonthDay);
  EXPECT_EQ(At(f.layout, Column::kYear), 0);
  // MN stands at 3 and MX at 4, so a mix-up of the two entries would show here.
  EXPECT_EQ(At(f.layout, Column::kTmin), 3);
  EXPECT_EQ(At(f.layout, Column::kTmax), 4);
  EXPECT_EQ(At(f.layout, Column::kWind), 7);
  EXPECT_EQ(At(f.layout, Column::kRain), -1);
  EXPECT_EQ(kHumidityForms[static_cast<std::size_t>(f.layout.humidity)].name,
            "tdew");
}

// The first row of the Fallon file against the same day of the bundled
// fixed-layout file, which was converted by hand and rounded (TMAX -0.233,
// TMIN -17.717, EDPT 0.1601, RS 9.410, WD 0.635).
TEST(StationLayoutTest, FallonsFirstRowAsTheHandConversionGaveIt) {
  File f(kFallonHeader, kFallonColumns);
  Observation day;
  // By hand: (31.58 - 32) / 1.8 = -0.233, (0.11 - 32) / 1.8 = -17.717, 224.76 * 0.041868 = 9.410
  // and 1.42 * 0.44704 = 0.635. The dew point 1.26 F is -17.078 C, whose vapour pressure is 0.1601
  // kPa.
  ASSERT_TRUE(f.Read("2015,01,01,0.11,31.58,224.76,1.26,1.42,0.03,0.02", day));
  EXPECT_EQ(day.YEAR, 2015);
  EXPECT_EQ(day.M, 1);
  EXPECT_EQ(day.DAY, 1);
  EXPECT_EQ(day.DOY, 1);
  // The tolerances are half a unit of the last digit in the rounded file: 0.0005 for three
  // decimals, 0.00005 for the four of EDPT.
  EXPECT_NEAR(day.TMAX, -0.233, 0.0005);
  EXPECT_NEAR(day.TMIN, -17.717, 0.0005);
  EXPECT_NEAR(day.EDPT, 0.1601, 0.00005);
  EXPECT_NEAR(day.RS, 9.410, 0.0005);
  EXPECT_NEAR(day.WD, 0.635, 0.0005);
  // No rain column: rain is missing, no other quantity is.
  EXPECT_EQ(day.missing,
            Bit(Quantity::kRF) | Bit(Quantity::kRHMAX) | Bit(Quantity::kRHMIN));
  // A missing quantity is NaN besides having its bit set, so a calculation that overlooks the bit
  // yields NaN and not a plausible number.
  EXPECT_TRUE(std::isnan(static_cast<double>(day.RF)));
}

// Davis's columns found by their header names alone, its units stated;
// the day's humidity in each of the three forms it holds. 1994-01-02:
// tmax 52.7 F = 11.5 C, tmin 38.5 F = 3.6111 C, ea 10.2 mbar = 1.02 kPa,
// tdew 45.1 F = 7.2778 C, rhmax 100, rhmin 84, rs 107 ly = 4.4799 MJ/m2,
// uz 2.9 mph = 1.2964 m/s, precip 0.0.
TEST(StationLayoutTest, DavisRecognisedInEachHumidityForm) {
  constexpr std::string_view kRow =
      "1994-01-02,6,2,0.01,0.0,107,10.2,52.7,38.5,46.0,100,84,97,45.1,2.9,"
      "69.3,48.8";
  struct Case {
    const char* form;
    double ea;
  };
  const Case cases[] = {
      {"", 1.02},  // the default order takes the vapour pressure first
      {"ea", 1.02},
      // e(7.2778) = 0.6108 exp(125.688 / 244.578) = 0.6108 exp(0.51390)
      {"tdew", 1.02113},
      // (e(3.6111) * 1.00 + e(11.5) * 0.84) / 2, with
      // e(3.6111) = 0.6108 exp(62.364 / 240.911) = 0.79127 and
      // e(11.5) = 0.6108 exp(198.605 / 248.8) = 1.35699
      {"rh", 0.96557},
      // 0.97 * (1.35699 + 0.79127) / 2
      {"rhmean", 1.04190},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    std::string columns(kDavisUnits);
    // An empty form adds no entry, which leaves the choice among the humidity columns to the
    // default order.
    if (*c.form != '\0') columns += std::string(",humidity=") + c.form;
    File f(kDavisHeader, columns);
    ASSERT_EQ(f.error, "");
    EXPECT_EQ(f.layout.date, DateForm::kDateColumn);
    // The date is found in the column without a name, and the mean humidity under the name rhavg.
    EXPECT_EQ(At(f.layout, Column::kDate), 0);
    EXPECT_EQ(At(f.layout, Column::kRhmean), 12);
    Observation day;
    ASSERT_TRUE(f.Read(kRow, day));
    EXPECT_EQ(day.DOY, 2);
    EXPECT_NEAR(day.TMAX, 11.5, 1e-5);
    EXPECT_NEAR(day.TMIN, 3.61111, 1e-5);
    EXPECT_NEAR(day.RS, 4.47988, 1e-5);
    EXPECT_NEAR(day.WD, 1.29642, 1e-5);
    // A rain cell of 0.0 is a measurement: it gives 0 and leaves the missing bit clear.
    EXPECT_EQ(day.RF, 0);
    EXPECT_NEAR(day.EDPT, c.ea, 0.0001);
    EXPECT_EQ(day.missing, 0);
  }
}

TEST(StationLayoutTest, DatesInEachForm) {
  struct Case {
    const char* name;
    std::string header;
    std::string row;
    std::int32_t year, month, day, doy;
  };
  // The days of the year test the leap rule: 31 + 29 + 1 = 61 for 1 March 2016, but day 60 of 2015
  // is already 1 March. 1900 has 365 days, being divisible by 100 and not by 400, while 2000 has
  // 366.
  const Case cases[] = {
      {"ISO", "date,tmax,tmin,rs,wind,ea", "2016-03-01,1,0,1,1,1", 2016, 3, 1,
       61},
      {"ISO with a time", "date,tmax,tmin,rs,wind,ea",
       "2016-03-01T00:00,1,0,1,1,1", 2016, 3, 1, 61},
      {"M/D/YYYY", "Date,tmax,tmin,rs,wind,ea", "2/29/2016,1,0,1,1,1", 2016, 2,
       29, 60},
      {"year, month, day", "year,month,day,tmax,tmin,rs,wind,ea",
       "1900,12,31,1,0,1,1,1", 1900, 12, 31, 365},
      {"year and day of the year", "year,doy,tmax,tmin,rs,wind,ea",
       "2000,366,1,0,1,1,1", 2000, 12, 31, 366},
      {"year and day of the year, common year", "year,doy,tmax,tmin,rs,wind,ea",
       "2015,60,1,0,1,1,1", 2015, 3, 1, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File f(c.header, "");
    ASSERT_EQ(f.error, "");
    Observation day;
    RowFailure failure;
    ASSERT_TRUE(f.Read(c.row, day, &failure)) << failure.why;
    EXPECT_EQ(day.YEAR, c.year);
    EXPECT_EQ(day.M, c.month);
    EXPECT_EQ(day.DAY, c.day);
    EXPECT_EQ(day.DOY, c.doy);
  }
  struct Bad {
    const char* name;
    std::string header;
    std::string row;
    Column column;
  };
  // The column says where the failure is reported. With the date in three columns, a date that
  // does not exist is reported at the day column, even where the month is the number out of range.
  const Bad bad[] = {
      {"29 February of a common year", "date,tmax,tmin,rs,wind,ea",
       "2015-02-29,1,0,1,1,1", Column::kDate},
      {"an empty date", "date,tmax,tmin,rs,wind,ea", ",1,0,1,1,1",
       Column::kDate},
      {"day 366 of a common year", "year,doy,tmax,tmin,rs,wind,ea",
       "2015,366,1,0,1,1,1", Column::kDoy},
      {"a month 13", "year,month,day,tmax,tmin,rs,wind,ea",
       "2015,13,1,1,0,1,1,1", Column::kDay},
  };
  for (const Bad& c : bad) {
    SCOPED_TRACE(c.name);
    File f(c.header, "");
    ASSERT_EQ(f.error, "");
    Observation day;
    RowFailure failure;
    EXPECT_FALSE(f.Read(c.row, day, &failure));
    EXPECT_EQ(failure.column, c.column);
  }
}

// A missing value in each column, in each way a file writes one: the
// quantity is marked missing and NaN, never a number, and a vapour
// pressure that needs it is missing too; the others are untouched.
TEST(StationLayoutTest, AMissingValueInEachColumn) {
  constexpr std::string_view kHeader = "date,tmax,tmin,tdew,rs,wind,rain";
  const std::string kCells[] = {"1.5", "-3.25", "-9", "7.5", "2.5", "0.3"};
  // The underscore keeps the name apart from the enum Column, which this test uses further down.
  struct Column_ {
    // The bit expected for this column. No row loses a second quantity, since the vapour pressure
    // comes from tdew and needs neither temperature.
    const char* name;
    QuantitySet missing;
  };
  const Column_ columns[] = {
      {"tmax", Bit(Quantity::kTMAX)}, {"tmin", Bit(Quantity::kTMIN)},
      {"tdew", Bit(Quantity::kEDPT)}, {"rs", Bit(Quantity::kRS)},
      {"wind", Bit(Quantity::kWD)},   {"rain", Bit(Quantity::kRF)},
  };
  const char* codes[] = {"",          "NA",    "NaN",    "nan",  "N/A",
                         "NO RECORD", "-99.9", "-99.90", "-9999"};
  // Only three codes are given: the empty cell, NA, N/A and both spellings of NaN count as missing
  // without being listed. -99.90 matches the code -99.9 by value, not by its text.
  File f(kHeader, "", "-9999,-99.9,NO RECORD");
  ASSERT_EQ(f.error, "");
  // The header has no relative humidity columns, so these two bits are set in each row whichever
  // cell is missing.
  const QuantitySet no_rh = Bit(Quantity::kRHMAX) | Bit(Quantity::kRHMIN);
  for (std::size_t k = 0; k < std::size(columns); ++k) {
    for (const char* code : codes) {
      SCOPED_TRACE(std::string(columns[k].name) + " as '" + code + "'");
      std::string row = "2015-06-01";
      for (std::size_t j = 0; j < std::size(kCells); ++j) {
        row += ",";
        // One cell at a time is replaced by the code; the other five keep ordinary values,
        // negative ones among them, which must not be taken for missing.
        row += j == k ? code : kCells[j];
      }
      Observation day;
      ASSERT_TRUE(f.Read(row, day));
      EXPECT_EQ(day.missing, columns[k].missing | no_rh);
      for (Quantity q : {Quantity::kTMAX, Quantity::kTMIN, Quantity::kEDPT,
                         Quantity::kRS, Quantity::kWD, Quantity::kRF}) {
        // Indexed by the value of the Quantity, so the order here has to follow that of the
        // enumerators; a quantity added in front of these would shift the lookups.
        const Real32* value[] = {&day.TMAX, &day.TMIN, &day.EDPT,
                                 &day.RS,   &day.WD,   &day.RF};
        const double v = *value[static_cast<std::size_t>(q)];
        EXPECT_EQ(std::isnan(v), day.Missing(q))
            << kQuantityNames[static_cast<std::size_t>(q)];
      }
    }
  }
  // A text that is neither a number nor a code stops the row, naming it.
  Observation day;
  RowFailure failure;
  EXPECT_FALSE(f.Read("2015-06-01,1.5,-3.25,-9,7.5,calm,0.3", day, &failure));
  EXPECT_EQ(failure.column, Column::kWind);
  EXPECT_EQ(failure.text, "calm");
  // Missing temperatures leave the relative-humidity forms without a
  // vapour pressure.
  File rh("date,tmax,tmin,rhmax,rhmin,rs,wind", "");
  ASSERT_EQ(rh.error, "");
  // The form needs the vapour pressure at both temperatures, so TMAX alone missing removes EDPT.
  // The humidity of 90 was read and stays present.
  ASSERT_TRUE(rh.Read("2015-06-01,NA,10,90,40,20,2", day));
  EXPECT_TRUE(day.Missing(Quantity::kEDPT));
  EXPECT_FALSE(day.Missing(Quantity::kRHMAX));
}

// Numbers as files write them, each read as the decimal it is (the SI
// unit: no conversion), whether short or with an exponent or many digits.
TEST(StationLayoutTest, NumbersAsWritten) {
  struct Case {
    const char* cell;
    double value;
  };
  const Case cases[] = {
      {"12", 12},       {"+1.5", 1.5},
      {"-0.25", -0.25}, {".5", 0.5},
      {"7.", 7},        {"0.000001", 1e-6},
      {"1e1", 10},      {"1.5E-3", 0.0015},
      {"-2.5e+1", -25}, {"12.345678912345678", 12.345678912345678},
  };
  File f("date,tmax,tmin,tdew,rs,wind", "");
  ASSERT_EQ(f.error, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    Observation day;
    // TMIN is 1 in each row, so -0.25 and -25 put TMAX below it: the row is still read, as the two
    // are not compared at this stage.
    ASSERT_TRUE(f.Read(std::string("2015-06-01,") + c.cell + ",1,1,1,1", day));
    // Compared without a tolerance: the cell must give the same Real32 as the compiler's own
    // reading of the decimal.
    EXPECT_EQ(day.TMAX, Real32(c.value));
  }
  Observation day;
  RowFailure failure;
  // A number must use up its whole cell: 1.2.3 is not 1.2, and 1 5 is neither 1 nor 15. An
  // exponent needs digits, and inf is refused, whereas nan counts as a missing value.
  for (const char* bad : {"1.2.3", "1 5", "--1", "1e", "inf"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(
        f.Read(std::string("2015-06-01,") + bad + ",1,1,1,1", day, &failure));
  }
}

TEST(StationLayoutTest, EntriesAndHeadersThatCannotBeRead) {
  struct Case {
    const char* name;
    std::string header;
    std::string columns;
    // A part of the message is enough to match. Errors of the entries and errors of matching them
    // to the header both arrive in File::error.
    std::string error_contains;
  };
  // Where a factor is malformed, the message shows what was left after the number: 0.1.1 degC is
  // read as 0.1 and then the unit '.1 degC'. In the last case ea is claimed by the tdew entry and
  // by its own name, and a column may serve one quantity only.
  const Case cases[] = {
      {"unknown quantity", "date,tmax,tmin,rs,wind,ea", "tsoil=T:degC",
       "unknown quantity 'tsoil'"},
      {"unknown unit", "date,tmax,tmin,rs,wind,ea", "wind:furlongs/day",
       "wind: unknown unit 'furlongs/day'"},
      {"a factor that is no number", "date,tmax,tmin,rs,wind,ea",
       "tmax:0.1.1 degC", "unknown unit '.1 degC'"},
      {"a factor of zero", "date,tmax,tmin,rs,wind,ea", "tmax:0 degC",
       "not a decimal number greater than 0"},
      {"a unit of another measure", "date,tmax,tmin,rs,wind,ea", "rs:degF",
       "rs: unknown unit 'degF' for a radiation"},
      {"a unit for a date", "date,tmax,tmin,rs,wind,ea", "date:degC",
       "unknown date form 'degC' (known: YYYY-MM-DD, YYYYMMDD"},
      {"a unit for a year", "year,month,day,tmax,tmin,rs,wind,ea", "year:degC",
       "the year column takes no unit"},
      {"unknown humidity form", "date,tmax,tmin,rs,wind,ea", "humidity=wetbulb",
       "unknown humidity form 'wetbulb'"},
      {"a named header absent", "date,tmax,tmin,rs,wind,ea", "tmax=MX",
       "no column 'MX'"},
      {"no date", "when,tmax,tmin,rs,wind,ea", "", "no date"},
      {"no wind", "date,tmax,tmin,rs,ea", "", "no column for wind"},
      {"no humidity", "date,tmax,tmin,rs,wind", "", "no humidity"},
      {"a humidity form the file lacks", "date,tmax,tmin,rs,wind,ea",
       "humidity=tdew", "humidity=tdew but"},
      {"two columns one quantity", "date,tmax,tx,tmin,rs,wind,ea", "",
       "two columns could be tmax: 'tmax' and 'tx'"},
      {"one column two quantities", "date,tmax,tmin,rs,wind,ea", "tdew=ea",
       "is named for both tdew and"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File f(c.header, c.columns);
    EXPECT_NE(f.error.find(c.error_contains), std::string::npos) << f.error;
  }
}

TEST(StationLayoutTest, ANetworksDescriptionFile) {
  ColumnChoice choice;
  // Receives the number of the line at fault, counted from 1.
  std::int64_t line = 0;
  EXPECT_EQ(ParseDescription("# AgriMet daily files\n"
                             "tmin = MN : degF\n"
                             "tmax=MX:degF   # daily maximum\n"
                             "\n"
                             "tdew=YM:degF\nrs=SR:langley\nwind=UA:mph\n"
                             "missing = NO RECORD, -99.9\n",
                             choice, &line),
            "");
  // The file had blanks around the equals sign and the colon; neither the header name nor the unit
  // may keep them, or they would match nothing.
  EXPECT_EQ(choice.entries[static_cast<std::size_t>(Column::kTmin)].header,
            "MN");
  EXPECT_EQ(
      choice.entries[static_cast<std::size_t>(Column::kTmin)].unit.unit->name,
      "degF");
  // The codes are parted at commas and lose the blanks around them, while the blank inside NO
  // RECORD is kept.
  EXPECT_EQ(choice.missing, (std::vector<std::string>{"NO RECORD", "-99.9"}));
  // A fresh choice, so that nothing from the description above is carried into the failing one.
  ColumnChoice bad;
  EXPECT_EQ(ParseDescription("tmax=MX:degF\nwind=UA:furlongs\n", bad, &line),
            "wind: unknown unit 'furlongs' for a wind speed or run "
            "(known: m/s, km/h, mph, knots, km/day, miles/day, knot, kt; a "
            "decimal factor may stand before one: 0.1 degC)");
  // The first line is valid and the second holds the unknown unit, so the count must not stay at
  // 1.
  EXPECT_EQ(line, 2);
}

}  // namespace
}  // namespace etcross
