// The comparisons on the page: the monthly ratios and the table of the
// monthly fits of each comparison.
#include "outputs/html_report.h"

#include <span>

#include "outputs/html_report_svg.h"

namespace etcross {
namespace {

using namespace html;

// The monthly ratios of the all-years comparison, a panel per pair on one
// scale.
void RatioFigures(std::string& out, const ComparisonSummary& c) {
  auto [lo, hi] = Range(0.8, 1.2, [&](auto add) {
    for (std::int32_t IM = 1; IM <= 12; ++IM) {
      if (!c.fitted(IM)) continue;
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

// The table of the monthly fits.
void FitTable(std::string& out, const ComparisonSummary& c) {
  out += "<table><thead><tr><th class=\"pair\">y vs x: y = b \u00d7 x</th>";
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
  struct Statistic {
    std::string_view title;
    const Table2<Real32, 12, kPairColumns> PairStatistics::*table;
  };
  static constexpr std::array<Statistic, 3> kStatistics = {{
      {"Monthly ratio b (x = y / b)", &PairStatistics::BB},
      {"Regression coefficient, sqrt(|1 \u2212 SSE/SST|)", &PairStatistics::RR},
      {"Standard error of estimate, mm/day", &PairStatistics::SSEE},
  }};
  // A year's table gives b alone: its coefficients and errors are in the
  // report and comparison.csv.
  for (const Statistic& s :
       std::span(kStatistics).first(c.all_years ? kStatistics.size() : 1)) {
    out += "<tr class=\"group\"><th colspan=\"13\">";
    out += s.title;
    out += "</th></tr>";
    for (std::size_t k = 0; k < kPairTable.size(); ++k) {
      if (!c.Compares(k)) continue;
      out += "<tr><td class=\"pair p";
      AppendInt(out, static_cast<std::int64_t>(k));
      out += "\">";
      out += PairName(kPairTable[k]);
      out += "</td>";
      for (std::int32_t IM = 1; IM <= 12; ++IM) {
        out += "<td>";
        if (c.fitted(IM)) {
          AppendSignificant(
              out, (c.stats.*s.table)(IM, static_cast<std::int32_t>(k) + 1));
        }
        out += "</td>";
      }
      out += "</tr>";
    }
  }
  out += "</tbody></table>";
}

// Why a month has no fit.
void EmptyMonthsNote(std::string& out, const ComparisonSummary& c) {
  std::string empty;
  for (std::int32_t IM = 1; IM <= 12; ++IM) {
    const std::int32_t n = c.used(IM);
    const std::int32_t left = c.left_out(IM);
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
    out += EscapeHtml(empty);
    out += ".</p>";
  }
}

}  // namespace

void HtmlReport::Begin(const StationFacts& station) { station_ = station; }

void HtmlReport::ReserveDays(std::size_t days) { days_.reserve(days); }

void HtmlReport::AddDay(const DayOutputs& v) {
  days_.push_back(Day{v.day.YEAR, v.day.M, v.day.DAY, v.et});
}

void HtmlReport::AddComparison(const ComparisonSummary& c) {
  std::string& out = c.all_years ? all_text_ : years_text_;
  std::int32_t days = 0;
  for (std::int32_t IM = 1; IM <= 12; ++IM) days += c.used(IM);
  if (c.all_years) {
    for (std::int32_t IM = 1; IM <= 12; ++IM) {
      left_out_[static_cast<std::size_t>(IM - 1)] = c.left_out(IM);
    }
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
