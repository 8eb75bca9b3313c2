// The record's facts and each pair's daily values; the figures of the
// days drawn in their order.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <span>
#include <vector>

#include "outputs/html_report_parts.h"
#include "outputs/html_report_svg.h"
#include "platform/civil_date.h"

namespace etcross {
namespace html {
namespace {}  // namespace

RecordFacts FactsOfRecord(Days days) {
  RecordFacts r;
  r.days = static_cast<std::int64_t>(days.size());
  for (const Day& d : days) {
    bool every = true;
    for (const Real32 et : d.et) every = every && std::isfinite(et);
    r.every_method += every ? 1 : 0;
    if (!IsValidDate(d.year, d.month, d.day)) continue;
    const std::int64_t day = DayNumber(d.year, d.month, d.day);
    r.first = r.any_date ? std::min(r.first, day) : day;
    r.last = r.any_date ? std::max(r.last, day) : day;
    r.first_year = r.any_date ? std::min(r.first_year, d.year) : d.year;
    r.last_year = r.any_date ? std::max(r.last_year, d.year) : d.year;
    r.any_date = true;
  }
  return r;
}

namespace {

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

}  // namespace

// Every mark is a cell of 2 x 2 pixels that holds at least one day: a long
// record's thousands of days stay a few kilobytes.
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

}  // namespace html

void HtmlReport::DrawDays() {
  using namespace html;
  drawn_ = true;
  scatter_text_.clear();
  days_text_.clear();
  summary_text_.clear();
  record_ = {};
  if (days_.empty()) return;
  const Days days(days_.data(), days_.size());
  record_ = FactsOfRecord(days);
  scatter_text_ = ScatterFigures(days);
  const Sums sums = SumsOf(days);
  summary_text_ = Summary(sums);
  Climatology(days_text_, sums);
  AnnualTotals(days_text_, sums);
  DailySeries(days_text_, days, sums);
}

}  // namespace etcross
