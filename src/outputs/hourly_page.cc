/*
 * Gathers hourly and daily values into running sums and turns them into one section of the page.
 * Hour adds to cells by month and clock hour, Write adds to totals by month, and as no year is
 * kept the years pool by themselves. The all-years comparison makes Comparison render the sums
 * through Section, so hours and days that come in later do not show on the page.
 */
#include "outputs/hourly_page.h"

#include <cmath>

#include "outputs/html_report_svg.h"

namespace etcross {
namespace {

using namespace html;

// Twelve months' colours around the wheel, winter blue to summer red.
constexpr std::array<std::string_view, 12> kMonthColours = {
    "#3b4cc0", "#5a78e0", "#7ea4f0", "#a7c5f5", "#e7b48f", "#f08a5b",
    "#d6452f", "#b40426", "#e0673f", "#f2a17a", "#8fb1f0", "#5470d8"};

// The mean day of each month of one quantity, a line a month over the
// clock's 24 hours.
void MeanDayFigure(std::string& out,
                   const std::array<std::array<double, 24>, 12>& v,
                   std::string_view title, std::string_view unit) {
  auto [lo, hi] = Range(0.0, 0.1, [&](auto add) {
    for (const auto& month : v) {
      for (const double x : month) add(x);
    }
  });
  // The axis ends on whole steps: with a step of 0.2, values from -0.05 to 0.73 give an axis from
  // -0.2 to 0.8.
  const double step = NiceStep(hi - lo, 5);
  Frame f{56,
          26,
          400,
          180,
          0,
          24,
          std::floor(lo / step) * step,
          std::ceil(hi / step) * step};
  OpenSvg(out, 560, 250, title);
  Title(out, f.left, 16, title);
  YAxis(out, f, step, unit);
  XAxis(out, f, 3, "hour of the clock (start of the hour)");
  for (std::size_t m = 0; m < 12; ++m) {
    bool open = false;
    for (std::size_t h = 0; h < 24; ++h) {
      const double y = v[m][h];
      // An hour with no mean breaks the line: the open polyline is closed here and the next finite
      // hour starts another, so a gap is not bridged.
      if (!std::isfinite(y)) {
        if (open) out += "\"/>";
        open = false;
        continue;
      }
      if (!open) {
        out += "<polyline fill=\"none\" stroke=\"";
        out += kMonthColours[m];
        out += "\" stroke-width=\"1.6\" points=\"";
        open = true;
      }
      // Half an hour on, so the mean of hour 11 stands at 11.5, the middle of the time it covers.
      AppendPixel(out, f.X(static_cast<double>(h) + 0.5));
      out += ',';
      AppendPixel(out, f.Y(y));
      out += ' ';
    }
    if (open) out += "\"/>";
    // The legend: a stroke of the month's line, then its name in its
    // colour, set in a style (the page's rule for figure texts would win
    // over a fill attribute).
    const double y = f.top + 6 + static_cast<double>(m) * 14;
    const double x = f.left + f.width + 10;
    out += "<line x1=\"";
    AppendPixel(out, x);
    out += "\" y1=\"";
    AppendPixel(out, y);
    out += "\" x2=\"";
    AppendPixel(out, x + 16);
    out += "\" y2=\"";
    AppendPixel(out, y);
    out += "\" stroke=\"";
    out += kMonthColours[m];
    out += "\" stroke-width=\"3\"/><text x=\"";
    AppendPixel(out, x + 20);
    out += "\" y=\"";
    AppendPixel(out, y + 4);
    out += "\" style=\"fill:";
    out += kMonthColours[m];
    out += "\" font-size=\"11\">";
    out += kMonths[m];
    out += "</text>";
  }
  out += "</svg>";
}

// An undefined mean or ratio leaves its cell empty, but the cell is still written to keep the
// columns aligned.
void Cell(std::string& out, double v) {
  out += "<td>";
  if (std::isfinite(v)) AppendSignificant(out, v);
  out += "</td>";
}

}  // namespace

void HourlyPage::Hour(const HourOutputs& h) {
  // Month and hour become array indexes below, so values outside their ranges are dropped first.
  if (h.M < 1 || h.M > 12 || h.HOUR < 0 || h.HOUR > 23) return;
  const auto m = static_cast<std::size_t>(h.M - 1);
  const auto k = static_cast<std::size_t>(h.HOUR);
  // ETos and RN are counted apart: an hour with just one of them defined still enters that one's
  // mean.
  if (std::isfinite(h.t.ETos.value())) {
    etos_[m][k].sum += h.t.ETos;
    ++etos_[m][k].n;
  }
  if (std::isfinite(h.t.RN.value())) {
    rn_[m][k].sum += h.t.RN;
    ++rn_[m][k].n;
  }
}

void HourlyPage::Write(int /*place*/, std::span<const DayOutputs> days) {
  for (const DayOutputs& d : days) {
    if (d.left_out || d.day.M < 1 || d.day.M > 12) continue;
    const double etos = d.et[kETos], etrs = d.et[kETrs];
    // A day counts with all four values or not at all, so the means and ratios of a row rest on
    // the same days.
    if (!std::isfinite(etos) || !std::isfinite(etrs) ||
        !std::isfinite(d.ETos_hourly_sum.value()) ||
        !std::isfinite(d.ETrs_hourly_sum.value())) {
      continue;
    }
    Month& month = months_[static_cast<std::size_t>(d.day.M - 1)];
    ++month.days;
    month.etos += etos;
    month.etrs += etrs;
    month.etos_sum += d.ETos_hourly_sum;
    month.etrs_sum += d.ETrs_hourly_sum;
  }
}

std::string HourlyPage::Section() const {
  std::string out;
  out +=
      "<section><h2>Hourly values</h2><p class=\"note\">The mean day of "
      "each month: each hour's ASCE standardized ETos and net radiation "
      "averaged over the month's hours of that hour of the local clock "
      "(daylight saving as the clock shows it), every year pooled.</p>"
      "<div class=\"figures\">";
  std::array<std::array<double, 24>, 12> etos{}, rn{};
  for (std::size_t m = 0; m < 12; ++m) {
    for (std::size_t h = 0; h < 24; ++h) {
      etos[m][h] = etos_[m][h].value();
      rn[m][h] = rn_[m][h].value();
    }
  }
  MeanDayFigure(out, etos, "Mean day of each month, hourly ETos", "mm/h");
  MeanDayFigure(out, rn, "Mean day of each month, net radiation RN", "MJ/m2/h");
  out +=
      "</div><h3>The days' hourly sums against the daily equation</h3>"
      "<p class=\"note\">Means over the days of each month whose hourly "
      "sums and daily values are all defined (a whole local day), every "
      "year pooled, mm/day; the ratio is the sum's mean over the daily "
      "mean.</p>"
      "<table><thead><tr><th>Month</th><th>Days</th><th>ETos</th>"
      "<th>ETos_hourly_sum</th><th>ratio</th><th>ETrs</th>"
      "<th>ETrs_hourly_sum</th><th>ratio</th></tr></thead><tbody>";
  // The year's row pools days and does not average the monthly means: 30 days at 2 mm and 10 days
  // at 6 mm give 120 / 40 = 3 mm, not 4.
  Month all;
  for (std::size_t m = 0; m < 12; ++m) {
    const Month& month = months_[m];
    all.days += month.days;
    all.etos += month.etos;
    all.etrs += month.etrs;
    all.etos_sum += month.etos_sum;
    all.etrs_sum += month.etrs_sum;
  }
  auto row = [&out](std::string_view name, const Month& month) {
    out += "<tr><td>";
    out += name;
    out += "</td><td>";
    AppendInt(out, month.days);
    out += "</td>";
    // With no days the divisor is NaN, which makes the four means NaN and their cells empty, where
    // 0 / 0 would rest on the sums being zero.
    const double n = month.days > 0 ? static_cast<double>(month.days) : NAN;
    Cell(out, month.etos / n);
    Cell(out, month.etos_sum / n);
    // The day count cancels, so the ratio of the sums is that of the means; a daily total of zero
    // or less gives no ratio.
    Cell(out, month.etos > 0 ? month.etos_sum / month.etos : NAN);
    Cell(out, month.etrs / n);
    Cell(out, month.etrs_sum / n);
    Cell(out, month.etrs > 0 ? month.etrs_sum / month.etrs : NAN);
    out += "</tr>";
  };
  for (std::size_t m = 0; m < 12; ++m) row(kMonths[m], months_[m]);
  row("Year", all);
  out += "</tbody></table></section>";
  return out;
}

void HourlyPage::Comparison(const ComparisonSummary& c) {
  // The comparisons of single years are passed over, and added_ keeps a second all-years one from
  // adding the section again.
  if (!c.all_years || added_) return;
  added_ = true;
  page_.AddSection(PagePlace::kAfterAllYears, Section());
}

}  // namespace etcross
