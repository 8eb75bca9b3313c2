#include "outputs/html_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <span>

#include "outputs/data_checks.h"
#include "platform/civil_date.h"
#include "platform/shortest_float.h"
#include "platform/utf8.h"

namespace etcross {
namespace {

// The lines' colours and dashes: the methods', from their rows. The pairs'
// charts draw the k-th pair in the k-th method's.
constexpr auto MethodStyles(std::string_view MethodInfo::*style) {
  std::array<std::string_view, kMethodCount> styles{};
  for (std::size_t k = 0; k < kMethodCount; ++k) {
    styles[k] = kMethods[k].*style;
  }
  return styles;
}
constexpr auto kColours = MethodStyles(&MethodInfo::colour);
constexpr auto kDashes = MethodStyles(&MethodInfo::dash);
static_assert(kMethodPairs.size() <= kColours.size());

constexpr std::array<std::string_view, 12> kMonths = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr std::array<std::string_view, 12> kMonthLetters = {
    "J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};

constexpr std::string_view kStyle =
    "body{font-family:system-ui,-apple-system,'Segoe UI',Helvetica,Arial,"
    "sans-serif;margin:1.5em;color:#222;max-width:1700px}"
    "h1{font-size:1.4em;margin-bottom:.2em}h2{font-size:1.15em;"
    "margin:1.4em 0 .4em;border-bottom:1px solid #ccc}"
    "h3{font-size:1em;margin:1.2em 0 .3em}"
    "p.note{color:#555;margin:.2em 0 .8em;font-size:.9em;max-width:60em}"
    ".figures{display:flex;flex-wrap:wrap;gap:.6em 1.2em;"
    "align-items:flex-start}"
    "table.facts{font-size:.9em}table.facts th{text-align:left}"
    "table.facts td{text-align:left}"
    "details{margin:.3em 0}summary{cursor:pointer;font-weight:600}"
    "ol.findings{font-size:.85em}"
    ".comparison{display:flex;flex-wrap:wrap;gap:1.2em;align-items:flex-start;"
    "break-inside:avoid;page-break-inside:avoid}"
    "table{border-collapse:collapse;font-size:.8em;"
    "font-variant-numeric:tabular-nums}"
    "th,td{padding:1px 4px;text-align:right;border-bottom:1px solid #eee}"
    "th{background:#f4f4f4}td.pair,th.pair{text-align:left;white-space:nowrap}"
    "tr.group th{text-align:left;background:#e8e8e8}"
    "svg{background:#fff}svg text{font-size:12px;fill:#333}"
    "svg text.title{font-size:13px;font-weight:600}"
    "@media print{body{margin:0}h2{break-after:avoid}}";

void AppendNumber(std::string& out, double v) {
  char buf[32];
  out.append(buf, WriteShortestFloat(buf, static_cast<float>(v)));
}

void AppendInt(std::string& out, std::int64_t v) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

// A tidy step for about `ticks` intervals over span.
double NiceStep(double span, int ticks) {
  const double raw = span / ticks;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (m * p >= raw) return m * p;
  }
  return 10 * p;
}

// The plot area of a chart and its two scales.
struct Frame {
  double left, top, width, height;
  double x0, x1, y0, y1;
  double X(double x) const { return left + (x - x0) / (x1 - x0) * width; }
  double Y(double y) const { return top + (y1 - y) / (y1 - y0) * height; }
};

void OpenSvg(std::string& out, int width, int height, std::string_view label) {
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  AppendInt(out, width);
  out += "\" height=\"";
  AppendInt(out, height);
  out += "\" viewBox=\"0 0 ";
  AppendInt(out, width);
  out += ' ';
  AppendInt(out, height);
  out += "\" role=\"img\" aria-label=\"";
  out += EscapeHtml(label);
  out += "\">";
}

void Line(std::string& out, double x1, double y1, double x2, double y2,
          std::string_view style) {
  out += "<line x1=\"";
  AppendPixel(out, x1);
  out += "\" y1=\"";
  AppendPixel(out, y1);
  out += "\" x2=\"";
  AppendPixel(out, x2);
  out += "\" y2=\"";
  AppendPixel(out, y2);
  out += "\" ";
  out += style;
  out += "/>";
}

void Label(std::string& out, double x, double y, std::string_view anchor,
           std::string_view text) {
  out += "<text x=\"";
  AppendPixel(out, x);
  out += "\" y=\"";
  AppendPixel(out, y);
  out += "\" text-anchor=\"";
  out += anchor;
  out += "\">";
  out += EscapeHtml(text);
  out += "</text>";
}

// The y axis with its grid, and the frame's border.
void YAxis(std::string& out, const Frame& f, double step,
           std::string_view title) {
  for (double v = std::ceil(f.y0 / step - 1e-9) * step; v <= f.y1 + 1e-9;
       v += step) {
    const double y = f.Y(v);
    Line(out, f.left, y, f.left + f.width, y, "stroke=\"#e4e4e4\"");
    std::string text;
    const double tick = std::round(v / step) * step;
    AppendNumber(text, tick == 0 ? 0.0 : tick);
    Label(out, f.left - 5, y + 4, "end", text);
  }
  out += "<rect x=\"";
  AppendPixel(out, f.left);
  out += "\" y=\"";
  AppendPixel(out, f.top);
  out += "\" width=\"";
  AppendPixel(out, f.width);
  out += "\" height=\"";
  AppendPixel(out, f.height);
  out += "\" fill=\"none\" stroke=\"#999\"/>";
  out += "<text transform=\"translate(14 ";
  AppendPixel(out, f.top + f.height / 2);
  out += ") rotate(-90)\" text-anchor=\"middle\">";
  out += EscapeHtml(title);
  out += "</text>";
}

// The attributes that put method k's mark at every point of a line
// (closing the attribute before them and leaving the last open).
void MarkerAttributes(std::string& out, std::size_t k) {
  for (std::string_view where : {"start", "mid", "end"}) {
    out += "\" marker-";
    out += where;
    out += "=\"url(#mk";
    AppendInt(out, static_cast<std::int64_t>(k));
    out += ")";
  }
}

// A series as polylines, broken where a value is missing; with marks, the
// method's mark at each point.
template <typename Value>
void Series(std::string& out, const Frame& f, std::size_t n, Value value,
            std::size_t k, double width, bool marks = false) {
  bool open = false;
  for (std::size_t i = 0; i < n; ++i) {
    double x = 0, y = 0;
    const bool have = value(i, &x, &y);
    if (have && !open) {
      out += "<polyline fill=\"none\" stroke=\"";
      out += kColours[k];
      out += "\" stroke-width=\"";
      AppendPixel(out, width);
      if (!kDashes[k].empty()) {
        out += "\" stroke-dasharray=\"";
        out += kDashes[k];
      }
      if (marks) MarkerAttributes(out, k);
      out += "\" points=\"";
      open = true;
    } else if (!have && open) {
      out += "\"/>";
      open = false;
    }
    if (have) {
      AppendPixel(out, f.X(x));
      out += ',';
      AppendPixel(out, f.Y(y));
      out += ' ';
    }
  }
  if (open) out += "\"/>";
}

}  // namespace

void AppendPixel(std::string& out, double v) {
  const double x = v * 10;
  std::int64_t tenths = 0;
  if (std::fabs(x) < 0x1p52) {
    // Rounded as llround rounds (halves away from zero), without its call:
    // x less its truncation is exact.
    tenths = static_cast<std::int64_t>(x);
    const double rest = x - static_cast<double>(tenths);
    if (rest >= 0.5) {
      ++tenths;
    } else if (rest <= -0.5) {
      --tenths;
    }
  } else {
    tenths = std::llround(x);
  }
  // The digits from the last, then the sign, in one append.
  char text[24];
  char* const end = text + sizeof text;
  char* p = end;
  std::uint64_t u = tenths < 0 ? 0 - static_cast<std::uint64_t>(tenths)
                               : static_cast<std::uint64_t>(tenths);
  if (u % 10 != 0) {
    *--p = static_cast<char>('0' + u % 10);
    *--p = '.';
  }
  u /= 10;
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (tenths < 0) *--p = '-';
  out.append(std::string_view(p, static_cast<std::size_t>(end - p)));
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7f) {
      // A control character has no place in an XML page.
      out += "&#xFFFD;";
      continue;
    }
    if (b >= 0x80) {
      // A valid UTF-8 sequence stays; any other byte (a title in another
      // encoding) becomes the replacement character.
      if (const std::size_t length = Utf8SequenceAt(text, i); length > 0) {
        out.append(text.substr(i, length));
        i += length - 1;
      } else {
        out += "&#xFFFD;";
      }
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void AppendSignificant(std::string& out, double v) {
  if (!std::isfinite(v)) return;
  if (v == 0) {
    out += '0';
    return;
  }
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(v))));
  int decimals = std::clamp(3 - magnitude, 0, 12);
  // 0.99996 rounds to 1.0000: one decimal fewer keeps four digits.
  if (decimals > 0 && std::fabs(v) + 0.5 * std::pow(10.0, -decimals) >=
                          std::pow(10.0, magnitude + 1)) {
    --decimals;
  }
  char buf[48];
  const auto res = std::to_chars(buf, buf + sizeof buf, v,
                                 std::chars_format::fixed, decimals);
  std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  if (text == "-0" || text.find_first_not_of("-0.") == std::string_view::npos) {
    text.remove_prefix(text.front() == '-' ? 1 : 0);
  }
  out += text;
}

namespace {

std::string Significant(double v) {
  std::string text;
  AppendSignificant(text, v);
  return text;
}

// Marks that tell the methods apart where lines lie on each other, beside
// colour and dash: five shapes in turn.
void Marker(std::string& out, std::size_t k, double x, double y) {
  switch (k % 5) {
    case 0:
      out += "<circle r=\"3\" cx=\"";
      AppendPixel(out, x);
      out += "\" cy=\"";
      AppendPixel(out, y);
      break;
    case 1:
      out += "<rect width=\"6\" height=\"6\" x=\"";
      AppendPixel(out, x - 3);
      out += "\" y=\"";
      AppendPixel(out, y - 3);
      break;
    default: {
      // A triangle up, a diamond or a triangle down around (x, y).
      static constexpr std::array<std::string_view, 3> kShapes = {
          "l3.5 6h-7z", "l4 4l-4 4l-4 -4z", "m0 7l3.5 -6h-7z"};
      out += "<path d=\"M";
      AppendPixel(out, x);
      out += ' ';
      AppendPixel(out, y - 4);
      out += kShapes[k % 5 - 2];
      break;
    }
  }
  out += "\" fill=\"";
  out += kColours[k];
  out += "\"/>";
}

// The marks of the methods, once for the page: an SVG of no size
// holding a marker per method that every line refers to.
void MarkerDefinitions(std::string& out) {
  out +=
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0\" "
      "height=\"0\" style=\"position:absolute\" aria-hidden=\"true\">"
      "<defs>";
  for (std::size_t k = 0; k < kMethods.size(); ++k) {
    out += "<marker id=\"mk";
    AppendInt(out, static_cast<std::int64_t>(k));
    out +=
        "\" viewBox=\"-5 -5 10 10\" markerWidth=\"10\" "
        "markerHeight=\"10\" markerUnits=\"userSpaceOnUse\">";
    Marker(out, k, 0, 0);
    out += "</marker>";
  }
  out += "</defs></svg>";
}

// The x axis's ticks, grid and labels at every step of the frame's scale.
void XAxis(std::string& out, const Frame& f, double step,
           std::string_view title) {
  for (double v = std::ceil(f.x0 / step - 1e-9) * step; v <= f.x1 + 1e-9;
       v += step) {
    const double x = f.X(v);
    Line(out, x, f.top, x, f.top + f.height, "stroke=\"#e4e4e4\"");
    std::string text;
    const double tick = std::round(v / step) * step;
    AppendNumber(text, tick == 0 ? 0.0 : tick);
    Label(out, x, f.top + f.height + 15, "middle", text);
  }
  Label(out, f.left + f.width / 2, f.top + f.height + 32, "middle", title);
}

// The months along the x axis of a frame from 0.5 to 12.5.
void MonthAxis(std::string& out, const Frame& f, bool letters) {
  for (std::size_t m = 0; m < 12; ++m) {
    Label(out, f.X(static_cast<double>(m) + 1), f.top + f.height + 15, "middle",
          letters ? kMonthLetters[m] : kMonths[m]);
  }
  Label(out, f.left + f.width / 2, f.top + f.height + 32, "middle", "month");
}

void Title(std::string& out, double x, double y, std::string_view text) {
  out += "<text class=\"title\" x=\"";
  AppendPixel(out, x);
  out += "\" y=\"";
  AppendPixel(out, y);
  out += "\">";
  out += EscapeHtml(text);
  out += "</text>";
}

// A legend of the seven methods, a row each: line sample, mark and name.
void MethodLegend(std::string& out, double left, double top) {
  for (std::size_t k = 0; k < kMethods.size(); ++k) {
    const double y = top + 18 * static_cast<double>(k) - 4;
    Series(
        out, Frame{0, 0, 1, 1, 0, 1, 1, 0}, 3,
        [&](std::size_t i, double* px, double* py) {
          *px = left + 13 * static_cast<double>(i);
          *py = y;
          return true;
        },
        k, 2, true);
    Label(out, left + 32, y + 4, "start", kMethods[k].name);
  }
}

// One line per method through the points value(k, i) (NaN: none) at
// x = xs(i), with its marks.
template <typename X, typename Value>
void MethodLines(std::string& out, const Frame& f, std::size_t n, X xs,
                 Value value) {
  for (std::size_t k = 0; k < kMethods.size(); ++k) {
    Series(
        out, f, n,
        [&](std::size_t i, double* x, double* y) {
          *x = xs(i);
          *y = value(k, i);
          return std::isfinite(*y);
        },
        k, 1.6, n <= 60);  // marks only where they can be told apart
  }
}

// The range of the finite values given, widened to include lo and hi.
template <typename Each>
std::pair<double, double> Range(double lo, double hi, Each each) {
  each([&](double v) {
    if (std::isfinite(v)) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  });
  return {lo, hi};
}

// The through-origin fit of y on x over the days where both are defined.
struct PooledFit {
  double b = std::nan("");
  double r2 = std::nan("");
  std::int64_t n = 0;
};

}  // namespace

void HtmlReport::Begin(const StationFacts& station) { station_ = station; }

void HtmlReport::ReserveDays(std::size_t days) { days_.reserve(days); }

void HtmlReport::AddDay(const DayOutputs& v) {
  days_.push_back(Day{v.day.YEAR, v.day.M, v.day.DAY, v.et});
}

void HtmlReport::AddComparison(const ComparisonView& c) {
  std::string& out = c.all_years ? all_text_ : years_text_;
  std::int32_t days = 0;
  for (std::int32_t IM = 1; IM <= 12; ++IM) days += c.store.IDY(IM);
  if (c.all_years) {
    left_out_ = c.left_out;
    left_out_reason_ = std::string(c.left_out_reason);
    skips_undefined_ = c.skips_undefined;
    // The monthly ratios, a panel per pair on one scale.
    auto [lo, hi] = Range(0.8, 1.2, [&](auto add) {
      for (std::int32_t IM = 1; IM <= 12; ++IM) {
        if (c.store.IDY(IM) < 2) continue;
        for (std::int32_t k = 1; k <= kPairs; ++k) add(c.stats.BB(IM, k));
      }
    });
    const double step = NiceStep(hi - lo, 5);
    out +=
        "<h3>Monthly ratio b of each pair</h3><p class=\"note\">b of "
        "y = b \u00d7 x fitted through the origin to the days of each "
        "calendar month, every year pooled; the dashed line is b = 1. "
        "A month of fewer than two days has no fit.</p>"
        "<div class=\"figures\">";
    for (std::size_t k = 0; k < kMethodPairs.size(); ++k) {
      const MethodPair& p = kMethodPairs[k];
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
            return c.store.IDY(IM) >= 2 && std::isfinite(*y);
          },
          k, 2, true);
      out += "</svg>";
    }
    out += "</div>";
  } else {
    out += "<details class=\"comparison-block\"><summary>";
    AppendInt(out, c.year);
    out += " (";
    AppendInt(out, days);
    out += days == 1 ? " day)" : " days)";
    out += "</summary>";
  }

  // The table of the monthly fits.
  out += "<table><thead><tr><th class=\"pair\">y vs x: y = b \u00d7 x</th>";
  for (const std::string_view m : kMonths) {
    out += "<th>";
    out += m;
    out += "</th>";
  }
  out += "</tr></thead><tbody><tr><th class=\"pair\">n (days)</th>";
  for (std::int32_t IM = 1; IM <= 12; ++IM) {
    out += "<td>";
    AppendInt(out, c.store.IDY(IM));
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
    for (std::size_t k = 0; k < kMethodPairs.size(); ++k) {
      out += "<tr><td class=\"pair p";
      AppendInt(out, static_cast<std::int64_t>(k));
      out += "\">";
      out += PairName(kMethodPairs[k]);
      out += "</td>";
      for (std::int32_t IM = 1; IM <= 12; ++IM) {
        out += "<td>";
        if (c.store.IDY(IM) >= 2) {
          AppendSignificant(
              out, (c.stats.*s.table)(IM, static_cast<std::int32_t>(k) + 1));
        }
        out += "</td>";
      }
      out += "</tr>";
    }
  }
  out += "</tbody></table>";
  // Why a month has no fit.
  std::string empty;
  for (std::int32_t IM = 1; IM <= 12; ++IM) {
    const std::int32_t n = c.store.IDY(IM);
    const std::int32_t left = c.left_out[static_cast<std::size_t>(IM - 1)];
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
  if (!c.all_years) out += "</details>";
}

void HtmlReport::DrawDays() {
  drawn_ = true;
  scatter_text_.clear();
  days_text_.clear();
  period_text_.clear();
  if (days_.empty()) return;

  // The period (the earliest and the latest date of the records) and the
  // days.
  {
    std::string& out = period_text_;
    std::int64_t first = 0, last = 0;
    bool any = false;
    for (const Day& d : days_) {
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
    AppendInt(out, static_cast<std::int64_t>(days_.size()));
    if (any) {
      out += " of ";
      AppendInt(out, last - first + 1);
      out += " days in the period";
    }
    out += "</td></tr>";
  }

  // Each pair's daily values, y against x, with the 1:1 line and the fit
  // through the origin. Every mark is a cell of 2 x 2 pixels that holds at
  // least one day: a long record's thousands of days stay a few kilobytes.
  {
    std::string& out = scatter_text_;
    out +=
        "<h3>Daily values of each pair</h3><p class=\"note\">Each mark "
        "is a cell of the plot holding one day or more of the record; the "
        "dashed grey line is y = x, the coloured line the fit y = b "
        "\u00d7 x through the origin over every day (b = \u03a3xy / "
        "\u03a3x\u00b2; r\u00b2 = 1 \u2212 SSE/SST, SST about the mean "
        "of y; n days with both values defined). Read x from y as x = y "
        "/ b.</p><div class=\"figures\">";
    constexpr int kCells = 120;  // a side of the plot, in cells of 2 px
    std::vector<bool> cells(kCells * kCells);
    for (std::size_t k = 0; k < kMethodPairs.size(); ++k) {
      const MethodPair& p = kMethodPairs[k];
      auto [vlo, vhi] = Range(0, 1, [&](auto add) {
        for (const Day& d : days_) {
          if (std::isfinite(d.et[p.X]) && std::isfinite(d.et[p.Y])) {
            add(d.et[p.X]);
            add(d.et[p.Y]);
          }
        }
      });
      // Whole numbers, exact in any reader of the page.
      const double lo = std::floor(vlo);
      const double hi = std::ceil(vhi);
      const double scale = kCells / (hi - lo);
      PooledFit fit;
      double sxy = 0, sxx = 0, sy = 0;
      std::fill(cells.begin(), cells.end(), false);
      for (const Day& d : days_) {
        const double x = d.et[p.X];
        const double y = d.et[p.Y];
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        ++fit.n;
        sxy += x * y;
        sxx += x * x;
        sy += y;
        const int i = std::clamp(static_cast<int>(std::floor((x - lo) * scale)),
                                 0, kCells - 1);
        const int j = std::clamp(static_cast<int>(std::floor((hi - y) * scale)),
                                 0, kCells - 1);
        cells[static_cast<std::size_t>(i * kCells + j)] = true;
      }
      if (fit.n >= 2 && sxx > 0) {
        fit.b = sxy / sxx;
        const double mean = sy / static_cast<double>(fit.n);
        double sse = 0, sst = 0;
        for (const Day& d : days_) {
          const double x = d.et[p.X];
          const double y = d.et[p.Y];
          if (!std::isfinite(x) || !std::isfinite(y)) continue;
          sse += (y - fit.b * x) * (y - fit.b * x);
          sst += (y - mean) * (y - mean);
        }
        if (sst > 0) fit.r2 = 1 - sse / sst;
      }
      const std::string y_name(kMethods[p.Y].name);
      const std::string x_name(kMethods[p.X].name);
      Frame f{56, 26, 2 * kCells, 2 * kCells, lo, hi, lo, hi};
      OpenSvg(out, 310, 318, "Daily values, " + PairName(p));
      Title(out, f.left, 16, PairName(p));
      const double step = NiceStep(hi - lo, 5);
      YAxis(out, f, step, y_name + ", mm/day");
      XAxis(out, f, step, x_name + ", mm/day");
      // A run of marked cells down a column is one vertical stroke of a
      // cell's width: x = i + 0.5 cells is drawn at i, hence the half cell
      // (1 px) in the translation.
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
      out += "\"/></g>";
      Line(out, f.X(std::max(lo, 0.0)), f.Y(std::max(lo, 0.0)), f.X(hi),
           f.Y(hi), "stroke=\"#777\" stroke-dasharray=\"5 3\"");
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
    out += "</div>";
  }

  // Sums by year and month.
  struct Sum {
    std::int32_t days = 0;
    std::array<double, kMethodCount> mm{};
    std::array<std::int32_t, kMethodCount> defined{};
  };
  std::map<std::int32_t, std::array<Sum, 13>> by_year;
  std::array<Sum, 12> by_month;
  std::vector<std::pair<std::int32_t, std::int32_t>> months;  // in order
  for (const Day& d : days_) {
    if (d.month < 1 || d.month > 12) continue;
    auto& year = by_year[d.year];
    const auto m = static_cast<std::size_t>(d.month - 1);
    if (year[m].days == 0) months.emplace_back(d.year, d.month);
    for (Sum* s : {&year[m], &year[12], &by_month[m]}) {
      ++s->days;
      for (std::size_t k = 0; k < kMethods.size(); ++k) {
        if (!std::isfinite(d.et[k])) continue;
        s->mm[k] += d.et[k];
        ++s->defined[k];
      }
    }
  }
  std::string& out = days_text_;

  // The monthly climatology: the mean day of each calendar month times the
  // month's mean length.
  {
    static constexpr std::array<double, 12> kMonthDays = {
        31, 28.25, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    auto climate = [&](std::size_t k, std::size_t m) {
      const Sum& s = by_month[m];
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
  if (by_year.size() > 1) {
    std::vector<std::int32_t> years;
    for (const auto& [year, sums] : by_year) {
      if (sums[12].days == (IsLeapYear(year) ? 366 : 365)) {
        years.push_back(year);
      }
    }
    out += "<h3>Annual totals</h3>";
    if (years.empty()) {
      out +=
          "<p class=\"note\">No year of the record has a record for "
          "every day.</p>";
    } else {
      auto total = [&](std::size_t k, std::size_t i) {
        const Sum& s = by_year[years[i]][12];
        return s.defined[k] == s.days ? s.mm[k] : std::nan("");
      };
      auto [lo, hi] =
          Range(std::numeric_limits<double>::infinity(), 0, [&](auto add) {
            for (std::size_t k = 0; k < kMethodCount; ++k) {
              for (std::size_t i = 0; i < years.size(); ++i) {
                add(total(k, i));
              }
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
      AppendInt(out, static_cast<std::int64_t>(by_year.size()));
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
  }

  // The daily series: every day of a record of about a year, else the
  // monthly means, which a long record's days would hide in a band.
  {
    const bool daily = days_.size() <= 400;
    const std::size_t n = daily ? days_.size() : months.size();
    auto value = [&](std::size_t k, std::size_t i) -> double {
      if (daily) return days_[i].et[k];
      const Sum& s = by_year[months[i].first]
                            [static_cast<std::size_t>(months[i].second - 1)];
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
    const std::size_t years = by_year.size();
    const std::size_t every = daily ? 1 : years / 16 + 1;
    std::size_t seen = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::int32_t year = daily ? days_[i].year : months[i].first;
      const std::int32_t month = daily ? days_[i].month : months[i].second;
      // A short record's ticks start its months, a long one's its years.
      const bool starts = i == 0 || (daily ? month != days_[i - 1].month
                                           : year != months[i - 1].first);
      if (!starts || (!daily && seen++ % every != 0)) continue;
      const double x = f.X(static_cast<double>(i));
      Line(out, x, f.top + f.height, x, f.top + f.height + 4,
           "stroke=\"#999\"");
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
}

void HtmlReport::Finish(OutputFile& file, const DataChecks* checks) {
  if (!drawn_) DrawDays();
  std::string page;
  page.reserve(64 * 1024 + scatter_text_.size() + days_text_.size() +
               all_text_.size() + years_text_.size());
  const std::string title = EscapeHtml(station_.title);
  page +=
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
      "<meta name=\"viewport\" content=\"width=device-width, "
      "initial-scale=1\"/><title>";
  page += title;
  page += " \u2013 reference ET comparison</title><style>";
  page += kStyle;
  // The pairs' colours before their names in the tables.
  for (std::size_t k = 0; k < kMethodPairs.size(); ++k) {
    page += ".p";
    AppendInt(page, static_cast<std::int64_t>(k));
    page += "::before{content:\"\\25A0  \";color:";
    page += kColours[k];
    page += '}';
  }
  page += "</style></head><body>";
  MarkerDefinitions(page);
  page += "<h1>";
  page += title;
  if (station_.year != 0 || !station_.title.empty()) {
    page += "\u2003";
    AppendInt(page, station_.year);
  }
  page +=
      "</h1><p class=\"note\">Reference evapotranspiration (ET) by seven "
      "methods, mm/day, and their month-by-month comparison by regression "
      "through the origin. A pair is named y vs x: its fit is y = b \u00d7 "
      "x, so that b above 1 means y is higher, and x = y / b.</p>";

  // The site and the data.
  page +=
      "<section id=\"site\"><h2>Site and data</h2><table class=\"facts\">"
      "<tbody><tr><th>Station</th><td>";
  page += EscapeHtml(station_.key);
  page += " (input file), title \u201c";
  page += title;
  page += "\u201d</td></tr>";
  struct Fact {
    std::string_view name;
    Real32 StationFacts::*value;
    std::string_view unit;
  };
  static constexpr std::array<Fact, 5> kFacts = {{
      {"Latitude", &StationFacts::LAT, "\u00b0 (north positive)"},
      {"Longitude", &StationFacts::LONG, "\u00b0 (as given; not used)"},
      {"Elevation", &StationFacts::ELEV, " m"},
      {"Humidity measured at", &StationFacts::ZH, " m"},
      {"Wind measured at", &StationFacts::ZM, " m"},
  }};
  for (const Fact& fact : kFacts) {
    if (!station_.read) break;  // the run stopped in the header
    page += "<tr><th>";
    page += fact.name;
    page += "</th><td>";
    AppendNumber(page, station_.*fact.value);
    page += fact.unit;
    page += "</td></tr>";
  }
  page += period_text_;
  std::int64_t left = 0;
  for (const std::int32_t n : left_out_) left += n;
  page += "<tr><th>Days left out</th><td>";
  AppendInt(page, left);
  if (left > 0) {
    page += " (";
    page += EscapeHtml(left_out_reason_);
    page += ')';
  } else if (!skips_undefined_) {
    page += " (a day with an undefined value enters the fits as such)";
  }
  page += "</td></tr></tbody></table>";
  if (checks != nullptr) {
    page += "<h3>Checks of the data</h3><p class=\"note\">";
    const std::int64_t n = checks->findings();
    if (n == 0) {
      page += "The checks found nothing.";
    } else {
      AppendInt(page, n);
      page += n == 1 ? " finding" : " findings";
      page += " (header: ";
      AppendInt(page, checks->header_findings());
      page += ", records: ";
      AppendInt(page, checks->records_with_findings());
      page +=
          "); they change no value. etcross --check lists them all in "
          "checks.csv.";
    }
    page += "</p>";
    if (n > 0) {
      page +=
          "<table><thead><tr><th class=\"pair\">check</th>"
          "<th class=\"pair\">finds</th><th>findings</th></tr></thead>"
          "<tbody>";
      for (std::size_t k = 0; k < kChecks.size(); ++k) {
        const std::int64_t count = checks->by_check()[k];
        if (count == 0) continue;
        page += "<tr><td class=\"pair\">";
        page += kChecks[k].name;
        page += "</td><td class=\"pair\">";
        page += EscapeHtml(kChecks[k].finds);
        page += "</td><td>";
        AppendInt(page, count);
        page += "</td></tr>";
      }
      page += "</tbody></table><ol class=\"findings\">";
      for (const Finding& f : checks->first()) {
        page += "<li>line ";
        AppendInt(page, f.line);
        if (!f.date.empty()) {
          page += ", ";
          page += EscapeHtml(f.date);
        }
        page += ": ";
        page += EscapeHtml(f.message);
        page += "</li>";
      }
      page += "</ol>";
      if (n > static_cast<std::int64_t>(checks->first().size())) {
        page += "<p class=\"note\">The first ";
        AppendInt(page, static_cast<std::int64_t>(checks->first().size()));
        page += " of them.</p>";
      }
    }
  }
  page += "</section>";

  if (!days_.empty() || !all_text_.empty()) {
    page += "<section class=\"comparison-block\" id=\"all\"><h2>All years";
    if (!days_.empty()) {
      page += " (";
      AppendInt(page, days_.front().year);
      if (days_.back().year != days_.front().year) {
        page += "\u2013";
        AppendInt(page, days_.back().year);
      }
      page += ')';
    }
    page += "</h2>";
    page += scatter_text_;
    page += all_text_;
    page += days_text_;
    page += "</section>";
  } else {
    page += "<p class=\"note\">The input holds no daily record.</p>";
  }
  if (!years_text_.empty()) {
    page +=
        "<section id=\"years\"><h2>Each year</h2><p class=\"note\">The "
        "monthly fits of each calendar year; open a year to see its "
        "table.</p>";
    page += years_text_;
    page += "</section>";
  }
  page += "</body></html>";
  file.WriteLine(page);
}

}  // namespace etcross
