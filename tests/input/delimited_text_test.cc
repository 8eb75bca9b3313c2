/*
 * Checks how a line of delimited text is recognised, how its delimiter is found and how it is cut
 * into cells. The tests run tables of named cases, and SCOPED_TRACE puts the case's name on a
 * failure. Quotes matter throughout: a delimiter inside them does not count, split a cell or make
 * a title look like a header.
 */
#include "input/delimited_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace etcross {
namespace {

// The quoted case has two commas and two semicolons, so ';' wins only because the quoted commas
// are left out. A result of '\0' means that no delimiter stands outside quotes.
TEST(DelimitedTest, DelimiterIsTheCommonestOutsideQuotes) {
  struct Case {
    const char* name;
    std::string header;
    char expected;
  };
  const Case cases[] = {
      {"comma", "YEAR,MONTH,DAY,MN", ','},
      {"semicolon with a decimal comma nowhere", "date;tmax;tmin", ';'},
      {"tab", "date\ttmax\ttmin\trs", '\t'},
      {"commas inside quotes do not count", "\"a,b,c\";x;y", ';'},
      {"none", "\"FALLON NV AGRIMET\"", '\0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindDelimiter(c.header), c.expected);
  }
}

TEST(DelimitedTest, CellsSplitTrimmedAndUnquoted) {
  struct Case {
    const char* name;
    std::string row;
    char delimiter;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"plain", "2015,01,01,0.11", ',', {"2015", "01", "01", "0.11"}},
      {"empty cells, first and last", ",a,,b,", ',', {"", "a", "", "b", ""}},
      {"blanks around cells", " 1 , 2 ,3", ',', {"1", "2", "3"}},
      {"a quoted delimiter", "\"NO, RECORD\",5", ',', {"NO, RECORD", "5"}},
      {"a doubled quote", "\"say \"\"hi\"\"\",\"\"", ',', {"say \"hi\"", ""}},
      {"several quoted cells with doubled quotes",
       "\"a\"\"\",\"b\"\"\"",
       ',',
       {"a\"", "b\""}},
      {"tab-separated, blanks kept apart from tabs",
       "a \t b\t\tc",
       '\t',
       {"a", "b", "", "c"}},
      {"semicolon", "1;2;3", ';', {"1", "2", "3"}},
  };
  std::vector<std::string_view> cells;
  // The cell say "hi" stands nowhere in its row in that form, since the row doubles the quotes, so
  // a view of it cannot point into the row. Keep scratch alive and unchanged while the cells are
  // read.
  std::string scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SplitCells(c.row, c.delimiter, cells, scratch));
    EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.end()), c.expected);
  }
  EXPECT_FALSE(SplitCells("\"open,1", ',', cells, scratch));
}

TEST(DelimitedTest, HeaderRowsToldFromTheFixedLayoutsTitle) {
  struct Case {
    const char* name;
    std::string line;
    bool header;
  };
  // A header here has at least three cells and none that is a number; an empty cell is allowed.
  // Without regard to quotes, "DAVIS, CA, USA" would pass with three cells.
  const Case cases[] = {
      {"Fallon's header", "YEAR,MONTH,DAY,MN,MX,SR,YM,UA,ETRS,ETOS", true},
      {"Davis: byte-order mark, empty first cell",
       "\xEF\xBB\xBF,id,jul_date,eto,precip,rs,ea,tmax", true},
      {"semicolons", "date;tmax;tmin;rs", true},
      {"quoted names", "\"date\",\"tmax\",\"tmin\"", true},
      {"the fixed layout's quoted title", "\"FALLON NV AGRIMET\"", false},
      {"a title with a comma inside its quotes", "\"DAVIS, CA, USA\"", false},
      {"a one-word title", "FALLON", false},
      {"a data row", "2015,1,1,0.11,31.58", false},
      {"a header with a number in it", "date,tmax,2015", false},
      {"two cells only", "date,tmax", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsDelimitedHeader(c.line), c.header);
  }
  EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB\xBF,id"), ",id");
}

}  // namespace
}  // namespace etcross
