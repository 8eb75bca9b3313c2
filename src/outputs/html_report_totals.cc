// What the page draws from the sums of the days: the summary at its top,
// the monthly climatology, the annual totals and the daily series.
#include <algorithm>
#include <cmath>
#include <limits>

#include "outputs/html_report_parts.h"
#include "outputs/html_report_svg.h"
#include "platform/civil_date.h"

namespace etcross::html {
namespace {

// The mean length of each calendar month, days (February 28.25).
constexpr std::array<double, 12> kMonthDays = {31, 28.25, 31, 30, 31, 30,
                                               31, 31,    30, 31, 30, 31};

// Method k's mean day of calendar month m times the month's mean length,
// mm/month; NaN without a value.
double Climate(const Sums& sums, std::size_t k, std::size_t m) {
  // Divides by the days on which the method has a value, not by all days, so gaps don't lower the
  // mean. February with 56 mm over 28 values gives 2 mm/day times 28.25, or 56.5 mm. m counts from
  // 0.
  const Sum& s = sums.by_month[m];
  return s.defined[k] > 0 ? s.mm[k] / s.defined[k] * kMonthDays[m]
                          : std::nan("");
}

std::int32_t DaysOfYear(std::int32_t year) {
  return IsLeapYear(year) ? 366 : 365;
}

// A year whose totals miss days: dates without a record, or days on
// which a method has no value (as annual_totals.csv counts them).
bool Partial(std::int32_t year, const Sum& s) {
  // The first test uses != and not <, so a year with more records than dates is marked too. One
  // method short of a value on one day is enough to mark the year for all the methods.
  bool short_of_days = s.days != DaysOfYear(year);
  for (const std::int32_t n : s.defined) short_of_days |= n < s.days;
  return short_of_days;
}

// A method's total of the days present; with the count of its days where
// it has fewer values than the year has days.
void AppendTotal(std::string& out, const Sum& s, std::size_t k) {
  out += "<td>";
  // The count is set against the days present, not the calendar's: a year of 200 records with a
  // value on each shows a bare total, one with 190 values adds "(190 days)". A method with no
  // value shows only "(0 days)".
  if (s.defined[k] > 0) AppendSignificant(out, s.mm[k]);
  if (s.defined[k] < s.days) {
    out += s.defined[k] > 0 ? " <span class=\"n\">(" : "<span class=\"n\">(";
    AppendInt(out, s.defined[k]);
    out += s.defined[k] == 1 ? " day)</span>" : " days)</span>";
  }
  out += "</td>";
}

// The months of highest and lowest ETos, pooled over the years.
void ExtremeMonths(std::string& out, const Sums& sums) {
  // 12 stands for no month found yet. The tests for it below come before the call of Climate,
  // which would otherwise index past the twelve months.
  std::size_t high = 12, low = 12;
  for (std::size_t m = 0; m < 12; ++m) {
    const double v = Climate(sums, kETos, m);
    if (!std::isfinite(v)) continue;
    // Months rank by mm/month, so length counts: 5.0 mm/day over 31 days (155) beats 5.1 over 30
    // (153). The strict comparisons keep the earlier month on a tie.
    if (high == 12 || v > Climate(sums, kETos, high)) high = m;
    if (low == 12 || v < Climate(sums, kETos, low)) low = m;
  }
  if (high == 12) return;
  auto month = [&](std::size_t m) {
    const Sum& s = sums.by_month[m];
    out += "<strong>";
    out += kMonths[m];
    out += "</strong>, ";
    // The divisor is above zero here, since the loop above picks only months whose Climate is
    // finite.
    AppendSignificant(out, s.mm[kETos] / s.defined[kETos]);
    out += " mm/day on average (";
    AppendSignificant(out, Climate(sums, kETos, m));
    out += " mm/month)";
  };
  if (high == low) {
    out += "<p>The record's one month with ETos: ";
    month(high);
    out += ".</p>";
    return;
  }
  out +=
      "<p>The months of highest and lowest ETos, every year pooled: "
      "highest ";
  month(high);
  out += "; lowest ";
  month(low);
  out +=
      ". They are the months of most and least evaporative demand, the "
      "driest and the wettest as ETos sees them; rainfall is not "
      "compared.</p>";
}

// The mean year: of the complete years' totals, and from the monthly
// means of every day.
void MeanYearRows(std::string& out, const Sums& sums) {
  std::array<double, kMethodCount> mean{};
  std::int32_t complete = 0;
  for (const auto& [year, months] : sums.by_year) {
    const Sum& s = months[12];
    // A gap in any method, not only in the two shown, keeps the year out of the mean, because
    // Partial looks at them all. Both columns are therefore means over the same years.
    bool full = !Partial(year, s);
    for (const std::size_t k : {kETos, kETrs}) {
      full = full && s.defined[k] == s.days;
    }
    if (!full) continue;
    ++complete;
    for (const std::size_t k : {kETos, kETrs}) mean[k] += s.mm[k];
  }
  // Without a complete year the row is left out, which also avoids dividing by zero.
  if (complete > 0) {
    out += "<tr class=\"mean\"><th>Mean of the ";
    AppendInt(out, complete);
    out += complete == 1 ? " complete year" : " complete years";
    out += "</th><td></td>";
    for (const std::size_t k : {kETos, kETrs}) {
      out += "<td>";
      AppendSignificant(out, mean[k] / complete);
      out += "</td>";
    }
    out += "</tr>";
  }
  out +=
      "<tr class=\"mean\"><th>Mean year from the monthly means</th>"
      "<td>every day</td>";
  for (const std::size_t k : {kETos, kETrs}) {
    // A calendar month without a value is NaN and carries into the sum, so a record lacking, say,
    // every July has no mean year here instead of one that is too low.
    double year = 0;
    for (std::size_t m = 0; m < 12; ++m) year += Climate(sums, k, m);
    out += "<td>";
    AppendSignificant(out, year);
    out += "</td>";
  }
  out += "</tr>";
}

// The y range of values v(k, i) over the methods and n points, at least
// lo..hi.
template <typename Value>
std::pair<double, double> MethodsRange(double lo, double hi, std::size_t n,
                                       Value v) {
  // Range hands its own collecting function in as add, and that function passes over values that
  // are not finite. If none is finite, lo and hi come back as given.
  return Range(lo, hi, [&](auto add) {
    for (std::size_t k = 0; k < kMethods.size(); ++k) {
      for (std::size_t i = 0; i < n; ++i) add(v(k, i));
    }
  });
}

// A grey band from lo(i) to hi(i) over the points i that have one, broken
// where a point has none.
template <typename X, typename Low, typename High>
void Band(std::string& out, const Frame& f, std::size_t n, X xs, Low lo,
          High hi) {
  std::size_t i = 0;
  while (i < n) {
    if (!std::isfinite(lo(i)) || !std::isfinite(hi(i))) {
      ++i;
      continue;
    }
    // Finds the end of the run of points that have both bounds, so i to end - 1 makes one polygon.
    // end is at least i + 1, since point i has just passed the same test, and the outer loop moves
    // on.
    std::size_t end = i;
    while (end < n && std::isfinite(lo(end)) && std::isfinite(hi(end))) ++end;
    out += "<polygon fill=\"#d8d8d8\" stroke=\"none\" points=\"";
    for (std::size_t j = i; j < end; ++j) {
      AppendPixel(out, f.X(xs(j)));
      out += ',';
      AppendPixel(out, f.Y(hi(j)));
      out += ' ';
    }
    // Goes back along the lower edge from right to left to close the outline. The test comes
    // before the decrement, so i = 2 and end = 5 visit 4, 3, 2, and an unsigned j still stops
    // properly when i is 0.
    for (std::size_t j = end; j-- > i;) {
      AppendPixel(out, f.X(xs(j)));
      out += ',';
      AppendPixel(out, f.Y(lo(j)));
      out += ' ';
    }
    out += "\"/>";
    i = end;
  }
}

}  // namespace

// Makes one pass over the days and adds each to three sums: its month within its year, slot 12 of
// that year for the whole year, and its calendar month over all years. A date given twice is
// counted twice.
Sums SumsOf(Days days) {
  Sums sums;
  for (const Day& d : days) {
    // The month becomes an index below, so a day with a month outside 1 to 12 is left out of every
    // sum.
    if (d.month < 1 || d.month > 12) continue;
    auto& year = sums.by_year[d.year];
    const auto m = static_cast<std::size_t>(d.month - 1);
    // Must come before the loop that raises days: zero there means that this month of this year is
    // new. Each month is thus listed once, in the order in which the days first reach it.
    if (year[m].days == 0) sums.months.emplace_back(d.year, d.month);
    for (Sum* s : {&year[m], &year[12], &sums.by_month[m]}) {
      // Counts the record even if no method has a value, so defined[k] never exceeds days and
      // their difference is the method's missing days.
      ++s->days;
      for (std::size_t k = 0; k < kMethods.size(); ++k) {
        const double et = d.et[k];
        if (!std::isfinite(et)) continue;
        s->mm[k] += et;
        ++s->defined[k];
        // The extremes and the any flag follow ETos alone, so any says nothing of the other
        // methods.
        if (k != kETos) continue;
        // The first value sets both extremes, whatever they held before. any is raised last
        // because both lines read it.
        s->lowest = s->any ? std::min(s->lowest, et) : et;
        s->highest = s->any ? std::max(s->highest, et) : et;
        s->any = true;
      }
    }
  }
  return sums;
}

std::string Summary(const Sums& sums) {
  std::string out;
  out +=
      "<section id=\"summary\"><h2>Summary</h2><p class=\"note\">Each "
      "year's ETos (short, grass reference) and ETrs (tall, alfalfa "
      "reference), mm/year: the sum of the daily values of the days the "
      "year has, with their count where a method has fewer. A year with "
      "dates missing, or days on which a method has no value, is marked "
      "partial: its total is of the days given, short of a full "
      "year's.</p>"
      "<div class=\"scroll\"><table class=\"summary\"><thead><tr>"
      "<th class=\"pair\">year</th><th>days</th><th>ETos, mm</th>"
      "<th>ETrs, mm</th></tr></thead><tbody>";
  for (const auto& [year, months] : sums.by_year) {
    const Sum& s = months[12];
    const bool partial = Partial(year, s);
    out += partial ? "<tr class=\"partial\">" : "<tr>";
    out += "<td class=\"pair\">";
    AppendInt(out, year);
    out += "</td><td>";
    out += "<span class=\"n\">";
    AppendInt(out, s.days);
    // A year can be partial with all its dates present, when a method lacks a value: it then reads
    // "365, partial", against "300 of 365, partial" for one with dates missing.
    if (s.days != DaysOfYear(year)) {
      out += " of ";
      AppendInt(out, DaysOfYear(year));
    }
    out += partial ? ",</span> partial" : "</span>";
    out += "</td>";
    AppendTotal(out, s, kETos);
    AppendTotal(out, s, kETrs);
    out += "</tr>";
  }
  MeanYearRows(out, sums);
  out += "</tbody></table></div>";
  ExtremeMonths(out, sums);
  out += "</section>";
  return out;
}

// The mean day of each calendar month times the month's mean length.
void Climatology(std::string& out, const Sums& sums) {
  auto climate = [&](std::size_t k, std::size_t m) {
    return Climate(sums, k, m);
  };
  // Starting from 0 to 1 keeps zero on the axis and leaves the scale some height even when no
  // method has a value.
  auto [lo, hi] = MethodsRange(0, 1, 12, climate);
  const double step = NiceStep(hi - lo, 6);
  // The y limits go outward to whole steps: with a step of 50, a highest value of 183 puts the top
  // at 200. Each month is 480 / 12 = 40 pixels wide, its point in the middle, so January lies at
  // 64 + 20 = 84.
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
  out +=
      "</svg><div class=\"scroll\"><table class=\"months\"><thead><tr><th "
      "class=\"pair\">mm/month</th>";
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
    // As in the summary's mean year, one month without a value makes the method's year NaN.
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
  out += "</tbody></table></div></div>";
}

void AnnualTotals(std::string& out, const Sums& sums) {
  // A single year has no course to draw. Leaving here also means that years is not empty when
  // front() and back() are read below; those serve as first and last year because by_year is
  // walked in ascending order.
  if (sums.by_year.size() <= 1) return;
  std::vector<std::int32_t> years;
  std::size_t partial = 0;
  for (const auto& [year, months] : sums.by_year) {
    years.push_back(year);
    partial += Partial(year, months[12]) ? 1 : 0;
  }
  auto sum = [&](std::size_t i) -> const Sum& {
    return sums.by_year.at(years[i])[12];
  };
  // A year without a value gives NaN, not 0, so the line breaks there and the y range ignores it.
  auto total = [&](std::size_t k, std::size_t i) {
    return sum(i).defined[k] > 0 ? sum(i).mm[k] : std::nan("");
  };
  // Starts lo at infinity so that the axis can begin near the smallest total and not at zero. If
  // no total is finite, lo is still infinite and is set to 0.
  auto [lo, hi] = MethodsRange(std::numeric_limits<double>::infinity(), 0,
                               years.size(), total);
  if (!std::isfinite(lo)) lo = 0;
  // Holds the bottom to at most 80% of the highest total: 1180 and 1200 mm are drawn on a scale
  // from 960 or below, not stretched over the whole height.
  lo = std::min(lo, hi * 0.8);
  const double step = NiceStep(std::max(hi - lo, 1.0), 6);
  const double y0 = static_cast<double>(years.front());
  const double y1 = static_cast<double>(years.back());
  // Half a year is added at each end so that the shading of the first and last year fits inside
  // the frame. 2001 to 2003 run from 2000.5 to 2003.5, 160 pixels a year.
  Frame f{64,
          16,
          480,
          260,
          y0 - 0.5,
          y1 + 0.5,
          std::floor(lo / step) * step,
          std::ceil(hi / step) * step};
  out +=
      "<h3>Annual totals</h3><p class=\"note\">The sum of each method's "
      "daily values over the days each year has, mm/year. ";
  AppendInt(out, static_cast<std::int64_t>(partial));
  out += " of ";
  AppendInt(out, static_cast<std::int64_t>(years.size()));
  out +=
      " years are partial (days missing), shaded grey: their totals are "
      "of the days given, short of a full year's.</p>";
  OpenSvg(out, 680, 330, "Annual totals of the seven methods");
  // SVG paints in document order, so the shading is written first and the grid and lines lie over
  // it.
  for (std::size_t i = 0; i < years.size(); ++i) {
    if (!Partial(years[i], sum(i))) continue;
    const double x = static_cast<double>(years[i]);
    out += "<rect fill=\"#e6e6e6\" x=\"";
    AppendPixel(out, f.X(x - 0.5));
    out += "\" y=\"";
    AppendPixel(out, f.top);
    out += "\" width=\"";
    AppendPixel(out, f.X(x + 0.5) - f.X(x - 0.5));
    out += "\" height=\"";
    AppendPixel(out, f.height);
    out += "\"/>";
  }
  YAxis(out, f, step, "ET, mm/year");
  // A step of at least 1 prevents ticks at fractions of a year when the record is short.
  XAxis(out, f, std::max(1.0, NiceStep(y1 - y0 + 1, 8)), "year");
  // Years with no record at all are not points here, so the line runs straight across them instead
  // of breaking.
  MethodLines(
      out, f, years.size(),
      [&](std::size_t i) { return static_cast<double>(years[i]); }, total);
  MethodLegend(out, f.left + f.width + 24, f.top + 10);
  out += "</svg>";
}

namespace {

// The x axis of the daily series: ticks at the first point of each month
// of a short record, of each year (or every few years) of a long one.
void SeriesAxis(std::string& out, const Frame& f, Days days, const Sums& sums,
                bool daily) {
  const std::size_t n = daily ? days.size() : sums.months.size();
  // Thins the year labels of a long record: 15 years give 1, a label each; 16 give 2; 40 give 3, a
  // label every third year. With the years in order there are at most 16 labels.
  const std::size_t every = daily ? 1 : sums.by_year.size() / 16 + 1;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t year = daily ? days[i].year : sums.months[i].first;
    const std::int32_t month = daily ? days[i].month : sums.months[i].second;
    // The test for i == 0 comes first so that the point before the first is never read.
    const bool starts = i == 0 || (daily ? month != days[i - 1].month
                                         : year != sums.months[i - 1].first);
    // seen counts only points that start a year, and only in the monthly form, because the tests
    // before it cut the expression short. With every = 2 the first, third and fifth years get a
    // tick.
    if (!starts || (!daily && seen++ % every != 0)) continue;
    const double x = f.X(static_cast<double>(i));
    Line(out, x, f.top + f.height, x, f.top + f.height + 4, "stroke=\"#999\"");
    std::string text;
    if (daily) {
      // days is the list as given, including any day that SumsOf left out for its month, so the
      // month is clamped before it serves as an index.
      text = std::string(
          kMonths[static_cast<std::size_t>(std::clamp(month, 1, 12) - 1)]);
    } else {
      AppendInt(text, year);
    }
    Label(out, x + 2, f.top + f.height + 16, "start", text);
  }
  Label(out, f.left + f.width / 2, f.top + f.height + 32, "middle",
        daily ? "date" : "year");
}

}  // namespace

void DailySeries(std::string& out, Days days, const Sums& sums) {
  // A year's days are told apart at 900 pixels; a longer record's would
  // lie in one band.
  const bool daily = days.size() <= 366;
  // Point i means a day in one form and an entry of sums.months in the other. The functions below
  // must choose by daily before they use i.
  const std::size_t n = daily ? days.size() : sums.months.size();
  auto month = [&](std::size_t i) -> const Sum& {
    const auto& [year, m] = sums.months[i];
    return sums.by_year.at(year)[static_cast<std::size_t>(m - 1)];
  };
  auto value = [&](std::size_t k, std::size_t i) -> double {
    if (daily) return days[i].et[k];
    const Sum& s = month(i);
    return s.defined[k] > 0 ? s.mm[k] / s.defined[k] : std::nan("");
  };
  // In the daily form this is NaN at every point, so Band draws nothing. daily has to be tested
  // first, as i is then a day's index and may lie past the end of sums.months.
  auto low = [&](std::size_t i) {
    return daily || !month(i).any ? std::nan("") : month(i).lowest;
  };
  auto high = [&](std::size_t i) {
    return daily || !month(i).any ? std::nan("") : month(i).highest;
  };
  auto [lo, hi] = MethodsRange(0, 1, n, value);
  // The band reaches beyond the monthly means that set the range so far, so its extremes widen it;
  // otherwise the band would leave the frame.
  for (std::size_t i = 0; !daily && i < n; ++i) {
    if (!month(i).any) continue;
    lo = std::min(lo, low(i));
    hi = std::max(hi, high(i));
  }
  const double step = NiceStep(hi - lo, 6);
  // Each point has a slot one unit wide with the point in its middle, so a record of a single
  // month still has a scale and its point falls at 64 + 450 = 514.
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
                 "record, mm/day; shaded grey, the range of the month's "
                 "daily ETos, from its lowest to its highest day.";
  out += "</p>";
  OpenSvg(out, 1120, 330,
          daily ? "Daily reference ET of the seven methods"
                : "Monthly mean daily reference ET of the seven methods");
  auto xs = [](std::size_t i) { return static_cast<double>(i); };
  // Drawn first so that the grid and the methods' lines stay visible over the grey.
  Band(out, f, n, xs, low, high);
  YAxis(out, f, step, daily ? "ET, mm/day" : "ET, mm/day (monthly mean)");
  SeriesAxis(out, f, days, sums, daily);
  // Marks appear up to 60 points, so a monthly chart has them for records of up to five full
  // years, and a daily one for about two months.
  MethodLines(out, f, n, xs, value);
  MethodLegend(out, f.left + f.width + 24, f.top + 10);
  out += "</svg>";
}

}  // namespace etcross::html
