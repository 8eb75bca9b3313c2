// The 25-year benchmark station, at the limits of the first tables, gives
// byte for byte what the program gave before its tables could grow; a
// station whose tables start too small for it (sized by a guess from the
// file's length) gives what it gives with tables large enough at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "bench/station_generator.h"
#include "tests/run/run_fixture.h"

namespace etcross {
namespace {

std::uint64_t Fnv1a(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3u;
  }
  return h;
}

TEST(LongRecordTest, TheBenchmarkStationIsUnchanged) {
  const std::string station = bench::MakeStation();
  ASSERT_EQ(station.size(), 611827u);
  ASSERT_EQ(Fnv1a(station), 0x35a819b481c67354u) << std::hex << Fnv1a(station);
  testing::ScratchFolder dir;
  dir.Write("station.dat", station);
  const auto r = dir.Run("station.dat report.txt\n");
  ASSERT_EQ(r.status, kExitNormal) << r.errors;
  // Sizes and FNV-1a hashes of the outputs of the program as it was before
  // (the version whose tables held at most 775 records of a month).
  struct Expected {
    const char* name;
    std::size_t size;
    std::uint64_t hash;
  } expected[] = {
      {"report.txt", 104183, 0x36d455d28fc51bcfu},
      {"DAILY", 749750, 0x6781768e9e4a885cu},
      {"ELEMENTS", 2176034, 0x9f9f73e0a352a96bu},
      {"SOLAR", 539449, 0x0fb2ae2efe997458u},
      {"ETrsETos", 493074, 0x0f8db344561587e3u},
      {"KM82ETos", 493074, 0x44f8fa4400c31ae5u},
      {"NEGDATA", 0, 0xcbf29ce484222325u},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const std::string text = dir.Read(e.name);
    EXPECT_EQ(text.size(), e.size);
    EXPECT_EQ(Fnv1a(text), e.hash) << std::hex << Fnv1a(text);
  }
}

// Four years of daily records, written as tightly as the format
// allows or padded with blanks: the run guesses the days from the file's
// length, so the tight file's tables start too small for its months (and
// grow), the padded one's large enough. Every output the same.
TEST(LongRecordTest, TablesThatGrowGiveWhatLargeOnesGive) {
  const auto station = [](const std::string& gap) {
    std::string text = "'Tight'\n2001 42.55 -114.35 1195 2 3\n";
    for (int y = 0; y < 4; ++y) {
      for (int doy = 1; doy <= 365; ++doy) {
        const int m = (doy - 1) / 31 + 1;  // months of 31 days: full slots
        const int values[] = {
            2001 + y,    m, (doy - 1) % 31 + 1, doy, 20 + doy % 9,
            2 + doy % 7, 1, 10 + doy % 20,      2,   0,
            50,          20};
        for (std::size_t k = 0; k < std::size(values); ++k) {
          text += (k == 0 ? "" : gap) + std::to_string(values[k]);
        }
        text += "\n";
      }
    }
    return text;
  };
  const char* outputs[] = {"report.txt", "DAILY",    "ELEMENTS", "SOLAR",
                           "ETrsETos",   "KM82ETos", "NEGDATA"};
  testing::ScratchFolder tight;
  tight.Write("station.dat", station(" "));
  ASSERT_LT(tight.Read("station.dat").size(), 4 * 365 * 40u);
  const auto a = tight.Run("station.dat report.txt\n");
  testing::ScratchFolder padded;
  padded.Write("station.dat", station(std::string(12, ' ')));
  const auto b = padded.Run("station.dat report.txt\n");
  ASSERT_EQ(a.status, b.status) << a.errors << b.errors;
  for (const char* name : outputs) {
    SCOPED_TRACE(name);
    EXPECT_EQ(tight.Read(name), padded.Read(name));
  }
}

}  // namespace
}  // namespace etcross
