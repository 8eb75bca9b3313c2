#include "input/line_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace etcross {
namespace {

std::vector<std::string> Drain(LineSource& src, int max = 100) {
  std::vector<std::string> lines;
  std::string_view line;
  while (max-- > 0 && src.NextLine(&line)) lines.emplace_back(line);
  return lines;
}

TEST(LineSourceTest, LineEndsOfBothPlatformsAndALastLineWithoutOne) {
  LineSource src;
  src.AttachText("a\nb\r\n\r\nc");
  EXPECT_EQ(Drain(src), (std::vector<std::string>{"a", "b", "", "c"}));
}

TEST(LineSourceTest, StepBackAndRewind) {
  LineSource src;
  src.AttachText("one\ntwo\nthree\n");
  std::string_view line;
  ASSERT_TRUE(src.NextLine(&line));
  ASSERT_TRUE(src.NextLine(&line));
  EXPECT_EQ(src.line_number(), 2);
  ASSERT_TRUE(src.StepBack());
  ASSERT_TRUE(src.NextLine(&line));
  EXPECT_EQ(line, "two");
  EXPECT_EQ(src.line_number(), 2);
  ASSERT_TRUE(src.Rewind());
  EXPECT_EQ(Drain(src), (std::vector<std::string>{"one", "two", "three"}));
}

TEST(LineSourceTest, LinesLongerThanTheBuffer) {
  const std::string big(300000, 'x');
  const std::string text = "head\n" + big + "\r\nnext\n";
  LineSource src;
  src.AttachText(text);
  std::string_view line;
  ASSERT_TRUE(src.NextLine(&line));
  ASSERT_TRUE(src.NextLine(&line));
  EXPECT_EQ(line.size(), big.size());
  ASSERT_TRUE(src.NextLine(&line));
  EXPECT_EQ(line, "next");
  // Back over the long line's successor, then over the long line itself.
  ASSERT_TRUE(src.StepBack());
  ASSERT_TRUE(src.NextLine(&line));
  EXPECT_EQ(line, "next");
  ASSERT_TRUE(src.Rewind());
  ASSERT_TRUE(src.NextLine(&line));
  ASSERT_TRUE(src.NextLine(&line));
  EXPECT_EQ(std::string(line), big);
  ASSERT_TRUE(src.StepBack());
  ASSERT_TRUE(src.NextLine(&line));
  EXPECT_EQ(std::string(line), big);
}

}  // namespace
}  // namespace etcross
