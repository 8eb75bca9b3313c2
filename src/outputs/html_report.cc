// The comparisons on the page: the monthly ratios and the table of the
// monthly fits of each comparison.
#include "outputs/html_report.h"

#include <charconv>
#include <cmath>
#include <span>

#include "outputs/html_report_svg.h"

namespace etcross {
namespace {

using namespace html;

// The monthly ratios of the all-years comparison, a panel per pair on one
// scale.
void RatioFigures(std::string& out, const ComparisonSummary& c) {
  // One range is taken over all the panels before the first is drawn, so their heights can be
  // compared. Months without a fit and pairs not compared are kept out of it, as they are not
  // drawn either.
  auto [lo, hi] = Range(0.8, 1.2, [&](auto add) {
    for (std::int32_t IM = 1; IM <= 12; ++IM) {
      if (!c.fitted(IM)) continue;
      // Pairs count from 1 in the statistics but from 0 in Compares and kPairTable, so pair 1
      // there is row 0 here.
      for (std::int32_t k = 1; k <= kPairs; ++k) {
        if (c.Compares(static_cast<std::size_t>(k - 1))) {
          add(c.stats.BB(IM, k));
        }
      }
    }
  });
  const double step = NiceStep(hi - lo, 5);
  out +=
      "<h3>Monthly ratio b of each pair</h3><p class=\"note\">b of "
      "y = b \u00d7 x fitted through the origin to the days of each "
      "calendar month, every year pooled; the dashed line is b = 1. "
      "A month of fewer than two days has no fit.</p>"
      "<div class=\"figures\">";
  for (std::size_t k = 0; k < kPairTable.size(); ++k) {
    if (!c.Compares(k)) continue;
    const PairRow& p = kPairTable[k];
    const auto pair = static_cast<std::int32_t>(k) + 1;
    const std::string name = PairName(p);
    // The months sit at 1 to 12 on an axis from 0.5 to 12.5, which leaves half a month free on
    // either side of the first and last points.
    Frame f{56,
            26,
            240,
            130,
            0.5,
            12.5,
            std::floor(lo / step) * step,
            std::ceil(hi / step) * step};
    OpenSvg(out, 310, 200, "Monthly ratio b, " + name);
    Title(out, f.left, 16, name);
    YAxis(out, f, step, "b = y / x");
    MonthAxis(out, f, true);
    Line(out, f.left, f.Y(1), f.left + f.width, f.Y(1),
         "stroke=\"#555\" stroke-dasharray=\"4 3\"");
    Series(
        out, f, 12,
        [&](std::size_t i, double* x, double* y) {
          // The index counts from 0 and the months from 1, so i = 0 is January. The result is
          // false for a month with no fit or no finite b, even though x and y have been set.
          const auto IM = static_cast<std::int32_t>(i) + 1;
          *x = static_cast<double>(IM);
          *y = c.stats.BB(IM, pair);
          return c.fitted(IM) && std::isfinite(*y);
        },
        k, 2, true);
    out += "</svg>";
  }
  out += "</div>";
}

// v to three decimals (0.001 mm/day is below any station's resolution),
// without a sign on zero; nothing when v is not finite.
void AppendThousandths(std::string& out, double v) {
  if (!std::isfinite(v)) return;
  char buf[48];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  // The sign is tested after rounding: -0.0004 comes out as -0.000 and loses its minus, while
  // -0.0006 comes out as -0.001 and keeps it.
  if (text == "-0.000") text.remove_prefix(1);
  out += text;
}

// The double statistics of month IM's fit of pair row k.
const FitSummary& FitOf(const ComparisonSummary& s, std::int32_t IM,
                        std::size_t k) {
  // Months count from 1 and pair rows from 0: July, IM = 7, is fits[6]. Callers test has_fits
  // before they come here.
  return s.fits[static_cast<std::size_t>(IM - 1)][k];
}

// The table of the monthly fits.
void FitTable(std::string& out, const ComparisonSummary& c) {
  // The table is a row of month names, a row of day counts, then for each statistic a heading and
  // one row per compared pair. The cells are filled through the statistic's get, so a new
  // statistic needs an entry in kStatistics and no change to the loops.
  out +=
      "<div class=\"scroll\"><table class=\"months\"><thead><tr><th "
      "class=\"pair\">y vs x: "
      "y = b \u00d7 x</th>";
  for (const std::string_view m : kMonths) {
    out += "<th>";
    out += m;
    out += "</th>";
  }
  out += "</tr></thead><tbody><tr><th class=\"pair\">n (days)</th>";
  for (std::int32_t IM = 1; IM <= 12; ++IM) {
    out += "<td>";
    AppendInt(out, c.used(IM));
    out += "</td>";
  }
  out += "</tr>";
  // comparison.csv's statistics, in its words and units. The report's
  // regression coefficient is no correlation coefficient: it is named by
  // its formula.
  using Get = double (*)(const ComparisonSummary&, std::int32_t, std::size_t);
  // The lambdas below capture nothing and so convert to plain function pointers, which lets the
  // list be constexpr. The slope has to stay the first entry, because a single year's table takes
  // the first one alone.
  struct Statistic {
    std::string_view title;
    Get get;
    bool mm_per_day;  // written to 0.001 mm/day, else to four digits
  };
  static constexpr std::array<Statistic, 6> kStatistics = {{
      {"Slope b of y = b \u00d7 x through the origin (x = y / b)",
       [](const ComparisonSummary& s, std::int32_t IM, std::size_t k) {
         return static_cast<double>(
             s.stats.BB(IM, static_cast<std::int32_t>(k) + 1));
       },
       false},
      {"r\u00b2 = 1 \u2212 SSE/SST of that fit, SST about the mean of y",
       [](const ComparisonSummary& s, std::int32_t IM, std::size_t k) {
         return s.has_fits ? FitOf(s, IM, k).r2 : std::nan("");
       },
       false},
      {"Mean bias, the mean of y \u2212 x, mm/day",
       [](const ComparisonSummary& s, std::int32_t IM, std::size_t k) {
         // The NaN given when has_fits is false makes AppendThousandths write nothing, so the cell
         // stays empty.
         return s.has_fits ? FitOf(s, IM, k).bias : std::nan("");
       },
       true},
      {"RMSE, the root mean square of y \u2212 x, mm/day",
       [](const ComparisonSummary& s, std::int32_t IM, std::size_t k) {
         return s.has_fits ? FitOf(s, IM, k).rmse : std::nan("");
       },
       true},
      {"SEE, the standard error of estimate of the fit, mm/day",
       [](const ComparisonSummary& s, std::int32_t IM, std::size_t k) {
         // Read from stats and not from fits, so it does not depend on has_fits; the pair index is
         // then k + 1.
         return static_cast<double>(
             s.stats.SSEE(IM, static_cast<std::int32_t>(k) + 1));
       },
       true},
      {"The report's REGRESSION COEF., \u221a|1 \u2212 SSE/SST| (not a "
       "correlation coefficient)",
       [](const ComparisonSummary& s, std::int32_t IM, std::size_t k) {
         return static_cast<double>(
             s.stats.RR(IM, static_cast<std::int32_t>(k) + 1));
       },
       false},
  }};
  // A year's table gives b alone: its coefficients and errors are in the
  // report and comparison.csv.
  for (const Statistic& s :
       std::span(kStatistics).first(c.all_years ? kStatistics.size() : 1)) {
    // The heading spans 13 columns: the pair's name and the twelve months.
    out += "<tr class=\"group\"><th colspan=\"13\">";
    out += s.title;
    out += "</th></tr>";
    for (std::size_t k = 0; k < kPairTable.size(); ++k) {
      if (!c.Compares(k)) continue;
      out += "<tr><td class=\"pair p";
      // The class number is the row's index in kPairTable, not its place in this table, so a pair
      // keeps its class when others are skipped.
      AppendInt(out, static_cast<std::int64_t>(k));
      out += "\">";
      out += PairName(kPairTable[k]);
      out += "</td>";
      for (std::int32_t IM = 1; IM <= 12; ++IM) {
        out += "<td>";
        // A month without a fit still gets its empty cell, or the later months would slip under
        // the wrong headings.
        if (c.fitted(IM)) {
          if (s.mm_per_day) {
            AppendThousandths(out, s.get(c, IM, k));
          } else {
            AppendSignificant(out, s.get(c, IM, k));
          }
        }
        out += "</td>";
      }
      out += "</tr>";
    }
  }
  out += "</tbody></table></div>";
}

// Why a month has no fit.
void EmptyMonthsNote(std::string& out, const ComparisonSummary& c) {
  std::string empty;
  for (std::int32_t IM = 1; IM <= 12; ++IM) {
    const std::int32_t n = c.used(IM);
    const std::int32_t left = c.left_out(IM);
    // Fitted months are named too if days were left out of them. With n = 14 and left = 2 the note
    // reads "14 days used, 2 days left out" and the reason; with n = 0 and left = 3 it reads "no
    // day used, 3 days left out"; with n = 1 and left = 0 it says that a fit needs two.
    if (n >= 2 && left == 0) continue;
    empty += empty.empty() ? "" : "; ";
    empty += kMonths[static_cast<std::size_t>(IM - 1)];
    empty += ": ";
    if (n == 0 && left == 0) {
      empty += "no record";
    } else if (n == 1) {
      empty += "one day, and a fit needs two";
    } else if (n >= 2) {
      AppendInt(empty, n);
      empty += " days used";
    } else {
      empty += "no day used";
    }
    if (left > 0) {
      empty += ", ";
      AppendInt(empty, left);
      empty += left == 1 ? " day left out (" : " days left out (";
      empty += c.left_out_reason;
      empty += ')';
    }
  }
  if (!empty.empty()) {
    out += "<p class=\"note\">";
    // The whole note is escaped once here, so the reason is added above as it stands; escaping it
    // there as well would show the entities as text.
    out += EscapeHtml(empty);
    out += ".</p>";
  }
}

}  // namespace

void HtmlReport::Begin(const StationFacts& station) { station_ = station; }

// Sets memory aside and adds no day; AddDay appends whether or not this was called.
void HtmlReport::ReserveDays(std::size_t days) { days_.reserve(days); }

void HtmlReport::AddDay(const DayOutputs& v) {
  days_.push_back(Day{v.day.YEAR, v.day.M, v.day.DAY, v.et});
}

// All-years and single-year text go to separate strings, so the order in which the two kinds
// arrive does not mix them. Years follow one another in order of arrival, each inside a details
// element that is opened before the table and closed after the note.
void HtmlReport::AddComparison(const ComparisonSummary& c) {
  std::string& out = c.all_years ? all_text_ : years_text_;
  std::int32_t days = 0;
  for (std::int32_t IM = 1; IM <= 12; ++IM) days += c.used(IM);
  if (c.all_years) {
    for (std::int32_t IM = 1; IM <= 12; ++IM) {
      left_out_[static_cast<std::size_t>(IM - 1)] = c.left_out(IM);
    }
    // The counts and the reason are copied into members, so they remain after the summary passed
    // in is gone.
    left_out_reason_ = std::string(c.left_out_reason);
    skips_undefined_ = c.skips_undefined;
    RatioFigures(out, c);
  } else {
    out += "<details class=\"comparison-block\"><summary>";
    AppendInt(out, c.year);
    out += " (";
    AppendInt(out, days);
    out += days == 1 ? " day)" : " days)";
    out += "</summary>";
  }
  FitTable(out, c);
  EmptyMonthsNote(out, c);
  if (!c.all_years) out += "</details>";
}

}  // namespace etcross
