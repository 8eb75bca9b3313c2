/*
 * Builds synthetic station inputs as text in memory: a daily file in the fixed layout, a delimited
 * rewrite of it, and an hourly file. Both weather generators walk the calendar day by day, add
 * random draws to a sine-shaped year and append one line per record. Each starts its own Random
 * from the same seed, so the number and order of draws are part of the result: one draw more or
 * less shifts the values after it.
 */
#include "bench/station_generator.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

#include "outputs/field_line.h"
#include "platform/civil_date.h"

namespace etcross::bench {
namespace {

// A small linear congruential generator: the same file on every machine.
class Random {
 public:
  // The state wraps modulo 2^64. Its top 53 bits, as many as a double holds exactly, are scaled by
  // 2^-53, so the result can be 0 but never reaches 1.
  double Uniform() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state_ >> 11) * 0x1p-53;
  }

 private:
  std::uint64_t state_ = 20260101;
};

}  // namespace

std::string MakeStation(int first_year, int years) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::string text = "'Bench Station'\n";
  FieldLine line;
  line.I(first_year, 4).Text(" 40.50 -105.00 1500.0 2.0 3.0");
  text.append(line.view()).push_back('\n');
  Random rng;
  const double pi = 3.14159265358979;
  for (int year = first_year; year < first_year + years; ++year) {
    int doy = 0;
    for (int m = 1; m <= 12; ++m) {
      // Testing only for division by 4 matches the calendar from 1901 to 2099, so the years asked
      // for must stay in that range.
      const int days = kDays[m - 1] + (m == 2 && year % 4 == 0 ? 1 : 0);
      for (int d = 1; d <= days; ++d) {
        ++doy;
        // Zero at day 105 and highest near day 196, where tmax is 31 give or take 2. The
        // subtractions below keep tmax > tmin > td on every day.
        const double season = std::sin(2 * pi * (doy - 105) / 365.0);
        const double tmax = 17 + 14 * season + 4 * (rng.Uniform() - 0.5);
        const double tmin = tmax - 11 - 6 * rng.Uniform();
        const double td = tmin - 1 - 3 * rng.Uniform();
        // Vapour pressure in kPa at the dew point td: 15 degrees gives about 1.705.
        const double edpt = 0.6108 * std::exp(17.27 * td / (td + 237.3));
        const double rs = (19 + 10 * season) * (0.55 + 0.45 * rng.Uniform());
        const double wd = 0.5 + 4 * rng.Uniform();
        // Rain falls on about one day in five, and only such a day takes the second draw.
        const double rf = rng.Uniform() < 0.2 ? 10 * rng.Uniform() : 0;
        line.Clear();
        // The blank between fields keeps neighbouring values apart even when one fills its width;
        // AsDelimited splits on those blanks.
        line.I(year, 4).X(1).I(m, 2).X(1).I(d, 2).X(1).I(doy, 3);
        line.X(1).F(tmax, 7, 2).X(1).F(tmin, 7, 2).X(1).F(edpt, 6, 3);
        line.X(1).F(rs, 6, 2).X(1).F(wd, 5, 2).X(1).F(rf, 5, 1);
        line.Text(" 80.0 30.0");
        text.append(line.view()).push_back('\n');
      }
    }
  }
  return text;
}

// Turns each run of blanks into one comma, so "2001  7 15 196" becomes "2001,7,15,196". Relies on
// two header lines and on a newline after every line, as MakeStation writes them.
std::string AsDelimited(const std::string& station) {
  std::string text =
      "year,month,day,doy,tmax,tmin,ea,rs,wind,rain,rhmax,rhmin\n";
  std::size_t pos = 0;
  for (int header = 0; header < 2; ++header) pos = station.find('\n', pos) + 1;
  while (pos < station.size()) {
    const std::size_t end = station.find('\n', pos);
    bool in_value = false;
    bool first = true;
    for (std::size_t k = pos; k < end; ++k) {
      const char c = station[k];
      if (c == ' ') {
        in_value = false;
        continue;
      }
      // The comma is written when the next value begins, so blanks at either end of a line add no
      // empty column.
      if (!in_value && !first) text.push_back(',');
      in_value = true;
      first = false;
      text.push_back(c);
    }
    text.push_back('\n');
    pos = end + 1;
  }
  return text;
}

std::string MakeHourlyStation(int first_year, int years, long* hours) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::string text = "date,hour,tmean,tdew,rs,wind,rain\n";
  Random rng;
  const double pi = 3.14159265358979;
  long n = 0;
  for (int year = first_year; year < first_year + years; ++year) {
    int doy = 0;
    for (int m = 1; m <= 12; ++m) {
      const int days = kDays[m - 1] + (m == 2 && year % 4 == 0 ? 1 : 0);
      for (int d = 1; d <= days; ++d) {
        ++doy;
        const double season = std::sin(2 * pi * (doy - 105) / 365.0);
        const double tmax = 17 + 14 * season + 4 * (rng.Uniform() - 0.5);
        const double tmin = tmax - 11 - 6 * rng.Uniform();
        const double td = tmin - 1 - 3 * rng.Uniform();
        const double sky = 0.55 + 0.45 * rng.Uniform();
        const double day_length = 12 + 3 * season;  // hours
        for (int h = 0; h < 24; ++h) {
          const double from_noon = h + 0.5 - 12.5;
          // A daily cosine that reaches tmax at hour 15 and tmin at hour 3.
          const double t =
              tmin + (tmax - tmin) * 0.5 * (1 + std::cos(pi * (h - 15) / 12));
          // Peaks at hour 12, where from_noon is 0. Outside the daylight span, 9 to 15 hours over
          // the year, the cosine would turn negative, so night hours get 0.
          const double sun =
              std::fabs(from_noon) < day_length / 2
                  ? std::cos(pi * from_noon / day_length) * (2.2 + season)
                  : 0;
          const double wind = 0.5 + 4 * rng.Uniform();
          const double rain = rng.Uniform() < 0.01 ? 3 * rng.Uniform() : 0;
          char date[16];
          WriteIsoDate(date, year, m, d);
          text.append(date, 10);
          text += ',';
          text += std::to_string(h);
          // The first pair is spelled out to give the list its element type, which the braced ones
          // after it take on.
          for (const auto& [v, decimals] : {std::pair{t, 2},
                                            {td, 2},
                                            {sun * sky, 3},
                                            {wind, 2},
                                            {rain, 1}}) {
            char number[32];
            const auto res = std::to_chars(number, number + sizeof number, v,
                                           std::chars_format::fixed, decimals);
            text += ',';
            // to_chars adds no terminator, so res.ptr marks the end of the number.
            text.append(number, res.ptr);
          }
          text.push_back('\n');
          ++n;
        }
      }
    }
  }
  // The default 25 years give 9131 days of 24 rows, 219144 in all.
  if (hours != nullptr) *hours = n;
  return text;
}

}  // namespace etcross::bench
