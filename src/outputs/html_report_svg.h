// The page's drawing: the methods' styles, numbers as the page writes
// them, and the pieces of its SVG charts (a frame and its axes, lines,
// marks, legends). Every section of the page draws with these, so that a
// section added in a file of its own looks like the others.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "outputs/html_report.h"
#include "physics/method_table.h"

namespace etcross::html {

// The lines' colours and dashes: the methods', from their rows. The pairs'
// charts draw the k-th pair in the k-th method's.
// A pair past the methods' count (a published ET's, an hourly sum's)
// takes the colour of the method it compares.
constexpr auto MethodStyles(std::string_view MethodInfo::*style) {
  std::array<std::string_view, kPairTable.size()> styles{};
  for (std::size_t k = 0; k < styles.size(); ++k) {
    const std::size_t m = k < kMethodCount                 ? k
                          : kPairTable[k].Y < kMethodCount ? kPairTable[k].Y
                                                           : kPairTable[k].X;
    styles[k] = kMethods[m].*style;
  }
  return styles;
}
constexpr auto kColours = MethodStyles(&MethodInfo::colour);
constexpr auto kDashes = MethodStyles(&MethodInfo::dash);

constexpr std::array<std::string_view, 12> kMonths = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr std::array<std::string_view, 12> kMonthLetters = {
    "J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};

// v as the shortest text that reads back to the same float.
void AppendNumber(std::string& out, double v);
void AppendInt(std::string& out, std::int64_t v);
// v to four significant digits (AppendSignificant) as a string.
std::string Significant(double v);

// A tidy step for about `ticks` intervals over span.
double NiceStep(double span, int ticks);

// The plot area of a chart and its two scales.
struct Frame {
  double left, top, width, height;
  double x0, x1, y0, y1;
  double X(double x) const { return left + (x - x0) / (x1 - x0) * width; }
  double Y(double y) const { return top + (y1 - y) / (y1 - y0) * height; }
};

// Opens an SVG of the size given, labelled for a screen reader (and the
// tests) with label.
void OpenSvg(std::string& out, int width, int height, std::string_view label);
void Line(std::string& out, double x1, double y1, double x2, double y2,
          std::string_view style);
void Label(std::string& out, double x, double y, std::string_view anchor,
           std::string_view text);
// A chart's title, bold, at (x, y).
void Title(std::string& out, double x, double y, std::string_view text);
// The y axis with its grid, and the frame's border.
void YAxis(std::string& out, const Frame& f, double step,
           std::string_view title);
// The x axis's ticks, grid and labels at every step of the frame's scale.
void XAxis(std::string& out, const Frame& f, double step,
           std::string_view title);
// The months along the x axis of a frame from 0.5 to 12.5.
void MonthAxis(std::string& out, const Frame& f, bool letters);

// The attributes that put method k's mark at every point of a line
// (closing the attribute before them and leaving the last open).
inline void MarkerAttributes(std::string& out, std::size_t k) {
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

// The marks of the methods, once for the page: an SVG of no size
// holding a marker per method that every line refers to.
void MarkerDefinitions(std::string& out);

// A legend of the seven methods, a row each: line sample, mark and name.
void MethodLegend(std::string& out, double left, double top);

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

}  // namespace etcross::html
