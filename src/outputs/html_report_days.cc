// The figures of the days: the period, each pair's daily values, the
// monthly climatology, the annual totals and the daily series.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <span>
#include <vector>

#include "outputs/html_report.h"
#include "outputs/html_report_svg.h"
#include "platform/civil_date.h"

namespace etcross {
namespace {

using namespace html;
using Day = HtmlReport::Day;
using Days = std::span<const Day>;

// The period (the earliest and the latest date of the records) and the
// days, as rows of the site's table.
std::string PeriodRows(Days days) {
  std::string out;
  std::int64_t first = 0, last = 0;
  bool any = false;
  for (const Day& d : days) {
    if (!IsValidDate(d.year, d.month, d.day)) continue;
    const std::int64_t day = DayNumber(d.year, d.month, d.day);
    first = any ? std::min(first, day) : day;
    last = any ? std::max(last, day) : day;
    any = true;
  }
  if (any) {
    out += "<tr><th>Period</th><td>";
    out += IsoDate(first);
    out += " to ";
    out += IsoDate(last);
    out += "</td></tr>";
  }
  out += "<tr><th>Days used</th><td>";
  AppendInt(out, static_cast<std::int64_t>(days.size()));
  if (any) {
    out += " of ";
    AppendInt(out, last - first + 1);
    out += " days in the period";
  }
  out += "</td></tr>";
  return out;
}

// The through-origin fit of y on x over the days where both are defined.
PooledFit FitOfPair(Days days, const PairRow& p) {
  std::vector<Real32> ys, xs;
  ys.reserve(days.size());
  xs.reserve(days.size());
  for (const Day& d : days) {
    if (!std::isfinite(d.et[p.X]) || !std::isfinite(d.et[p.Y])) continue;
    ys.push_back(d.et[p.Y]);
    xs.push_back(d.et[p.X]);
  }
  return FitPooled(ys, xs);
}

constexpr int kCells = 120;  // a side of the scatter plot, in cells of 2 px

// The marked cells as a path: a run of marked cells down a column is one
// vertical stroke of a cell's width.
void AppendCellPath(std::string& out, const std::vector<bool>& cells) {
  for (int i = 0; i < kCells; ++i) {
    for (int j = 0; j < kCells;) {
      if (!cells[static_cast<std::size_t>(i * kCells + j)]) {
        ++j;
        continue;
      }
      int end = j + 1;
      while (end < kCells &&
             cells[static_cast<std::size_t>(i * kCells + end)]) {
        ++end;
      }
      out += 'M';
      AppendInt(out, i);
      out += ' ';
      AppendInt(out, j);
      out += 'v';
      AppendInt(out, end - j);
      j = end;
    }
  }
}

// The cells of the plot from lo to hi (in mm/day on both axes) that hold
// at least one day of the pair.
void MarkCells(Days days, const PairRow& p, double lo, double hi,
               std::vector<bool>& cells) {
  const double scale = kCells / (hi - lo);
  std::fill(cells.begin(), cells.end(), false);
  for (const Day& d : days) {
    const double x = d.et[p.X];
    const double y = d.et[p.Y];
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    const int i = std::clamp(static_cast<int>(std::floor((x - lo) * scale)), 0,
                             kCells - 1);
    const int j = std::clamp(static_cast<int>(std::floor((hi - y) * scale)), 0,
                             kCells - 1);
    cells[static_cast<std::size_t>(i * kCells + j)] = true;
  }
}

// The k-th pair's daily values, y against x, with the 1:1 line and the fit
// through the origin.
void ScatterPanel(std::string& out, Days days, std::size_t k,
                  std::vector<bool>& cells) {
  const PairRow& p = kPairTable[k];
  auto [vlo, vhi] = Range(0, 1, [&](auto add) {
    for (const Day& d : days) {
      if (std::isfinite(d.et[p.X]) && std::isfinite(d.et[p.Y])) {
        add(d.et[p.X]);
        add(d.et[p.Y]);
      }
    }
  });
  // Whole numbers, exact in any reader of the page.
  const double lo = std::floor(vlo);
  const double hi = std::ceil(vhi);
  MarkCells(days, p, lo, hi, cells);
  const PooledFit fit = FitOfPair(days, p);
  const std::string y_name(SeriesName(p.Y));
  const std::string x_name(SeriesName(p.X));
  Frame f{56, 26, 2 * kCells, 2 * kCells, lo, hi, lo, hi};
  OpenSvg(out, 310, 318, "Daily values, " + PairName(p));
  Title(out, f.left, 16, PairName(p));
  const double step = NiceStep(hi - lo, 5);
  YAxis(out, f, step, y_name + ", mm/day");
  XAxis(out, f, step, x_name + ", mm/day");
  // x = i + 0.5 cells is drawn at i, hence the half cell (1 px) in the
  // translation.
  out += "<g class=\"days\" transform=\"translate(";
  AppendInt(out, static_cast<std::int64_t>(f.left) + 1);
  out += ' ';
  AppendInt(out, static_cast<std::int64_t>(f.top));
  out += ") scale(2)\" data-lo=\"";
  // Whole numbers of any size (a value of 1e30 read from a broken
  // file too), as the shortest float text.
  AppendNumber(out, lo);
  out += "\" data-hi=\"";
  AppendNumber(out, hi);
  out += "\" data-cells=\"";
  AppendInt(out, kCells);
  out += "\"><path stroke=\"";
  out += kColours[k];
  out += "\" stroke-opacity=\"0.75\" stroke-width=\"1\" d=\"";
  AppendCellPath(out, cells);
  out += "\"/></g>";
  Line(out, f.X(std::max(lo, 0.0)), f.Y(std::max(lo, 0.0)), f.X(hi), f.Y(hi),
       "stroke=\"#777\" stroke-dasharray=\"5 3\"");
  std::string fit_text = y_name + " = ";
  if (std::isfinite(fit.b) && fit.b > 0) {
    const double end = std::min(hi, hi / fit.b);
    std::string style = "stroke=\"";
    style += kColours[k];
    style += "\" stroke-width=\"2\"";
    Line(out, f.X(0), f.Y(0), f.X(end), f.Y(fit.b * end), style);
  }
  fit_text += std::isfinite(fit.b) ? Significant(fit.b) : "?";
  fit_text += " \u00d7 " + x_name;
  Label(out, f.left + 6, f.top + 14, "start", fit_text);
  std::string stats = "r\u00b2 = ";
  stats += std::isfinite(fit.r2) ? Significant(fit.r2) : "undefined";
  stats += ", n = ";
  AppendInt(stats, fit.n);
  Label(out, f.left + 6, f.top + 29, "start", stats);
  out += "</svg>";
}

// Each pair's daily values. Every mark is a cell of 2 x 2 pixels that
// holds at least one day: a long record's thousands of days stay a few
// kilobytes.
std::string ScatterFigures(Days days) {
  std::string out;
  out +=
      "<h3>Daily values of each pair</h3><p class=\"note\">Each mark "
      "is a cell of the plot holding one day or more of the record; the "
      "dashed grey line is y = x, the coloured line the fit y = b "
      "\u00d7 x through the origin over every day (b = \u03a3xy / "
      "\u03a3x\u00b2; r\u00b2 = 1 \u2212 SSE/SST, SST about the mean "
      "of y; n days with both values defined). Read x from y as x = y "
      "/ b.</p><div class=\"figures\">";
  std::vector<bool> cells(kCells * kCells);
  // The days hold the methods' values: a pair of another series has no
  // figure of its days.
  for (std::size_t k = 0; k < kPairTable.size(); ++k) {
    if (kPairTable[k].Y >= kMethodCount || kPairTable[k].X >= kMethodCount) {
      continue;
    }
    ScatterPanel(out, days, k, cells);
  }
  out += "</div>";
  return out;
}

// Sums of each method's daily values by year and month.
struct Sum {
  std::int32_t days = 0;
  std::array<double, kMethodCount> mm{};
  std::array<std::int32_t, kMethodCount> defined{};
};
struct Sums {
  std::map<std::int32_t, std::array<Sum, 13>> by_year;  // [12]: the year
  std::array<Sum, 12> by_month;
  std::vector<std::pair<std::int32_t, std::int32_t>> months;  // in order
};

Sums SumsOf(Days days) {
  Sums sums;
  for (const Day& d : days) {
    if (d.month < 1 || d.month > 12) continue;
    auto& year = sums.by_year[d.year];
    const auto m = static_cast<std::size_t>(d.month - 1);
    if (year[m].days == 0) sums.months.emplace_back(d.year, d.month);
    for (Sum* s : {&year[m], &year[12], &sums.by_month[m]}) {
      ++s->days;
      for (std::size_t k = 0; k < kMethods.size(); ++k) {
        if (!std::isfinite(d.et[k])) continue;
        s->mm[k] += d.et[k];
        ++s->defined[k];
      }
    }
  }
  return sums;
}

// The monthly climatology: the mean day of each calendar month times the
// month's mean length.
void Climatology(std::string& out, const Sums& sums) {
  static constexpr std::array<double, 12> kMonthDays = {
      31, 28.25, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  auto climate = [&](std::size_t k, std::size_t m) {
    const Sum& s = sums.by_month[m];
    return s.defined[k] > 0 ? s.mm[k] / s.defined[k] * kMonthDays[m]
                            : std::nan("");
  };
  auto [lo, hi] = Range(0, 1, [&](auto add) {
    for (std::size_t k = 0; k < kMethods.size(); ++k) {
      for (std::size_t m = 0; m < 12; ++m) add(climate(k, m));
    }
  });
  const double step = NiceStep(hi - lo, 6);
  Frame f{64,
          16,
          480,
          260,
          0.5,
          12.5,
          std::floor(lo / step) * step,
          std::ceil(hi / step) * step};
  out +=
      "<h3>Monthly climatology</h3><p class=\"note\">Each method's "
      "mean daily value in each calendar month, every year pooled, "
      "times the month's mean length (February 28.25 days), "
      "mm/month.</p><div class=\"figures\">";
  OpenSvg(out, 680, 330, "Monthly climatology of the seven methods");
  YAxis(out, f, step, "ET, mm/month");
  MonthAxis(out, f, false);
  MethodLines(
      out, f, 12, [](std::size_t i) { return static_cast<double>(i) + 1; },
      climate);
  MethodLegend(out, f.left + f.width + 24, f.top + 10);
  out += "</svg><table><thead><tr><th class=\"pair\">mm/month</th>";
  for (const std::string_view m : kMonths) {
    out += "<th>";
    out += m;
    out += "</th>";
  }
  out += "<th>Year</th></tr></thead><tbody>";
  for (std::size_t k = 0; k < kMethods.size(); ++k) {
    out += "<tr><td class=\"pair\">";
    out += kMethods[k].name;
    out += "</td>";
    double year = 0;
    for (std::size_t m = 0; m < 12; ++m) {
      out += "<td>";
      AppendSignificant(out, climate(k, m));
      out += "</td>";
      year += climate(k, m);
    }
    out += "<td>";
    AppendSignificant(out, year);
    out += "</td></tr>";
  }
  out += "</tbody></table></div>";
}

// The annual totals of the years recorded in full.
void AnnualTotals(std::string& out, const Sums& sums) {
  if (sums.by_year.size() <= 1) return;
  std::vector<std::int32_t> years;
  for (const auto& [year, by_month] : sums.by_year) {
    if (by_month[12].days == (IsLeapYear(year) ? 366 : 365)) {
      years.push_back(year);
    }
  }
  out += "<h3>Annual totals</h3>";
  if (years.empty()) {
    out +=
        "<p class=\"note\">No year of the record has a record for "
        "every day.</p>";
    return;
  }
  auto total = [&](std::size_t k, std::size_t i) {
    const Sum& s = sums.by_year.at(years[i])[12];
    return s.defined[k] == s.days ? s.mm[k] : std::nan("");
  };
  auto [lo, hi] =
      Range(std::numeric_limits<double>::infinity(), 0, [&](auto add) {
        for (std::size_t k = 0; k < kMethodCount; ++k) {
          for (std::size_t i = 0; i < years.size(); ++i) add(total(k, i));
        }
      });
  if (!std::isfinite(lo)) lo = 0;
  lo = std::min(lo, hi * 0.8);
  const double step = NiceStep(std::max(hi - lo, 1.0), 6);
  const double y0 = static_cast<double>(years.front());
  const double y1 = static_cast<double>(years.back());
  Frame f{64,
          16,
          480,
          260,
          y0 - 0.5,
          y1 + 0.5,
          std::floor(lo / step) * step,
          std::ceil(hi / step) * step};
  out +=
      "<p class=\"note\">The sum of each method's daily values over "
      "each year with a record for every day (";
  AppendInt(out, static_cast<std::int64_t>(years.size()));
  out += " of ";
  AppendInt(out, static_cast<std::int64_t>(sums.by_year.size()));
  out +=
      " years), mm/year; a method's total is left out of a year in "
      "which any of its days has no value.</p>";
  OpenSvg(out, 680, 330, "Annual totals of the seven methods");
  YAxis(out, f, step, "ET, mm/year");
  XAxis(out, f, std::max(1.0, NiceStep(y1 - y0 + 1, 8)), "year");
  MethodLines(
      out, f, years.size(),
      [&](std::size_t i) { return static_cast<double>(years[i]); }, total);
  MethodLegend(out, f.left + f.width + 24, f.top + 10);
  out += "</svg>";
}

// The daily series: every day of a record of about a year, else the
// monthly means, which a long record's days would hide in a band.
void DailySeries(std::string& out, Days days, const Sums& sums) {
  const bool daily = days.size() <= 400;
  const std::size_t n = daily ? days.size() : sums.months.size();
  auto value = [&](std::size_t k, std::size_t i) -> double {
    if (daily) return days[i].et[k];
    const auto& [year, month] = sums.months[i];
    const Sum& s = sums.by_year.at(year)[static_cast<std::size_t>(month - 1)];
    return s.defined[k] > 0 ? s.mm[k] / s.defined[k] : std::nan("");
  };
  auto [lo, hi] = Range(0, 1, [&](auto add) {
    for (std::size_t k = 0; k < kMethods.size(); ++k) {
      for (std::size_t i = 0; i < n; ++i) add(value(k, i));
    }
  });
  const double step = NiceStep(hi - lo, 6);
  Frame f{64,
          16,
          900,
          260,
          -0.5,
          static_cast<double>(n) - 0.5,
          std::floor(lo / step) * step,
          std::ceil(hi / step) * step};
  out += "<h3 id=\"daily\">Daily reference ET</h3><p class=\"note\">";
  out += daily ? "Each method's daily values, mm/day."
               : "Each method's mean daily value of each month of the "
                 "record, mm/day.";
  out += "</p>";
  OpenSvg(out, 1120, 330,
          daily ? "Daily reference ET of the seven methods"
                : "Monthly mean daily reference ET of the seven methods");
  YAxis(out, f, step, daily ? "ET, mm/day" : "ET, mm/day (monthly mean)");
  // Ticks at the first point of each month of a short record, of each
  // year (or every few years) of a long one.
  const std::size_t every = daily ? 1 : sums.by_year.size() / 16 + 1;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t year = daily ? days[i].year : sums.months[i].first;
    const std::int32_t month = daily ? days[i].month : sums.months[i].second;
    // A short record's ticks start its months, a long one's its years.
    const bool starts = i == 0 || (daily ? month != days[i - 1].month
                                         : year != sums.months[i - 1].first);
    if (!starts || (!daily && seen++ % every != 0)) continue;
    const double x = f.X(static_cast<double>(i));
    Line(out, x, f.top + f.height, x, f.top + f.height + 4, "stroke=\"#999\"");
    std::string text;
    if (daily) {
      text = std::string(
          kMonths[static_cast<std::size_t>(std::clamp(month, 1, 12) - 1)]);
    } else {
      AppendInt(text, year);
    }
    Label(out, x + 2, f.top + f.height + 16, "start", text);
  }
  Label(out, f.left + f.width / 2, f.top + f.height + 32, "middle",
        daily ? "date" : "year");
  MethodLines(
      out, f, n, [](std::size_t i) { return static_cast<double>(i); }, value);
  MethodLegend(out, f.left + f.width + 24, f.top + 10);
  out += "</svg>";
}

}  // namespace

void HtmlReport::DrawDays() {
  drawn_ = true;
  scatter_text_.clear();
  days_text_.clear();
  period_text_.clear();
  if (days_.empty()) return;
  const Days days(days_.data(), days_.size());
  period_text_ = PeriodRows(days);
  scatter_text_ = ScatterFigures(days);
  const Sums sums = SumsOf(days);
  Climatology(days_text_, sums);
  AnnualTotals(days_text_, sums);
  DailySeries(days_text_, days, sums);
}

}  // namespace etcross
