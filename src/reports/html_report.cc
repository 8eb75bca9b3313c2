/*
 * Builds the HTML report as strings and hands each finished piece to an OutputFile. Begin writes
 * the head, each AddComparison call writes a section with a chart and a table, and Finish writes
 * the daily chart with the closing tags, so that is the order the calls must come in. Begin and
 * AddComparison share text_, which each clears on entry; DrawDays fills days_text_ from the days
 * AddDay stored. Both charts map values to pixels through a Frame. Index k picks the same colour
 * and dash for a line and its legend entry: pair k in the comparisons, method k in the daily
 * chart.
 */
#include "reports/html_report.h"

#include "common/shortest_float.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace etcross {
namespace {

// Okabe-Ito colours, told apart with the common colour-vision
// deficiencies; its yellow, too pale on white, is left out.
constexpr std::array<std::string_view, 7> kColours = {
    "#E69F00", "#56B4E9", "#009E73", "#0072B2",
    "#D55E00", "#CC79A7", "#000000"};
// Dash patterns as a second cue besides the colour.
constexpr std::array<std::string_view, 7> kDashes = {
    "", "6 3", "2 2", "", "6 3", "2 2", "8 3 2 3"};

constexpr std::array<std::string_view, 12> kMonths = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The selectors note, comparison, pair and group match class names written out in the markup of
// Begin, AddComparison and DrawDays, so a rename has to be made in both places.
constexpr std::string_view kStyle =
    "body{font-family:system-ui,-apple-system,'Segoe UI',Helvetica,Arial,"
    "sans-serif;margin:1.5em;color:#222;max-width:1700px}"
    "h1{font-size:1.4em;margin-bottom:.2em}h2{font-size:1.15em;"
    "margin:1.4em 0 .4em;border-bottom:1px solid #ccc}"
    "p.note{color:#555;margin:.2em 0 .8em;font-size:.9em}"
    ".comparison{display:flex;flex-wrap:wrap;gap:1.2em;align-items:flex-start;"
    "break-inside:avoid;page-break-inside:avoid}"
    "table{border-collapse:collapse;font-size:.72em;"
    "font-variant-numeric:tabular-nums}"
    "th,td{padding:1px 4px;text-align:right;border-bottom:1px solid #eee}"
    "th{background:#f4f4f4}td.pair,th.pair{text-align:left;white-space:nowrap}"
    "tr.group th{text-align:left;background:#e8e8e8}"
    "svg{background:#fff}svg text{font-size:11px;fill:#333}"
    "@media print{body{margin:0}h2{break-after:avoid}}";

// Narrowing to float drops the noise of double arithmetic: a tick computed as 0.30000000000000004
// becomes the same float as 0.3.
void AppendNumber(std::string& out, double v) {
  char buf[32];
  out.append(buf, WriteShortestFloat(buf, static_cast<float>(v)));
}

// The longest int64 takes 20 characters with its sign, so the conversion cannot run out of room
// and its error code needs no check.
void AppendInt(std::string& out, std::int64_t v) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

// A tidy step for about `ticks` intervals over span.
double NiceStep(double span, int ticks) {
  // Needs span > 0, since the logarithm of zero has no finite value; the callers pass at least
  // about 0.4 and 1. For span 0.63 and 6 ticks, raw is 0.105 and p is 0.1; 1 x 0.1 is too small,
  // so the step is 0.2.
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
  // Both scales divide by their range, so x0 and x1, and y0 and y1, must differ.
  double X(double x) const { return left + (x - x0) / (x1 - x0) * width; }
  // SVG's y grows downwards, so the scale is turned over: y1 falls on the top edge and y0 on the
  // bottom one.
  double Y(double y) const { return top + (y1 - y) / (y1 - y0) * height; }
};

// Leaves the svg element open; the caller appends the closing tag after its last shape. The
// viewBox equals the size, so one chart unit is one CSS pixel.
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

// The style is a run of complete attributes, quotes included, and goes in unescaped; callers build
// it from constants.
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

// Here y is the text's baseline, not its top, which is why callers add a few pixels to centre a
// label on a line. The text is escaped here, so callers pass it plain.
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
  // The 1e-9 allowances keep the first and last grid lines when rounding puts a bound just off a
  // multiple of the step, as when y0 / step comes out a hair above 8.
  for (double v = std::ceil(f.y0 / step - 1e-9) * step; v <= f.y1 + 1e-9;
       v += step) {
    const double y = f.Y(v);
    Line(out, f.left, y, f.left + f.width, y, "stroke=\"#e4e4e4\"");
    std::string text;
    // Rounding to a whole multiple of the step removes the error that repeated addition leaves in
    // v. The test for zero also turns a negative zero into a plain one, so no "-0" is printed.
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

// A series as polylines, broken where a value is missing.
template <typename Value>
void Series(std::string& out, const Frame& f, std::size_t n, Value value,
            std::size_t k, double width) {
  // True while a polyline's points attribute is still open. The callback value(i, &x, &y) fills in
  // the point and returns whether it exists; a false return ends the current line, and the next
  // point found starts a new one.
  bool open = false;
  for (std::size_t i = 0; i < n; ++i) {
    double x = 0, y = 0;
    const bool have = value(i, &x, &y);
    if (have && !open) {
      out += "<polyline fill=\"none\" stroke=\"";
      out += kColours[k];
      out += "\" stroke-width=\"";
      AppendPixel(out, width);
      // Each piece begins with the quote that closes the attribute before it, so the dash piece
      // can be left out and the markup still balances.
      if (!kDashes[k].empty()) {
        out += "\" stroke-dasharray=\"";
        out += kDashes[k];
      }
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

// A legend of coloured line samples, in rows below a chart.
void Legend(std::string& out, double left, double top, double width,
            std::size_t columns, const std::array<std::string, 7>& names) {
  // Entries fill a row from left to right, then go 16 pixels down. With 2 columns over 470 pixels,
  // entry 5 lands in column 1 of row 2, which is 235 pixels right and 32 down.
  const double column = width / static_cast<double>(columns);
  for (std::size_t k = 0; k < names.size(); ++k) {
    const double x = left + column * static_cast<double>(k % columns);
    const double y = top + 16 * static_cast<double>(k / columns);
    std::string style = "stroke=\"";
    style += kColours[k];
    style += "\" stroke-width=\"2.5\"";
    if (!kDashes[k].empty()) {
      style += " stroke-dasharray=\"";
      style += kDashes[k];
      style += '"';
    }
    Line(out, x, y - 4, x + 22, y - 4, style);
    Label(out, x + 27, y, "start", names[k]);
  }
}

}  // namespace

void AppendPixel(std::string& out, double v) {
  const double x = v * 10;
  std::int64_t tenths = 0;
  // The bound keeps the cast to int64 within range. For example, 12.34 gives x = 123.4, tenths =
  // 123 and rest = 0.4, so it stays 123 and prints as "12.3".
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
  // Negating in unsigned arithmetic is defined for the most negative int64 too, where negating the
  // signed value would overflow.
  std::uint64_t u = tenths < 0 ? 0 - static_cast<std::uint64_t>(tenths)
                               : static_cast<std::uint64_t>(tenths);
  // The text is built backwards, so the fraction goes in first. A whole number such as 120 tenths
  // skips this and prints as "12".
  if (u % 10 != 0) {
    *--p = static_cast<char>('0' + u % 10);
    *--p = '.';
  }
  u /= 10;
  // The loop runs at least once, so 5 tenths gets its leading zero and prints as "0.5".
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  // The sign comes from the rounded value, so -0.04 prints as "0" and not "-0".
  if (tenths < 0) *--p = '-';
  out.append(std::string_view(p, static_cast<std::size_t>(end - p)));
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto b = static_cast<unsigned char>(c);
    // Tabs and line breaks fall under this test too and are replaced, so the result is always free
    // of line breaks.
    if (b < 0x20 || b == 0x7f) {
      // A control character has no place in an XML page.
      out += "&#xFFFD;";
      continue;
    }
    if (b >= 0x80) {
      // A valid UTF-8 sequence stays; any other byte (a title in another
      // encoding) becomes the replacement character.
      const std::size_t length = b >= 0xf0 && b < 0xf5 ? 4
                                 : b >= 0xe0          ? 3
                                 : b >= 0xc2 && b < 0xe0 ? 2
                                                      : 0;
      // The length test comes before the reads of the following bytes, so a sequence cut off by
      // the end of the text is replaced and nothing past the end is read.
      bool valid = length > 0 && i + length <= text.size();
      for (std::size_t k = 1; valid && k < length; ++k) {
        valid = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
      }
      if (valid) {
        out.append(text.substr(i, length));
        // The loop's own increment steps over the last byte of the sequence.
        i += length - 1;
      } else {
        // Only this one byte is replaced, and the scan goes on with the next. In a Latin-1 title,
        // 0xE9 followed by "t" becomes the replacement character and the "t" is kept.
        out += "&#xFFFD;";
      }
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        out += c;
    }
  }
  return out;
}

void HtmlReport::Begin(std::string_view station, std::int32_t year,
                       OutputFile& out) {
  std::string& page = text_;
  page.clear();
  page +=
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
      "<meta name=\"viewport\" content=\"width=device-width, "
      "initial-scale=1\"/><title>";
  page += EscapeHtml(station);
  page += " \u2013 reference ET comparison</title><style>";
  page += kStyle;
  page += "</style></head><body><h1>";
  page += EscapeHtml(station);
  // Finish passes an empty station and year 0 when no header was read, and the heading then stays
  // empty. Beside a station title, a year of 0 is still printed.
  if (year != 0 || !station.empty()) {
    page += "\u2003";
    AppendInt(page, year);
  }
  page +=
      "</h1><p class=\"note\">Reference evapotranspiration by seven methods, "
      "mm/day, and their month-by-month comparison by regression through "
      "the origin: each ratio is the b of y = b x fitted to the days of the "
      "month; the regression coefficient is sqrt(|1 &#8722; SSE/SST|) of "
      "that fit. A month of fewer than two days has no fit. "
      "<a href=\"#daily\">Daily values</a> follow the comparisons.</p>";
  out.WriteLine(page);
  begun_ = true;
}

void HtmlReport::ReserveDays(std::size_t days) { days_.reserve(days); }

// Missing values are stored as they come; DrawDays turns them into breaks in the line.
void HtmlReport::AddDay(const DayOutputs& v) {
  days_.push_back(Day{v.day.YEAR, v.day.M, v.day.DAY, v.et});
}

void HtmlReport::AddComparison(const ComparisonView& c, OutputFile& file) {
  std::string& out = text_;
  out.clear();
  std::string title;
  if (c.all_years) {
    title = "All years";
    if (c.first_year != 0 || c.last_year != 0) {
      title += " (";
      AppendInt(title, c.first_year);
      if (c.last_year != c.first_year) {
        title += "\u2013";
        AppendInt(title, c.last_year);
      }
      title += ')';
    }
  } else {
    AppendInt(title, c.year);
  }
  out += "<section class=\"comparison-block\"><h2>";
  out += EscapeHtml(title);
  out += "</h2><div class=\"comparison\">";

  // The chart of the monthly ratios.
  double lo = 0.8, hi = 1.2;
  for (std::int32_t IM = 1; IM <= 12; ++IM) {
    // Months and pairs count from 1 in the store and the statistics. A month of fewer than two
    // days has no fit, so its ratio must not stretch the scale; the same test guards the lines,
    // the circles and the table cells below.
    if (c.store.IDY(IM) < 2) continue;
    for (std::int32_t k = 1; k <= kPairs; ++k) {
      const double b = c.stats.BB(IM, k);
      if (std::isfinite(b)) {
        lo = std::min(lo, b);
        hi = std::max(hi, b);
      }
    }
  }
  // The starting bounds 0.8 and 1.2 keep the span above zero even with no ratio at all. With a
  // largest ratio of 1.43 the span is 0.63 and the step 0.2, and the axis runs from 0.8 to 1.6.
  const double step = NiceStep(hi - lo, 6);
  // The x range of 0.5 to 12.5 gives each month a slot of 35 pixels with its point in the middle:
  // January is at 52 + 17.5 = 69.5.
  Frame f{52, 12, 420, 230, 0.5, 12.5, std::floor(lo / step) * step,
          std::ceil(hi / step) * step};
  OpenSvg(out, 490, 352, "Monthly ratio of the seven method pairs, " + title);
  YAxis(out, f, step, "monthly ratio y / x");
  for (std::size_t m = 0; m < 12; ++m) {
    Label(out, f.X(static_cast<double>(m) + 1), f.top + f.height + 15,
          "middle", kMonths[m]);
  }
  // The dashed line marks a ratio of 1, where both methods agree. It always lies inside the frame,
  // as the scale covers at least 0.8 to 1.2.
  Line(out, f.left, f.Y(1), f.left + f.width, f.Y(1),
       "stroke=\"#555\" stroke-dasharray=\"4 3\"");
  std::array<std::string, 7> names;
  for (std::size_t k = 0; k < kMethodPairs.size(); ++k) {
    const MethodPair& p = kMethodPairs[k];
    const auto pair = static_cast<std::int32_t>(k) + 1;
    Series(
        out, f, 12,
        [&](std::size_t i, double* x, double* y) {
          const auto IM = static_cast<std::int32_t>(i) + 1;
          *x = static_cast<double>(IM);
          *y = c.stats.BB(IM, pair);
          return c.store.IDY(IM) >= 2 && std::isfinite(*y);
        },
        k, 2);
    // A month whose neighbours have no fit gives a polyline of a single point, which shows no
    // line; the circle makes it visible.
    for (std::int32_t IM = 1; IM <= 12; ++IM) {
      const double b = c.stats.BB(IM, pair);
      if (c.store.IDY(IM) < 2 || !std::isfinite(b)) continue;
      out += "<circle r=\"2.6\" fill=\"";
      out += kColours[k];
      out += "\" cx=\"";
      AppendPixel(out, f.X(IM));
      out += "\" cy=\"";
      AppendPixel(out, f.Y(b));
      out += "\"/>";
    }
    names[k] = std::string(kMethods[p.Y].name) + " = ratio \u00d7 " +
               std::string(kMethods[p.X].name);
  }
  Legend(out, 20, f.top + f.height + 40, 470, 2, names);
  out += "</svg>";

  // The table beside it.
  out += "<table><thead><tr><th class=\"pair\">y = ratio \u00d7 x</th>";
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
  // A pointer to the member table lets one loop print all three statistics with the same rows and
  // cells.
  struct Statistic {
    std::string_view title;
    const Table2<Real32, 12, kPairColumns> PairStatistics::*table;
  };
  static constexpr std::array<Statistic, 3> kStatistics = {{
      {"Monthly ratio", &PairStatistics::BB},
      {"Regression coefficient", &PairStatistics::RR},
      {"Standard error of estimate, mm/day", &PairStatistics::SSEE},
  }};
  for (const Statistic& s : kStatistics) {
    // The 13 columns are the pair's name and the twelve months.
    out += "<tr class=\"group\"><th colspan=\"13\">";
    out += s.title;
    out += "</th></tr>";
    for (std::size_t k = 0; k < kMethodPairs.size(); ++k) {
      const MethodPair& p = kMethodPairs[k];
      out += "<tr><td class=\"pair\"><span style=\"color:";
      out += kColours[k];
      out += "\">\u25a0</span> ";
      out += kMethods[p.Y].name;
      out += " on ";
      out += kMethods[p.X].name;
      out += "</td>";
      for (std::int32_t IM = 1; IM <= 12; ++IM) {
        out += "<td>";
        // The cell is written even when it stays empty, so that later months keep their columns.
        if (c.store.IDY(IM) >= 2) {
          const double v =
              (c.stats.*s.table)(IM, static_cast<std::int32_t>(k) + 1);
          if (!std::isnan(v)) AppendNumber(out, v);
        }
        out += "</td>";
      }
      out += "</tr>";
    }
  }
  out += "</tbody></table></div></section>";
  file.WriteLine(out);
}

void HtmlReport::Finish(OutputFile& out) {
  // Begin writes straight to the file, so it has to run before the daily text is written.
  if (!begun_) Begin({}, 0, out);
  // The flag and days_text_ are plain members. If another thread ran DrawDays, its work must be
  // complete and synchronised with this thread before Finish is called.
  if (!drawn_) DrawDays();
  out.WriteLine(days_text_);
}

// Works in days_text_ and never in text_, because AddComparison may be filling text_ on another
// thread at the same time. No day may be added while this runs.
void HtmlReport::DrawDays() {
  drawn_ = true;
  // The chart's pieces, a line each, as the page has always had them.
  std::string& page = days_text_;
  page.clear();
  // Each pixel column draws at most two points of each method, so the
  // chart's text is bounded (about 170 KB for a long record): room for it
  // at once, rather than a copy into fresh pages at every doubling. Pages
  // are touched only as the text reaches them.
  page.reserve(256 * 1024);

  // The daily values over the whole record.
  page += "<section id=\"daily\"><h2>Daily reference ET</h2>";
  if (days_.empty()) {
    page += "<p class=\"note\">The input holds no daily record.</p>";
  } else {
    // Starting at 1 keeps the span passed to NiceStep above zero when every value is missing or
    // zero. With a largest value of 7.3 the step is 2 and the axis ends at 8.
    double hi = 1;
    for (const Day& d : days_) {
      for (const Real32 v : d.et) {
        if (std::isfinite(v)) hi = std::max(hi, static_cast<double>(v));
      }
    }
    const double step = NiceStep(hi, 6);
    const double n = static_cast<double>(days_.size());
    // Record i is drawn at x = i, and the half-unit margins put it in the middle of its slot. They
    // also give a single day a range of 1 instead of zero.
    Frame f{52, 12, 1040, 280, -0.5, std::max(n - 0.5, 0.5), 0,
            std::ceil(hi / step) * step};
    OpenSvg(page, 1110, 370, "Daily reference ET of the seven methods");
    YAxis(page, f, step, "ET, mm/day");
    // Ticks at the first record of each year, or of each month in a
    // record of a year or less.
    const bool by_year = days_.front().year != days_.back().year &&
                         days_.size() > 400;
    // Thins out the year labels on long records: 9131 days make 25 years, 25 / 12 is 2 in whole
    // numbers, and every third year is labelled. Below 12 years each one is.
    const std::size_t every =
        by_year ? std::max<std::size_t>(1, days_.size() / 365 / 12 + 1) : 1;
    std::size_t years_seen = 0;
    for (std::size_t i = 0; i < days_.size(); ++i) {
      // The first record always starts a tick, whatever its date, and testing i == 0 first keeps
      // days_[i - 1] from being read before the beginning.
      const bool starts = i == 0 || (by_year ? days_[i].year != days_[i - 1].year
                                             : days_[i].month !=
                                                   days_[i - 1].month);
      if (!starts) continue;
      // The counter advances at each new year, labelled or not, so the labels stay evenly spaced.
      if (by_year && years_seen++ % every != 0) continue;
      const double x = f.X(static_cast<double>(i));
      Line(page, x, f.top + f.height, x, f.top + f.height + 4,
           "stroke=\"#999\"");
      std::string text;
      if (by_year) {
        AppendInt(text, days_[i].year);
      } else {
        // The clamp keeps the index within kMonths for a month number out of range: 0 shows as Jan
        // and 13 as Dec.
        text = std::string(kMonths[static_cast<std::size_t>(
            std::clamp(days_[i].month, 1, 12) - 1)]);
      }
      Label(page, x + 2, f.top + f.height + 16, "start", text);
    }
    std::array<std::string, 7> names;
    // More days than pixel columns: each column draws the smallest and the
    // largest value of its days, in their order, which is what a line
    // through every day would show at this width.
    const auto columns = static_cast<std::size_t>(f.width);
    // The frame is 1040 pixels wide, so records of up to 2080 days are drawn day by day.
    const bool envelope = days_.size() > 2 * columns;
    std::vector<std::size_t> picks;
    for (std::size_t k = 0; k < kMethods.size(); ++k) {
      page += '\n';
      picks.clear();
      if (envelope) {
        std::size_t first = 0;
        for (std::size_t c = 0; c < columns && first < days_.size(); ++c) {
          // Multiplying before dividing spreads the remainder over the columns and ends the last
          // one exactly at the last day. With 9131 days the first two columns end at 8 and 17, so
          // they hold 8 and 9 days.
          const std::size_t end = std::min(
              days_.size(), (c + 1) * days_.size() / columns);
          // Day indices, not values: low and high start at the column's first day, which may
          // itself be missing, and gap == end means that no value is missing.
          std::size_t low = first, high = first, gap = end;
          for (std::size_t i = first; i < end; ++i) {
            const Real32 v = days_[i].et[k];
            if (!std::isfinite(v)) {
              gap = std::min(gap, i);
              continue;
            }
            // While low still points at a missing first day, any finite value replaces it; a
            // comparison with NaN alone would never be true. The test for high works the same way.
            if (!std::isfinite(days_[low].et[k]) || v < days_[low].et[k]) {
              low = i;
            }
            if (!std::isfinite(days_[high].et[k]) || v > days_[high].et[k]) {
              high = i;
            }
          }
          // A missing value in the column breaks the line there.
          std::array<std::size_t, 3> column = {low, high, gap};
          // Sorting restores day order, so the line runs from left to right. Then the unused gap
          // and repeated indices are dropped: low 15, high 10 and gap 17 in a column ending at 17
          // give 10 and 15. A column with no finite value gives one index, which breaks the line.
          std::sort(column.begin(), column.end());
          for (std::size_t j = 0; j < column.size(); ++j) {
            if (column[j] < end && (j == 0 || column[j] != column[j - 1])) {
              picks.push_back(column[j]);
            }
          }
          first = end;
        }
      } else {
        for (std::size_t i = 0; i < days_.size(); ++i) picks.push_back(i);
      }
      // Series counts through picks, but x is the day's own index, so thinned and full lines share
      // the scale of the year and month ticks.
      Series(
          page, f, picks.size(),
          [&](std::size_t j, double* x, double* y) {
            *x = static_cast<double>(picks[j]);
            *y = days_[picks[j]].et[k];
            return std::isfinite(*y);
          },
          k, envelope ? 0.8 : 1.2);
      names[k] = std::string(kMethods[k].name);
    }
    Legend(page, 60, f.top + f.height + 42, 1040, 4, names);
    page += "</svg>";
  }
  page += "</section></body></html>";
}

}  // namespace etcross
