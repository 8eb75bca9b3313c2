// The data dictionary's JSON text.
#include "outputs/data_package.h"

#include <gtest/gtest.h>

#include <string>

namespace etcross {
namespace {

TEST(JsonStringTest, EscapesWhatJsonRequires) {
  struct Case {
    const char* name;
    std::string text;
    const char* expected;
  } cases[] = {
      {"plain", "FALLON NV", "\"FALLON NV\""},
      {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
      {"control characters", std::string("t\ta\x01", 4),
       "\"t\\u0009a\\u0001\""},
      {"a NUL byte", std::string("a\0b", 3), "\"a\\u0000b\""},
      {"UTF-8 kept", "Zürich", "\"Zürich\""},
      {"Latin-1 byte", "Z\xfcrich", "\"Z\\ufffdrich\""},
      {"cut sequence", "a\xc3", "\"a\\ufffd\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(JsonString(c.text), c.expected);
  }
}

// The package names its station in a package name's letters, and ties each
// table but the site's to site.csv by the station key.
TEST(DataPackageTest, NamesAndKeys) {
  const std::string json = DataPackageJson("Fallon NV#2", CsvTableList());
  EXPECT_NE(json.find("\"name\": \"fallon-nv-2\""), std::string::npos);
  EXPECT_NE(json.find("\"primaryKey\": [\"station\"]"), std::string::npos);
  std::size_t keys = 0;
  for (std::size_t at = 0;
       (at = json.find("\"foreignKeys\"", at)) != std::string::npos; ++at) {
    ++keys;
  }
  EXPECT_EQ(keys, CsvTableList().size() - 1);
}

}  // namespace
}  // namespace etcross
