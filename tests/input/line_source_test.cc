/*
 * Checks how a LineSource cuts attached text into lines: line ends, stepping back, rewinding,
 * over-long lines and failed reads. Each test attaches text held in memory and pulls lines with
 * NextLine, which returns false both at the end of the text and on a failed read; error() tells
 * the two apart. line_number() and truncated() describe the line returned last.
 */
#include "input/line_source.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace etcross {
namespace {

// The cap is tested before NextLine, so a source that never ended would fail the comparison
// instead of hanging. Each view is copied into a string, so the result doesn't depend on how long
// a view stays valid.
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

TEST(LineSourceTest, LinesUpToTheLimitWholeLongerOnesCut) {
  const std::size_t limit = LineSource::kMaxLine;
  // Lines that straddle the buffer's end are returned whole.
  const std::string fits(limit - 1, 'f');
  const std::string big(300000, 'x');
  const std::string text = "head\n" + fits + "\n" + big + "\r\nnext\n";
  LineSource src;
  src.AttachText(text);
  std::string_view line;
  ASSERT_TRUE(src.NextLine(&line));
  ASSERT_TRUE(src.NextLine(&line));
  EXPECT_EQ(std::string(line), fits);
  EXPECT_FALSE(src.truncated());
  // A line over the limit keeps its first kMaxLine bytes; the rest is
  // skipped, and the next line follows.
  ASSERT_TRUE(src.NextLine(&line));
  EXPECT_TRUE(src.truncated());
  EXPECT_EQ(std::string(line), big.substr(0, limit));
  EXPECT_EQ(src.line_number(), 3);
  ASSERT_TRUE(src.NextLine(&line));
  EXPECT_FALSE(src.truncated());
  EXPECT_EQ(line, "next");
  // Back over the long line's successor, then over the long line itself.
  ASSERT_TRUE(src.StepBack());
  ASSERT_TRUE(src.NextLine(&line));
  EXPECT_EQ(line, "next");
  ASSERT_TRUE(src.Rewind());
  ASSERT_TRUE(src.NextLine(&line));
  ASSERT_TRUE(src.NextLine(&line));
  ASSERT_TRUE(src.NextLine(&line));
  EXPECT_TRUE(src.truncated());
  ASSERT_TRUE(src.StepBack());
  ASSERT_TRUE(src.NextLine(&line));
  EXPECT_EQ(std::string(line), big.substr(0, limit));
  ASSERT_TRUE(src.NextLine(&line));
  EXPECT_EQ(line, "next");
  EXPECT_FALSE(src.NextLine(&line));
}

TEST(LineSourceTest, AFailedReadEndsTheLinesAndIsKept) {
  LineSource src;
  src.AttachText("one\ntwo\nthree\n");
  src.FailReadsAfter(5, EIO);  // "one\nt"
  std::string_view line;
  ASSERT_TRUE(src.NextLine(&line));
  EXPECT_EQ(line, "one");
  // The failure shows only when the lines before it are used up, and the lone "t" is not handed
  // out as a line.
  EXPECT_EQ(src.error(), 0);
  EXPECT_FALSE(src.NextLine(&line));
  EXPECT_EQ(src.error(), EIO);
}

}  // namespace
}  // namespace etcross
