// The run's table of outputs is the one list of its files: every file in
// it is named where a user looks for it (the help of the option that asks
// for it, the manual page and the reference), so that a file added to the
// table without its documentation fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "run/output_files.h"
#include "run/program.h"

namespace etcross {
namespace {

std::string ReadDoc(const std::string& name) {
  std::ifstream in(std::string(ETCROSS_TEST_DATA_DIR) + "/../doc/" + name,
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(OutputTableTest, EveryFileNamedInTheHelpTheManualPageAndTheReference) {
  const std::string help = HelpText();
  const std::string manual = ReadDoc("etcross.1.in");
  const std::string reference = ReadDoc("reference.md");
  ASSERT_FALSE(manual.empty());
  ASSERT_FALSE(reference.empty());
  for (const OutputEntry& entry : kOutputTable) {
    if (entry.name.empty()) continue;  // the report: named by the user
    const std::string name(entry.name);
    SCOPED_TRACE(name);
    // The fixed-name files are named together in -o's help; each added
    // file in the help of the option that asks for it.
    if (entry.kind != OutputKind::kAlways) {
      EXPECT_NE(help.find(name), std::string::npos);
    }
    EXPECT_NE(manual.find(name), std::string::npos);
    EXPECT_NE(reference.find(name), std::string::npos);
  }
}

}  // namespace
}  // namespace etcross
