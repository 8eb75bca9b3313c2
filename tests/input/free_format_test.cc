/*
 * Checks list-directed reading, in the manner of Fortran's free format, of numbers and text into a
 * caller's variables. A LineSource supplies the text, an array of Field objects names the targets,
 * and FreeFormatReader::Read fills them in order and returns a ReadOutcome. Several tests go
 * through ReadFour, which reads one record of four numbers into sentinel-filled fields. The last
 * two tests compare results with std::from_chars on random input from a fixed seed, because the
 * quick path for plain values must give the same numbers as the full reading.
 */
#include "input/free_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <string>

#include "input/weather_input.h"

namespace etcross {
namespace {

// Four fields: integer, real, real, integer; each starts at a sentinel so
// that a field left unchanged shows.
struct Target {
  std::int32_t a = -1;
  Real32 b = -1.0;
  Real32 c = -1.0;
  std::int32_t d = -1;
};

struct Result {
  ReadOutcome outcome;
  Target t;
};

// The fields refer to the members of r.t, so r must exist before them and is returned only after
// the read has filled it. A fresh source and reader for each call keep one case from affecting the
// next.
Result ReadFour(const std::string& text) {
  LineSource src;
  src.AttachText(text);
  FreeFormatReader reader;
  Result r{ReadOutcome::kDone, {}};
  const Field fields[] = {Field::Int(r.t.a), Field::Real(r.t.b),
                          Field::Real(r.t.c), Field::Int(r.t.d)};
  r.outcome = reader.Read(src, fields);
  return r;
}

// A null value uses up a field but leaves its variable as it was, so an expected -1 means
// untouched: ",2.5,3,4" keeps a, and "2* 3 4" passes over a and b and puts 3 in c. A slash leaves
// the remaining fields untouched and still gives kDone. Without a slash the read goes on over line
// ends until the four fields are served.
TEST(FreeFormatTest, ValuesSeparatorsNullsSlashesAndRepeats) {
  struct Case {
    const char* name;
    const char* text;
    std::int32_t a;
    double b, c;
    std::int32_t d;
  } cases[] = {
      {"blanks", "1 2.5 3 4", 1, 2.5, 3, 4},
      {"tabs and commas", "1,\t2.5 ,3\t4", 1, 2.5, 3, 4},
      {"signs", "+1 +2.5 -3 -4", 1, 2.5, -3, -4},
      {"exponent forms", "1 2.5E1 25e-1 4", 1, 25, 2.5, 4},
      {"point forms", "1 5. .5 4", 1, 5, 0.5, 4},
      {"continues over lines, empty lines passed", "1 2.5\n\n  \n3 4", 1, 2.5,
       3, 4},
      {"rest of the last line skipped", "1 2.5 3 4 5 a remark", 1, 2.5, 3, 4},
      {"leading comma is a null value", ",2.5,3,4", -1, 2.5, 3, 4},
      {"two commas: null value", "1,,3,4", 1, -1, 3, 4},
      {"comma blank comma: null value", "1, ,3,4", 1, -1, 3, 4},
      {"line end before a comma is one separator", "1\n,2.5,3,4", 1, 2.5, 3, 4},
      {"slash ends the read", "1 2.5/ 7 8", 1, 2.5, -1, -1},
      {"slash right after a number", "1 2.5 3/4", 1, 2.5, 3, -1},
      {"slash at once", "/", -1, -1, -1, -1},
      {"repeat factor", "2*5 3 4", 5, 5, 3, 4},
      {"repeat factor of nulls", "2* 3 4", -1, -1, 3, 4},
      {"repeat factor of nulls before a comma", "1 2*,4", 1, -1, -1, 4},
      {"repeat past the last field", "1 3*7", 1, 7, 7, 7},
      {"carriage return before the line feed", "1 2.5 3 4\r\n", 1, 2.5, 3, 4},
      {"real too small becomes zero", "1 1e-46 -1e-46 4", 1, 0, 0, 4},
      {"real in the subnormal range", "1 1e-45 3 4", 1, 1.4e-45, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = ReadFour(c.text);
    EXPECT_EQ(r.outcome, ReadOutcome::kDone);
    EXPECT_EQ(r.t.a, c.a);
    // Both sides are rounded to float before the exact comparison, so 1e-45 and 1.4e-45 agree:
    // each rounds to the smallest subnormal, 2^-149. A negative zero from -1e-46 would also
    // compare equal to 0.
    EXPECT_EQ(static_cast<double>(r.t.b),
              static_cast<double>(static_cast<float>(c.b)));
    EXPECT_EQ(static_cast<double>(r.t.c),
              static_cast<double>(static_cast<float>(c.c)));
    EXPECT_EQ(r.t.d, c.d);
  }
}

// A real too large for float, such as 1e39 against a maximum near 3.4e38, is refused, while one
// too small becomes zero in the test above. For integers, 2147483648 is one more than the 32-bit
// maximum. The words inf and nan, which std::from_chars would accept, are refused.
TEST(FreeFormatTest, UnreadableValuesAndEndOfFile) {
  struct Case {
    const char* name;
    const char* text;
    ReadOutcome outcome;
  } cases[] = {
      {"decimal point in an integer", "1.0 2 3 4", ReadOutcome::kUnreadable},
      {"exponent in an integer", "1e2 2 3 4", ReadOutcome::kUnreadable},
      {"integer beyond 32 bits", "99999999999 2 3 4", ReadOutcome::kUnreadable},
      {"integer just beyond 32 bits", "2147483648 2 3 4",
       ReadOutcome::kUnreadable},
      {"real beyond the float range", "1 1e39 3 4", ReadOutcome::kUnreadable},
      {"negative real beyond the float range", "1 -1e39 3 4",
       ReadOutcome::kUnreadable},
      {"word in a real field", "1 abc 3 4", ReadOutcome::kUnreadable},
      {"infinity is not a number here", "1 inf 3 4", ReadOutcome::kUnreadable},
      {"nan is not a number here", "1 nan 3 4", ReadOutcome::kUnreadable},
      {"exponent without digits", "1 2e 3 4", ReadOutcome::kUnreadable},
      {"two signs", "1 +-2 3 4", ReadOutcome::kUnreadable},
      {"two points", "1 2.5.1 3 4", ReadOutcome::kUnreadable},
      {"quoted value in a number field", "1 '2' 3 4", ReadOutcome::kUnreadable},
      {"repeat factor zero", "0*5 2 3 4", ReadOutcome::kUnreadable},
      {"repeat factor without count", "*5 2 3 4", ReadOutcome::kUnreadable},
      {"empty file", "", ReadOutcome::kEndOfFile},
      {"only empty lines", "\n\n\n", ReadOutcome::kEndOfFile},
      {"file ends within the read", "1 2.5\n3", ReadOutcome::kEndOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadFour(c.text).outcome, c.outcome);
  }
  // NUL bytes are not blanks: a value holding one is unreadable.
  EXPECT_EQ(ReadFour(std::string("1 2\0 3 4", 8)).outcome,
            ReadOutcome::kUnreadable);
  // The explicit length keeps the NULs. Built from the pointer alone, the string would be empty
  // and give kEndOfFile, as the empty file does.
  EXPECT_EQ(ReadFour(std::string("\0\0\0\0", 4)).outcome,
            ReadOutcome::kUnreadable);
}

// Fields are stored as they are read and not undone: 7, 2.5 and 3 arrive before the fourth value
// is found missing, and d keeps its sentinel. A caller must look at the outcome before using the
// record.
TEST(FreeFormatTest, ValuesTakenBeforeTheEndOfFileStay) {
  const Result r = ReadFour("7 2.5\n3");
  EXPECT_EQ(r.outcome, ReadOutcome::kEndOfFile);
  EXPECT_EQ(r.t.a, 7);
  EXPECT_EQ(static_cast<double>(r.t.c), 3.0);
  EXPECT_EQ(r.t.d, -1);
}

TEST(FreeFormatTest, CharacterFields) {
  struct Case {
    const char* name;
    const char* text;
    const char* expected;  // 10 characters
    ReadOutcome outcome;
  } cases[] = {
      {"undelimited takes the first word", "Two words", "Two       ",
       ReadOutcome::kDone},
      {"apostrophes keep the blanks", "'Two words'", "Two words ",
       ReadOutcome::kDone},
      {"quotes", "\"Two, words\"", "Two, words", ReadOutcome::kDone},
      {"doubled apostrophe", "'It''s'", "It's      ", ReadOutcome::kDone},
      {"doubled quote", "\"a\"\"b\"", "a\"b       ", ReadOutcome::kDone},
      {"longer value keeps its start", "'A much longer title'", "A much lon",
       ReadOutcome::kDone},
      {"undelimited ends at a comma", "abc,def", "abc       ",
       ReadOutcome::kDone},
      {"undelimited ends at a slash", "abc/def", "abc       ",
       ReadOutcome::kDone},
      {"quote never closed", "'abc\ndef", "..........",
       ReadOutcome::kEndOfFile},
      {"text glued to a closing quote", "'abc'def", "..........",
       ReadOutcome::kUnreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineSource src;
    src.AttachText(c.text);
    FreeFormatReader reader;
    char buf[10];
    // The dots show whether the buffer was touched. An accepted value fills all ten characters,
    // cut or padded with blanks and without a terminating NUL. An unclosed quote, or text after
    // the closing quote, leaves the dots standing, so a text value is stored only once it is known
    // to be good.
    std::memset(buf, '.', sizeof buf);
    const Field fields[] = {Field::Chars(buf, 10)};
    EXPECT_EQ(reader.Read(src, fields), c.outcome);
    EXPECT_EQ(std::string(buf, 10), c.expected);
  }
}

// A read drops what is left of its last line: the second read never sees "9 9" and begins at 5.
// The reads share one source because the position has to carry over from each to the next.
TEST(FreeFormatTest, EachReadStartsOnANewLine) {
  LineSource src;
  src.AttachText("1 2 3 4 9 9\n5 6 7 8\n");
  FreeFormatReader reader;
  std::int32_t v[4] = {};
  const Field fields[] = {Field::Int(v[0]), Field::Int(v[1]), Field::Int(v[2]),
                          Field::Int(v[3])};
  ASSERT_EQ(reader.Read(src, fields), ReadOutcome::kDone);
  EXPECT_EQ(v[3], 4);
  ASSERT_EQ(reader.Read(src, fields), ReadOutcome::kDone);
  EXPECT_EQ(v[0], 5);
  EXPECT_EQ(v[3], 8);
  EXPECT_EQ(reader.Read(src, fields), ReadOutcome::kEndOfFile);
}

// The reads must follow the order of the lines (title, site, day), because each takes up where the
// last one stopped. The value 1.5 is the fourth on its line, where DOY needs an integer. The line
// number counts from one over the whole text, not within the record.
TEST(FreeFormatTest, FailureNamesLineAndField) {
  LineSource src;
  src.AttachText(
      "'Site'\n2001 40 -110 1000 2 2\n2001 1 1 1.5 0 0 0 0 0 0 0 0\n");
  FreeFormatReader reader;
  SiteHeader site;
  DailyRecord day;
  ASSERT_EQ(ReadTitle(reader, src, site), ReadOutcome::kDone);
  ASSERT_EQ(ReadSiteLine(reader, src, site, day), ReadOutcome::kDone);
  EXPECT_EQ(day.YEAR, 2001);
  ReadFailure failure;
  EXPECT_EQ(ReadDailyRecord(reader, src, day, &failure),
            ReadOutcome::kUnreadable);
  EXPECT_EQ(failure.line, 3);
  EXPECT_EQ(kDailyFieldNames[static_cast<std::size_t>(failure.field)], "DOY");
  EXPECT_EQ(failure.text, "1.5");
}

}  // namespace
}  // namespace etcross

namespace etcross {
namespace {

TEST(FreeFormatTest, ShortDecimalsConvertToTheNearestFloat) {
  // Short decimals take a quick path; the library's conversion is the
  // reference for the nearest float.
  std::uint32_t state = 12345;
  // The unsigned arithmetic wraps modulo 2^32 by definition, and the fixed seed repeats the same
  // sequence in each run. The shift drops the low eight bits, which have short periods in such a
  // generator, and leaves values from 0 to 16777215.
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int k = 0; k < 200000; ++k) {
    const std::uint32_t digits = next() % 100000000u;
    const int point = static_cast<int>(next() % 12);
    const std::string written = std::to_string(digits);
    const auto n = written.size();
    const auto frac = static_cast<std::size_t>(point);
    std::string text;
    if (next() % 2 == 0) text.push_back('-');
    // frac is the number of digits after the point. For the digits 1234, 2 gives "12.34", 0 gives
    // "1234." with a bare point, and 6 takes the other branch, which adds two zeros for
    // "0.001234".
    if (frac < n) {
      text.append(written, 0, n - frac);
      text.push_back('.');
      text.append(written, n - frac, frac);
    } else {
      text.append("0.");
      text.append(frac - n, '0');
      text.append(written);
    }
    float expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    Real32 got;
    // ASSERT ends the test at the first mismatch instead of repeating it through the loop, and the
    // printed text is enough to reproduce it.
    ASSERT_TRUE(ParseReal32(text, &got)) << text;
    ASSERT_EQ(got.value(), expected) << text;
  }
}

}  // namespace
}  // namespace etcross

namespace etcross {
namespace {

// A record on one line of plain values is read by a quicker path; the
// shape says so, and what it reads is what the full reading gives.
TEST(FreeFormatTest, PlainOneLineRecords) {
  // The plain flag tells which path took the record, not whether the record was good: commas, an
  // exponent or a repeat count turn it off and the read still gives kDone. The text is a
  // string_view so that a NUL can stand inside it.
  struct Case {
    const char* name;
    std::string_view text;
    bool plain;
    // A byte that is neither blank nor part of a number leaves a value the
    // full reading cannot read either.
    ReadOutcome outcome = ReadOutcome::kDone;
  } cases[] = {
      {"blank-separated values", "1 2.5 3 4", true},
      {"tabs, leading and trailing blanks", "  1\t2.5  3\t4  ", true},
      {"signs and bare points", "-0 -0.0 +3 +4", true},
      {"a remark after the last value", "1 2.5 3 4 remark", true},
      {"commas", "1,2.5,3,4", false},
      {"the record goes on at the next line", "1 2.5\n3 4", false},
      {"an empty line before the record", "\n1 2.5 3 4", false},
      {"a repeat count", "1 2*5 4", false},
      {"an exponent", "1 25e-1 3 4", false},
      {"a slash after the last value", "1 2.5 3 4/", false},
      {"a mantissa of 2^24", "1 16777216 3 4", false},
      {"an integer of ten digits", "1000000000 2.5 3 4", false},
      {"a byte of no character just after a value", "1 2.5\xfa 3 4", false,
       ReadOutcome::kUnreadable},
      {"a NUL after a value", std::string_view("1 2.5\0 3 4", 11), false,
       ReadOutcome::kUnreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineSource src;
    src.AttachText(c.text);
    FreeFormatReader reader;
    Target t;
    const Field fields[] = {Field::Int(t.a), Field::Real(t.b), Field::Real(t.c),
                            Field::Int(t.d)};
    EXPECT_EQ(reader.Read(src, fields), c.outcome);
    EXPECT_EQ(reader.shape().plain, c.plain);
  }

  // Long runs of blanks, and the longest values the quick path takes: nine
  // digits of an integer, a mantissa just below 2^24.
  {
    // The point does not count towards the mantissa: 1.2345678 has the mantissa 12345678, which is
    // below 16777216. A float has 24 significant bits and so holds each whole number under 2^24
    // exactly.
    LineSource src;
    src.AttachText(
        "  123456789\t \t \t \t \t1.2345678          16777215 -99999999  ");
    FreeFormatReader reader;
    Target t;
    const Field fields[] = {Field::Int(t.a), Field::Real(t.b), Field::Real(t.c),
                            Field::Int(t.d)};
    ASSERT_EQ(reader.Read(src, fields), ReadOutcome::kDone);
    EXPECT_TRUE(reader.shape().plain);
    EXPECT_EQ(t.a, 123456789);
    EXPECT_EQ(t.b, 1.2345678F);
    EXPECT_EQ(t.c, 16777215.0F);
    EXPECT_EQ(t.d, -99999999);
  }

  // Random lines of integers and decimals in every written form, some
  // beyond the quick path: each value is the library's conversion of its
  // text.
  std::uint32_t state = 2024;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  // Blanks and tabs only, since a comma would take the record off the quick path.
  const char* const separators[] = {" ", "  ", "\t", " \t "};
  for (int k = 0; k < 50000; ++k) {
    std::string ints[2];
    std::string reals[2];
    // Built by appending: GCC's -O3 sees overlaps in insert(0, ...) that
    // are not there.
    for (std::string& i : ints) {
      const std::string number = std::to_string(
          static_cast<std::int32_t>(next() % 2000000000u) -
          1000000000 / static_cast<std::int32_t>(1 + next() % 7));
      i.clear();
      if (number[0] != '-' && next() % 5 == 0) i.push_back('+');
      i.append(number);
    }
    for (std::string& r : reals) {
      // One to eleven digits: mantissas on both sides of 2^24.
      const std::string digits =
          std::to_string(std::uint64_t{next()} * 1000000 + next() % 1000000)
              .substr(0, 1 + next() % 11);
      // frac runs from 0 to one more than the number of digits. For the digits 123, 0 gives
      // "123.", 2 gives "1.23", 3 gives ".123", and 4 takes the other branch for ".0123".
      const std::size_t frac = next() % (digits.size() + 2);
      r.clear();
      if (next() % 3 == 0) r.push_back('-');
      if (frac <= digits.size()) {
        r.append(digits, 0, digits.size() - frac);
        r.push_back('.');
        r.append(digits, digits.size() - frac, std::string::npos);
      } else {
        r.push_back('.');
        r.append(frac - digits.size(), '0');
        r.append(digits);
      }
    }
    std::string text;
    // This order has to match the integer, real, real, integer fields of ReadFour.
    for (const std::string* part : {&ints[0], &reals[0], &reals[1], &ints[1]}) {
      if (!text.empty()) text.append(separators[next() % 4]);
      text.append(*part);
    }
    const Result got = ReadFour(text);
    ASSERT_EQ(got.outcome, ReadOutcome::kDone) << text;
    std::int32_t a = 0;
    std::int32_t d = 0;
    float b = 0;
    float c = 0;
    // std::from_chars takes a leading minus but not a plus, so a plus is stepped over. The type of
    // v picks the integer or the float conversion.
    auto parse = [](const std::string& s, auto& v) {
      const char* p = s.data() + (s[0] == '+' ? 1 : 0);
      std::from_chars(p, s.data() + s.size(), v);
    };
    parse(ints[0], a);
    parse(reals[0], b);
    parse(reals[1], c);
    parse(ints[1], d);
    ASSERT_EQ(got.t.a, a) << text;
    ASSERT_EQ(got.t.b.value(), b) << text;
    ASSERT_EQ(got.t.c.value(), c) << text;
    ASSERT_EQ(got.t.d, d) << text;
  }
}

}  // namespace
}  // namespace etcross
