/*
 * Builds the page's SVG and its numbers by appending text to a string the caller owns, so the
 * order of calls is the order of the markup and of painting. A figure starts with OpenSvg, has its
 * axes, lines and labels placed through a Frame that turns values into pixels, and is closed by
 * the caller. Coordinates go through AppendPixel and displayed texts through EscapeHtml, while
 * style and anchor arguments are inserted as given. No state is kept between calls. The number and
 * escaping functions at the end also serve the page's plain HTML.
 */
#include "outputs/html_report_svg.h"

#include <charconv>

#include "platform/shortest_float.h"
#include "platform/utf8.h"

namespace etcross {
namespace html {

// The value is narrowed to float first: a float 0.1 widened to double would otherwise print as
// 0.10000000149011612. Digits beyond a float's precision are lost by intent of the format, so
// exact counts belong in AppendInt.
void AppendNumber(std::string& out, double v) {
  char buf[32];
  out.append(buf, WriteShortestFloat(buf, static_cast<float>(v)));
}

void AppendInt(std::string& out, std::int64_t v) {
  // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
  // of room and its error code needs no test.
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

// Returns the smallest of 1, 2, 2.5, 5 or 10 times a power of ten that is not below span / ticks.
// A span of 12 with 5 ticks gives 2.4 and so a step of 2.5. Both arguments must be above zero, as
// the logarithm has no finite value otherwise. The last return covers a power that rounding made
// too small.
double NiceStep(double span, int ticks) {
  const double raw = span / ticks;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (m * p >= raw) return m * p;
  }
  return 10 * p;
}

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

// The style is raw attribute text, quotes included, and must come from the program rather than
// from input.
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

void YAxis(std::string& out, const Frame& f, double step,
           std::string_view title) {
  // Ticks are the multiples of step inside the range: from 1 to 6 by 2.5 they are 2.5 and 5. The
  // small slack keeps a tick that rounding puts just outside either edge. The step must be above
  // zero or the loop would not end.
  for (double v = std::ceil(f.y0 / step - 1e-9) * step; v <= f.y1 + 1e-9;
       v += step) {
    const double y = f.Y(v);
    Line(out, f.left, y, f.left + f.width, y, "stroke=\"#e4e4e4\"");
    std::string text;
    // Repeated adding drifts, so the label comes from the nearest whole multiple of step. The test
    // for zero also turns a negative zero into a plain 0.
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
  // The title is turned about a point 14 px from the figure's left edge, whatever f.left is; the
  // left margin must hold it and the tick labels.
  out += "<text transform=\"translate(14 ";
  AppendPixel(out, f.top + f.height / 2);
  out += ") rotate(-90)\" text-anchor=\"middle\">";
  out += EscapeHtml(title);
  out += "</text>";
}

std::string Significant(double v) {
  std::string text;
  AppendSignificant(text, v);
  return text;
}

namespace {

// Marks that tell the methods apart where lines lie on each other, beside
// colour and dash: five shapes in turn.
void Marker(std::string& out, std::size_t k, double x, double y) {
  // Each case leaves its last attribute's quote open for the shared ending below. The shapes
  // repeat, so k = 5 is a circle again, in the colour of its own index.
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
      // The path starts 4 px above the centre. For k = 3 the index is 1, and the diamond runs
      // through (4, 0), (0, 4) and (-4, 0) around it.
      out += kShapes[k % 5 - 2];
      break;
    }
  }
  out += "\" fill=\"";
  out += kColours[k];
  out += "\"/>";
}

}  // namespace

// The holder has no size and is taken out of the layout, yet its ids mk0, mk1 and so on can be
// used by any figure. The box is centred on zero, which puts a shape's middle on the line's point.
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

// Works as YAxis does but draws no border; the frame's rectangle comes from YAxis.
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

void MonthAxis(std::string& out, const Frame& f, bool letters) {
  // Months lie at 1 to 12 on the x axis, so the frame's range must include both.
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

void MethodLegend(std::string& out, double left, double top) {
  for (std::size_t k = 0; k < kMethods.size(); ++k) {
    const double y = top + 18 * static_cast<double>(k) - 4;
    // The unit frame with its y range reversed lets the three sample points be given directly in
    // pixels, 13 px apart. With top = 30, row 2 has its line at 62 and its name's baseline at 66.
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

}  // namespace html

void AppendPixel(std::string& out, double v) {
  const double x = v * 10;
  std::int64_t tenths = 0;
  if (std::fabs(x) < 0x1p52) {
    // Rounded as llround rounds (halves away from zero), without its call:
    // x less its truncation is exact.
    tenths = static_cast<std::int64_t>(x);
    // For 12.25 the product is 122.5, the truncation 122 and the rest 0.5, which gives 123 tenths,
    // written "12.3".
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
  // Negating as unsigned is defined even for the lowest 64-bit value.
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
    // Tabs and line breaks fall under this too.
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
        // The loop's own increment supplies the last step past the sequence.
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
  // Nothing is appended for a value that is not finite, so a caller wanting a word there must test
  // first, as ScatterPanel does.
  if (!std::isfinite(v)) return;
  if (v == 0) {
    out += '0';
    return;
  }
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(v))));
  // 123.456 has magnitude 2 and gets one decimal, "123.5"; 12345 gets none and keeps all five
  // digits. The limit of 12 leaves tiny values fewer digits.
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
  // A value such as -1e-13 rounds to zeros alone and must not keep its minus sign.
  if (text == "-0" || text.find_first_not_of("-0.") == std::string_view::npos) {
    text.remove_prefix(text.front() == '-' ? 1 : 0);
  }
  out += text;
}

}  // namespace etcross
