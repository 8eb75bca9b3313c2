// The page as written: its head and style, the site and the data with the
// checks' findings, the comparisons, and the sections others add.
#include <span>

#include "outputs/data_checks.h"
#include "outputs/html_report.h"
#include "outputs/html_report_svg.h"
#include "platform/civil_date.h"

namespace etcross {
namespace {

using namespace html;

// AppendHead copies this text unescaped into the style element and puts the pairs' colour rules
// after it. The month names of the narrow layout hang on column positions: child 1 of a row is its
// label, child 2 is January and child 14 the year. A table of class months with its columns in
// another order would show its values under the wrong names on a phone, with no error anywhere.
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
    "table.facts td{text-align:left;max-width:50em}code{white-space:nowrap}"
    "details{margin:.3em 0}summary{cursor:pointer;font-weight:600}"
    "ol.findings{font-size:.85em}"
    ".comparison{display:flex;flex-wrap:wrap;gap:1.2em;align-items:flex-start;"
    "break-inside:avoid;page-break-inside:avoid}"
    "table{border-collapse:collapse;font-size:.8em;"
    "font-variant-numeric:tabular-nums}"
    "th,td{padding:1px 4px;text-align:right;border-bottom:1px solid #eee}"
    "th{background:#f4f4f4}td.pair,th.pair{text-align:left;white-space:nowrap}"
    "tr.group th{text-align:left;background:#e8e8e8}"
    "svg{background:#fff;max-width:100%;height:auto}"
    "svg text{font-size:12px;fill:#333}"
    "svg text.title{font-size:13px;font-weight:600}"
    ".scroll{max-width:100%;overflow-x:auto}"
    "tr.partial td{color:#555;font-style:italic}"
    "span.n{white-space:nowrap}td.finds{text-align:left}"
    "#summary p{max-width:60em}"
    "tr.mean th{text-align:left}tr.mean td,tr.mean th{border-top:1px solid "
    "#999}"
    // A phone shows a table of months a row at a time, each value after
    // its month's name.
    "@media (max-width:600px){body{margin:.6em}"
    "table.months,table.months tbody,table.months tr{display:block}"
    "table.months thead{display:none}"
    "table.months tr{border-bottom:1px solid #ddd;padding:2px 0}"
    "table.months td,table.months th{display:inline-block;border:0;"
    "text-align:left;padding:0 .6em 0 0;background:none}"
    "table.months>tbody>tr>:first-child{display:block;font-weight:600}"
    "table.months tr.group th{display:block;background:#e8e8e8}"
    "table.months td:nth-child(n+2)::before{color:#777;margin-right:.25em}"
    "table.months td:nth-child(2)::before{content:\"Jan\"}"
    "table.months td:nth-child(3)::before{content:\"Feb\"}"
    "table.months td:nth-child(4)::before{content:\"Mar\"}"
    "table.months td:nth-child(5)::before{content:\"Apr\"}"
    "table.months td:nth-child(6)::before{content:\"May\"}"
    "table.months td:nth-child(7)::before{content:\"Jun\"}"
    "table.months td:nth-child(8)::before{content:\"Jul\"}"
    "table.months td:nth-child(9)::before{content:\"Aug\"}"
    "table.months td:nth-child(10)::before{content:\"Sep\"}"
    "table.months td:nth-child(11)::before{content:\"Oct\"}"
    "table.months td:nth-child(12)::before{content:\"Nov\"}"
    "table.months td:nth-child(13)::before{content:\"Dec\"}"
    "table.months td:nth-child(14)::before{content:\"Year\"}}"
    "@media print{body{margin:0;max-width:none}"
    "h2,h3,p.note{break-after:avoid}"
    "svg,table{break-inside:avoid}.scroll{overflow:visible}"
    "table{font-size:.7em}th,td{padding:1px 2px}}";

// The findings of the checks of the data, under the site's table.
void AppendChecks(std::string& page, const DataChecks& checks) {
  page += "<h3>Checks of the data</h3><p class=\"note\">";
  // The total decides how much is written. Zero gives one sentence and ends the function before
  // the table, but after the paragraph is closed, so the markup stays balanced on both ways out.
  const std::int64_t n = checks.findings();
  if (n == 0) {
    page += "The checks found nothing.";
  } else {
    AppendInt(page, n);
    page += n == 1 ? " finding" : " findings";
    page += " (header: ";
    AppendInt(page, checks.header_findings());
    page += ", records: ";
    AppendInt(page, checks.records_with_findings());
    page +=
        "); they change no value. etcross --check lists them all in "
        "checks.csv.";
  }
  page += "</p>";
  if (n == 0) return;
  page +=
      "<div class=\"scroll\"><table><thead><tr><th class=\"pair\">check</th>"
      "<th class=\"pair\">finds</th><th>findings</th></tr></thead>"
      "<tbody>";
  // The counts of by_check() are matched to kChecks by position, so both must keep the same order.
  // A check with a count of zero gets no row.
  for (std::size_t k = 0; k < kChecks.size(); ++k) {
    const std::int64_t count = checks.by_check()[k];
    if (count == 0) continue;
    page += "<tr><td class=\"pair\">";
    // The name goes in as it stands, while the description and the messages are escaped; a check's
    // name must therefore hold no markup characters.
    page += kChecks[k].name;
    page += "</td><td class=\"finds\">";
    page += EscapeHtml(kChecks[k].finds);
    page += "</td><td>";
    AppendInt(page, count);
    page += "</td></tr>";
  }
  page += "</tbody></table></div><ol class=\"findings\">";
  for (const Finding& f : checks.first()) {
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
  // first() may hold fewer findings than the total. With 250 found and 100 held, the list ends
  // with "The first 100 of them."; with all of them held, the note is left out.
  if (n > static_cast<std::int64_t>(checks.first().size())) {
    page += "<p class=\"note\">The first ";
    AppendInt(page, static_cast<std::int64_t>(checks.first().size()));
    page += " of them.</p>";
  }
}

}  // namespace

// Writes everything from the doctype to the introductory note and leaves the body element open,
// for Finish to close. It reads the years in record_, which DrawDays fills, so the days must have
// been drawn before.
void HtmlReport::AppendHead(std::string& page) const {
  const std::string title = EscapeHtml(station_.title);
  // The period as years, so that a figure cut from the page says it.
  std::string period;
  // A record within one year gives "1990", a longer one both years joined by an en dash. With no
  // valid date the period stays empty, and the title and the heading go without it.
  if (record_.any_date) {
    AppendInt(period, record_.first_year);
    if (record_.last_year != record_.first_year) {
      period += "\u2013";
      AppendInt(period, record_.last_year);
    }
  }
  page +=
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
      "<meta name=\"viewport\" content=\"width=device-width, "
      "initial-scale=1\"/><title>";
  page += title;
  if (!period.empty()) page += ", " + period;
  page += " \u2013 reference ET comparison</title><style>";
  page += kStyle;
  // The pairs' colours before their names in the tables.
  const SeriesSet series =
      kMethodSeries |
      ((station_.published & 1U) != 0 ? SeriesSet{1} << kPublishedEtoSeries
                                      : 0) |
      ((station_.published & 2U) != 0 ? SeriesSet{1} << kPublishedEtrSeries
                                      : 0) |
      (station_.hourly
           ? (SeriesSet{1} << kETosHourlySum) | (SeriesSet{1} << kETrsHourlySum)
           : 0);
  // The set tested here holds the methods' own series in every case, a published series for each
  // of the two low bits set in station_.published (a value of 3 adds both), and the two hourly
  // sums for an hourly station. The class number is the pair's place in kPairTable, not a running
  // count: when pair 1 is skipped, pair 2 is still p2, and the class keeps its colour from
  // kColours.
  for (std::size_t k = 0; k < kPairTable.size(); ++k) {
    if (!Compared(kPairTable[k], series)) continue;
    page += ".p";
    AppendInt(page, static_cast<std::int64_t>(k));
    // In CSS the first of the two spaces ends the hexadecimal escape and is swallowed; the second
    // is the gap seen between the square and the pair's name. With one space the two would touch.
    page += "::before{content:\"\\25A0  \";color:";
    page += kColours[k];
    page += '}';
  }
  page += "</style></head><body>";
  // The definitions stand once, ahead of all figures, because the markers are referred to by id
  // and an id must be unique in the page.
  MarkerDefinitions(page);
  page += "<h1>";
  page += title;
  if (!period.empty()) {
    page += ", " + period;
  } else if (station_.year != 0 || !station_.title.empty()) {
    page += "\u2003";
    AppendInt(page, station_.year);
  }
  page +=
      "</h1><p class=\"note\">Reference evapotranspiration (ET) by seven "
      "methods, mm/day, and their month-by-month comparison by regression "
      "through the origin. A pair is named y vs x: its fit is y = b \u00d7 "
      "x, so that b above 1 means y is higher, and x = y / b.</p>";
}

// The record's period and its days, counted so that they add up: the
// days in the file are those every method has and those with a method
// undefined; the fits use the days in the file less those left out.
void HtmlReport::AppendDays(std::string& page) const {
  // Opens a row and leaves its value cell open, so that a caller can append text and numbers piece
  // by piece. Each use has to end with the closing tags of the cell and the row.
  auto row = [&](std::string_view name) {
    page += "<tr><th>";
    page += name;
    page += "</th><td>";
  };
  if (record_.any_date) {
    row("Period");
    page += IsoDate(record_.first);
    page += " to ";
    page += IsoDate(record_.last);
    page += "</td></tr>";
  }
  row("Days in the file");
  AppendInt(page, record_.days);
  if (record_.any_date) {
    // Both end days count, hence the 1: a first and last day that are the same make a period of 1
    // day. A period of 365 days with 360 records reports 5 dates. Records may also outnumber the
    // dates, as repeated dates do, and the test below then drops the phrase instead of printing a
    // negative count.
    const std::int64_t period = record_.last - record_.first + 1;
    page += " (the period has ";
    AppendInt(page, period);
    page += " days";
    if (period > record_.days) {
      page += "; ";
      AppendInt(page, period - record_.days);
      page += period - record_.days == 1 ? " date has" : " dates have";
      page += " no record";
    }
    page += ')';
  }
  page += "</td></tr>";
  row("Days every method has");
  AppendInt(page, record_.every_method);
  page += "</td></tr>";
  row("Days with a method undefined");
  // FactsOfRecord counts every_method among the same records as days, whether their dates are
  // valid or not, so this difference cannot fall below zero.
  AppendInt(page, record_.days - record_.every_method);
  page += "</td></tr>";
  std::int64_t left = 0;
  for (const std::int32_t n : left_out_) left += n;
  row("Days left out of the fits");
  AppendInt(page, left);
  // There are three endings. Days left out give the reason and the rest: 365 days less 10 are 355
  // in the fits. None left out, with skips_undefined_ false, gives the warning about undefined
  // fits. None left out although undefined days would be skipped leaves the bare 0.
  if (left > 0) {
    page += " (";
    page += EscapeHtml(left_out_reason_);
    page += "): the fits use ";
    AppendInt(page, record_.days - left);
    page += " days";
  } else if (!skips_undefined_) {
    page +=
        " (a day with an undefined value enters the fits as such, and the "
        "month's fits of a pair with that method are undefined)";
  }
  page += "</td></tr>";
}

// Writes one complete section. The station's key, title and file name are escaped, as they may
// hold any character; the fixed texts carry markup of their own and go in directly. The table has
// to be closed before the checks' findings, which bring their own heading and table.
void HtmlReport::AppendSite(std::string& page, const DataChecks* checks) const {
  page +=
      "<section id=\"site\"><h2>Site and data</h2><table class=\"facts\">"
      "<tbody><tr><th>Station</th><td>";
  page += EscapeHtml(station_.key);
  page += " (its key in the tables), title \u201c";
  page += EscapeHtml(station_.title);
  page += "\u201d</td></tr>";
  if (!station_.file.empty()) {
    page += "<tr><th>Input file</th><td>";
    page += EscapeHtml(station_.file);
    page += "</td></tr>";
  }
  struct Fact {
    std::string_view name;
    // A pointer to member lets one loop print all five facts from station_, and also serves below
    // to recognise the longitude's row.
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
    // Longitude is the one fact that may be missing without ending the run's reading of the
    // header, so its flag is looked at before the number, which would otherwise be shown as if it
    // had been given.
    if (fact.value == &StationFacts::LONG && !station_.long_given) {
      page += "<em>not given</em>";
    } else {
      AppendNumber(page, station_.*fact.value);
      page += fact.unit;
    }
    page += "</td></tr>";
  }
  page += "<tr><th>Clear-sky radiation</th><td>";
  page += station_.solar.rso == ClearSkyForm::kFull
              ? "RSO = RA (KB + KD) from the site's pressure, the day's "
                "precipitable water and the sun's angle weighted over the "
                "day (ASCE-EWRI 2005, Appendix D; <code>--rso full</code>)"
              : "RSO = (0.75 + 2\u00d710\u207b\u2075 \u00d7 elevation) "
                "\u00d7 RA, the methods' own form";
  page += "</td></tr><tr><th>Solar declination</th><td>";
  page += station_.solar.declination == DeclinationForm::kAsce
              ? "0.409 sin(2\u03c0 J / 365 \u2212 1.39) (ASCE-EWRI 2005, Eq. "
                "24; <code>--declination asce</code>)"
              : "0.4093 sin(2\u03c0 (J + 284) / 365), the methods' own form";
  page += "</td></tr>";
  AppendDays(page);
  page += "</tbody></table>";
  if (checks != nullptr) AppendChecks(page, *checks);
  page += "</section>";
}

// The whole record's section keeps the order figures of the pairs, table, figures drawn from the
// sums. It is written when there are days or a comparison, so a comparison without kept days still
// appears. Sections placed after it are written in either case, even below the note that there is
// no daily record.
void HtmlReport::AppendComparisons(std::string& page) const {
  if (!days_.empty() || !all_text_.empty()) {
    page += "<section class=\"comparison-block\" id=\"all\"><h2>All years";
    if (record_.any_date) {
      page += " (";
      AppendInt(page, record_.first_year);
      if (record_.last_year != record_.first_year) {
        page += "\u2013";
        AppendInt(page, record_.last_year);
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
  AppendSections(page, PagePlace::kAfterAllYears);
  if (!years_text_.empty()) {
    page +=
        "<section id=\"years\"><h2>Each year</h2><p class=\"note\">The "
        "monthly fits of each calendar year; open a year to see its "
        "table.</p>";
    page += years_text_;
    page += "</section>";
  }
}

// Takes over the string and keeps it as it is: nothing is escaped or checked here, so the caller
// must hand in balanced markup with its texts already escaped. A section has to be added before
// Finish to appear in the page.
void HtmlReport::AddSection(PagePlace place, std::string html) {
  sections_.push_back({place, std::move(html)});
}

// Each call goes through the whole list, which keeps the order of adding within a place: sections
// added as end, after site, end come out at the end as first and third. Finish reaches this once
// for each PagePlace, so no section is lost or written twice.
void HtmlReport::AppendSections(std::string& page, PagePlace place) const {
  for (const auto& [where, html] : sections_) {
    if (where == place) page += html;
  }
}

void HtmlReport::Finish(OutputFile& file, const DataChecks* checks) {
  // The drawing must come before AppendHead, which needs the years in record_, and before the
  // sizes below are taken. If another thread draws, it must have finished before this call, since
  // drawn_ is a plain bool without any locking.
  if (!drawn_) DrawDays();
  std::string page;
  // The 64 KiB stand for the head, the site and the tags between the parts. Findings and added
  // sections are not counted in; a larger page simply makes the string grow.
  page.reserve(64 * 1024 + scatter_text_.size() + days_text_.size() +
               summary_text_.size() + all_text_.size() + years_text_.size());
  AppendHead(page);
  page += summary_text_;
  AppendSite(page, checks);
  AppendSections(page, PagePlace::kAfterSite);
  AppendComparisons(page);
  AppendSections(page, PagePlace::kEnd);
  page += "</body></html>";
  // The page is built whole in memory and handed over in one call, after its last tag has been
  // added.
  file.WriteLine(page);
}

}  // namespace etcross
