// The bundled station against daily ASCE standardized reference ET computed
// by an independent library with the same clear-sky radiation form.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run/run_fixture.h"

namespace etcross {
namespace {

struct Day {
  int year, month, day;
  double etrs, etos;
};

std::vector<Day> ReadDaily(const std::string& text) {
  std::vector<Day> days;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 81 || line.find("DATE") != std::string::npos) continue;
    Day d{};
    d.year = std::stoi(line.substr(1, 4));
    d.month = std::stoi(line.substr(6, 3));
    d.day = std::stoi(line.substr(10, 3));
    d.etrs = std::stod(line.substr(21, 6));
    d.etos = std::stod(line.substr(48, 6));
    days.push_back(d);
  }
  return days;
}

// Columns: YEAR,M,DAY,DOY,REFET_RA,REFET_RSO,REFET_RN,REFET_ETRS,REFET_ETOS,...
std::vector<Day> ReadReference(const std::string& path) {
  std::vector<Day> days;
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) cells.push_back(cell);
    days.push_back({std::stoi(cells[0]), std::stoi(cells[1]),
                    std::stoi(cells[2]), std::stod(cells[7]),
                    std::stod(cells[8])});
  }
  return days;
}

TEST(ReferenceTest, BundledStationAgreesWithAnIndependentLibrary) {
  const std::string root = ETCROSS_TEST_DATA_DIR;
  std::ifstream station(root + "/../examples/station.dat");
  std::stringstream text;
  text << station.rdbuf();
  testing::ScratchFolder dir;
  dir.Write("station.dat", text.str());
  ASSERT_EQ(dir.Run("station.dat report.txt\n").status, kExitNormal);
  const std::vector<Day> ours = ReadDaily(dir.Read("DAILY"));
  const std::vector<Day> theirs =
      ReadReference(root + "/data/FALLON_NV_AGRIMET_2015.reference.csv");
  ASSERT_EQ(ours.size(), 364u);
  ASSERT_EQ(theirs.size(), ours.size());
  // The equations differ in small constants (declination form, 2504 in the
  // slope, 273.15 in the long-wave term): under 1 % on every day, and
  // about 0.002 mm/day on 1 July.
  double sum_etrs = 0, sum_etos = 0;
  for (std::size_t k = 0; k < ours.size(); ++k) {
    const Day& a = ours[k];
    const Day& b = theirs[k];
    ASSERT_EQ(a.month, b.month);
    ASSERT_EQ(a.day, b.day);
    EXPECT_NEAR(a.etrs, b.etrs, 0.01 * b.etrs + 0.002)
        << a.month << "/" << a.day;
    EXPECT_NEAR(a.etos, b.etos, 0.01 * b.etos + 0.002)
        << a.month << "/" << a.day;
    if (a.month == 7 && a.day == 1) {
      EXPECT_NEAR(a.etrs, b.etrs, 0.004);
      EXPECT_NEAR(a.etos, b.etos, 0.004);
    }
    sum_etrs += a.etrs;
    sum_etos += a.etos;
  }
  // Annual sums of the independent library: 1764 and 1321 mm.
  EXPECT_NEAR(sum_etrs, 1764, 10);
  EXPECT_NEAR(sum_etos, 1321, 10);
}

}  // namespace
}  // namespace etcross
