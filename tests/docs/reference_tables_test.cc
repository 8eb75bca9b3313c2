// The reference (doc/reference.md) and the manual page (doc/etcross.1.in)
// against the program's own tables: every unit, column, recognised header,
// date form, humidity form and check the code has is documented, and the
// reference's tables name nothing the code does not have. A unit or check
// added to the code without its line in the documents fails here.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "input/columns.h"
#include "input/dates.h"
#include "input/station_table.h"
#include "input/units.h"
#include "outputs/data_checks.h"

namespace etcross {
namespace {

std::string ReadDoc(const std::string& name) {
  std::ifstream in(std::string(ETCROSS_TEST_DATA_DIR) + "/../doc/" + name,
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The manual page as its reader sees the words: troff's escaped hyphen as
// a hyphen, the font changes removed.
std::string ManualText() {
  std::string page = ReadDoc("etcross.1.in"), text;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page[i] == '\\' && i + 1 < page.size()) {
      if (page[i + 1] == '-') {
        text += '-';
        ++i;
        continue;
      }
      if (page[i + 1] == 'f' && i + 2 < page.size()) {
        i += 2;
        continue;
      }
    }
    text += page[i];
  }
  return text;
}

// A section of the manual page, from its .SH line to the next.
std::string ManualSection(const std::string& name) {
  const std::string text = ManualText();
  const std::size_t start = text.find(".SH " + name + "\n");
  if (start == std::string::npos) return {};
  const std::size_t end = text.find("\n.SH ", start + 1);
  return text.substr(start, end == std::string::npos ? end : end - start);
}

using Row = std::vector<std::string>;

// The rows of the reference's Markdown table whose heading row begins with
// `heading`, each as its cells (the heading and the rule left out).
std::vector<Row> Table(std::string_view heading) {
  const std::string doc = ReadDoc("reference.md");
  std::vector<Row> rows;
  std::string line_start = "\n";
  line_start.append(heading);
  std::size_t at = doc.find(line_start);
  if (at == std::string::npos) return rows;
  std::istringstream lines(doc.substr(at + 1));
  std::string line;
  std::getline(lines, line);  // the heading
  std::getline(lines, line);  // the rule
  while (std::getline(lines, line) && line.rfind("|", 0) == 0) {
    Row row;
    std::size_t cell = 1;
    for (std::size_t bar; (bar = line.find(" |", cell)) != std::string::npos;
         cell = bar + 2) {
      row.push_back(line.substr(cell, bar - cell));
    }
    rows.push_back(row);
  }
  return rows;
}

// The words in backticks in a cell of a table.
std::set<std::string> Quoted(const std::string& cell) {
  std::set<std::string> words;
  for (std::size_t open = cell.find('`'); open != std::string::npos;) {
    const std::size_t close = cell.find('`', open + 1);
    if (close == std::string::npos) break;
    words.insert(cell.substr(open + 1, close - open - 1));
    open = cell.find('`', close + 1);
  }
  return words;
}

// The row of the quantity table that names the column.
const Row* QuantityRow(const std::vector<Row>& rows, std::string_view name) {
  for (const Row& row : rows) {
    if (!row.empty() && Quoted(row[0]).count(std::string(name)) > 0) {
      return &row;
    }
  }
  return nullptr;
}

// Whether the text holds the word with no letter, digit or underscore
// beside it (a unit of one letter is found as itself, not inside a word).
bool HasWord(const std::string& text, std::string_view word) {
  auto part = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
  };
  for (std::size_t at = text.find(word); at != std::string::npos;
       at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || !part(text[at - 1])) &&
        (end == text.size() || !part(text[end]))) {
      return true;
    }
  }
  return false;
}

std::vector<std::string> Split(std::string_view text, char by) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(by, start);
    parts.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

TEST(ReferenceTablesTest, EveryColumnItsHeadersAndItsUnits) {
  const std::vector<Row> rows = Table("| Quantity | Recognised headers |");
  ASSERT_EQ(rows.size(), 13u);
  for (const ColumnInfo& column : kColumns) {
    SCOPED_TRACE(std::string(column.name));
    const Row* row = QuantityRow(rows, column.name);
    ASSERT_NE(row, nullptr) << "no row of the quantity table names it";
    ASSERT_EQ(row->size(), 3u);
    const std::set<std::string> headers = Quoted((*row)[1]);
    for (const std::string& header : Split(column.headers, '|')) {
      if (header.empty()) {
        EXPECT_NE((*row)[1].find("empty"), std::string::npos);
      } else {
        EXPECT_EQ(headers.count(header), 1u) << header;
      }
    }
    if (column.dated) continue;
    std::set<std::string> units;
    for (const Unit& unit : kUnits) {
      if (unit.measure == column.measure) units.insert(std::string(unit.name));
    }
    // The row's units are exactly the table's of the column's measure.
    EXPECT_EQ(Quoted((*row)[2]), units);
  }
  // No row names a column the code does not have.
  std::set<std::string> names;
  for (const ColumnInfo& column : kColumns)
    names.insert(std::string(column.name));
  for (const Row& row : rows) {
    for (const std::string& name : Quoted(row[0])) {
      EXPECT_EQ(names.count(name), 1u) << name;
    }
  }
}

// A bound as the reference writes it: a whole number without decimals.
std::string BoundText(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

TEST(ReferenceTablesTest, EveryQuantitysBounds) {
  const std::vector<Row> rows = Table("| Quantity | Bounds (SI) |");
  std::size_t bounded = 0;
  for (const ColumnInfo& column : kColumns) {
    if (column.dated) continue;
    ++bounded;
    SCOPED_TRACE(std::string(column.name));
    const Row* row = QuantityRow(rows, column.name);
    ASSERT_NE(row, nullptr) << "no row of the bounds table names it";
    ASSERT_GE(row->size(), 2u);
    const std::string cell = (*row)[1].substr((*row)[1].find_first_not_of(' '));
    EXPECT_EQ(
        cell.rfind(BoundText(column.min) + " to " + BoundText(column.max), 0),
        0u)
        << cell;
  }
  std::size_t named = 0;
  for (const Row& row : rows) named += Quoted(row[0]).size();
  EXPECT_EQ(named, bounded);
}

TEST(ReferenceTablesTest, EveryDateForm) {
  const std::vector<Row> rows = Table("| Quantity | Recognised headers |");
  const Row* row = QuantityRow(rows, "date");
  ASSERT_NE(row, nullptr);
  const std::set<std::string> forms = Quoted((*row)[2]);
  const std::string manual = ManualSection("OPTIONS");
  for (const DateFormatInfo& form : kDateFormats) {
    EXPECT_EQ(forms.count(std::string(form.name)), 1u) << form.name;
    EXPECT_TRUE(HasWord(manual, form.name)) << form.name;
  }
}

TEST(ReferenceTablesTest, EveryUnitInTheManualPage) {
  const std::string manual = ManualSection("OPTIONS");
  ASSERT_FALSE(manual.empty());
  for (const Unit& unit : kUnits) {
    EXPECT_TRUE(HasWord(manual, unit.name)) << unit.name;
  }
  for (const ColumnInfo& column : kColumns) {
    EXPECT_TRUE(HasWord(manual, column.name)) << column.name;
  }
}

TEST(ReferenceTablesTest, EveryHumidityForm) {
  const std::vector<Row> rows = Table("| Form | `humidity=` |");
  std::set<std::string> documented, forms;
  for (const Row& row : rows) {
    ASSERT_GE(row.size(), 2u);
    for (const std::string& name : Quoted(row[1])) documented.insert(name);
  }
  for (const HumidityInfo& form : kHumidityForms) {
    forms.insert(std::string(form.name));
  }
  EXPECT_EQ(documented, forms);
}

TEST(ReferenceTablesTest, EveryCheck) {
  const std::vector<Row> rows = Table("| `check` | Finds |");
  std::set<std::string> documented, checks;
  for (const Row& row : rows) {
    for (const std::string& name : Quoted(row[0])) documented.insert(name);
  }
  const std::string manual = ManualSection("CHECKS");
  ASSERT_FALSE(manual.empty());
  for (const CheckInfo& check : kChecks) {
    checks.insert(std::string(check.name));
    EXPECT_TRUE(HasWord(manual, check.name)) << check.name;
  }
  EXPECT_EQ(documented, checks);
  // Each threshold the code's description of a check names (-430, 8850,
  // 10 %, 20 m/s) is the reference's: a number of the code's text stands
  // in the check's row.
  for (const CheckInfo& check : kChecks) {
    SCOPED_TRACE(std::string(check.name));
    const Row* row = QuantityRow(rows, check.name);
    ASSERT_NE(row, nullptr);
    std::string text;
    for (const std::string& cell : *row) text += cell + " ";
    const std::string finds(check.finds);
    for (std::size_t at = 0; at < finds.size();) {
      const std::size_t start = finds.find_first_of("0123456789", at);
      if (start == std::string::npos) break;
      const std::size_t end = finds.find_first_not_of("0123456789.", start);
      std::string number = finds.substr(start, end - start);
      if (!number.empty() && number.back() == '.') number.pop_back();
      EXPECT_TRUE(HasWord(text, number)) << number << " in " << text;
      at = end == std::string::npos ? finds.size() : end;
    }
  }
}

TEST(ReferenceTablesTest, EveryColumnOfAStationTable) {
  const std::string doc = ReadDoc("reference.md");
  const std::size_t at = doc.find("**A network run.**");
  ASSERT_NE(at, std::string::npos);
  const std::size_t columns = doc.find("Columns: ", at);
  const std::string sentence =
      doc.substr(columns, doc.find(". ", columns) - columns);
  const std::string manual = ManualSection("OPTIONS");
  std::string names(kStationTableColumns);
  for (char& c : names) {
    if (c == ';' || c == '(' || c == ')') c = ',';
  }
  int count = 0;
  for (std::string name : Split(names, ',')) {
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.empty() || name == "needed") continue;
    ++count;
    EXPECT_NE(sentence.find("`" + name + "`"), std::string::npos) << name;
    EXPECT_TRUE(HasWord(manual, name)) << name;
  }
  EXPECT_EQ(count, 12);
}

}  // namespace
}  // namespace etcross
