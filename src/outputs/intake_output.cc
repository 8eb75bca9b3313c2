/*
 * Reports how a station file was read, as a CSV table and as a section of the page, both from the
 * rows that IntakeTable makes of one Intake. Begin keeps the station's key and title, SetIntake
 * supplies the tallies, and Finish writes whichever outputs were given. The tallies are read only
 * in Finish, so the intake must still exist then. The column list serves as both the table's
 * description and the CSV's header row.
 */
#include "outputs/intake_output.h"

#include <vector>

namespace etcross {

CsvTable IntakeCsvTable() {
  using T = ColumnType;
  CsvTable table{"intake.csv",
                 "intake",
                 "one row per quantity read from a delimited station file, "
                 "then its humidity form and its lines",
                 {}};
  // The order here is the order of the file: Finish writes its fields one after another without
  // names, so a column added or moved here needs the same change there.
  auto& c = table.columns;
  StationColumns(c);
  c.push_back({"item", T::kString, "",
               "a quantity (tmax, ..., date), ignored (an unnamed index "
               "column), humidity or lines"});
  c.push_back({"header", T::kString, "", "the column's header as written"});
  c.push_back({"position", T::kInteger, "",
               "the column's position, 1 for the first; for lines, the "
               "header's line"});
  c.push_back({"found_by", T::kString, "",
               "named (by --columns or a layout) or recognised by name; for "
               "humidity, why its form was chosen"});
  c.push_back(
      {"unit", T::kString, "", "the unit as given (a date column: its form)"});
  c.push_back({"conversion", T::kString, "",
               "the conversion to SI, x the "
               "value read"});
  c.push_back({"values", T::kInteger, "",
               "values read within the bounds; for lines, the rows read"});
  c.push_back({"missing", T::kInteger, "", "cells missing"});
  c.push_back({"out_of_bounds", T::kInteger, "",
               "values outside the quantity's bounds, taken as missing"});
  c.push_back({"min", T::kNumber, "", "the least value, in SI"});
  c.push_back({"max", T::kNumber, "", "the greatest value, in SI"});
  c.push_back({"note", T::kString, "",
               "the bounds, the humidity form, the lines skipped"});
  return table;
}

std::string IntakeSection(const Intake& intake) {
  std::string html =
      "<h2>Intake</h2><p class=\"note\">How the station file was read: each "
      "quantity's column, its unit and conversion to SI, and the values "
      "read, missing and outside the quantity's bounds (those are taken as "
      "missing).</p><table><thead><tr><th class=\"pair\">quantity</th>"
      "<th class=\"pair\">column</th><th class=\"pair\">unit</th>"
      "<th class=\"pair\">conversion</th><th>values</th><th>missing</th>"
      "<th>outside</th><th>min</th><th>max</th>"
      "<th class=\"pair\">found</th></tr></thead><tbody>";
  // These items are sentences, not rows, so they collect here and follow once the table is closed.
  std::string notes;
  for (const IntakeRow& r : IntakeTable(intake)) {
    if (r.item == "humidity" || r.item == "lines" || r.item == "ignored") {
      notes += "<p class=\"note\">";
      notes += EscapeHtml(
          r.item == "humidity"  ? "humidity: " + r.note + "; " + r.found_by
          : r.item == "ignored" ? "column " + r.position + " ignored: " + r.note
                                : "lines: " + r.note);
      notes += "</p>";
      continue;
    }
    html += "<tr>";
    for (const std::string* cell :
         {&r.item, &r.header, &r.unit, &r.conversion}) {
      html += "<td class=\"pair\">";
      html += EscapeHtml(*cell);
      html += "</td>";
    }
    for (const std::string* cell : {&r.values, &r.missing, &r.out_of_bounds}) {
      html += "<td>";
      html += EscapeHtml(*cell);
      html += "</td>";
    }
    // The range to four significant digits, as the page's tables give.
    for (const std::string* cell : {&r.min, &r.max}) {
      html += "<td>";
      // An item without a range leaves the cell blank; the test is needed because std::stod throws
      // on empty text.
      if (!cell->empty()) AppendSignificant(html, std::stod(*cell));
      html += "</td>";
    }
    html += "<td class=\"pair\">";
    html += EscapeHtml(r.found_by);
    html += "</td></tr>";
  }
  html += "</tbody></table>";
  return html + notes;
}

void IntakeOutput::Begin(const SiteHeader&, const StationFacts& station) {
  CsvRow fields;
  fields.Text(station.key).Text(station.title);
  // Stored as a string of the object's own, since the row it is taken from ends with this
  // function.
  station_fields_ = fields.view();
}

void IntakeOutput::Finish() {
  // Without an intake, or with one that never began, neither output gets anything, not even the
  // CSV's header.
  if (intake_ == nullptr || !intake_->begun()) return;
  const std::vector<IntakeRow> rows = IntakeTable(*intake_);
  // Comes before the test of csv_, so that a run with a page but no CSV still gets its section.
  if (page_ != nullptr) {
    page_->AddSection(PagePlace::kAfterSite, IntakeSection(*intake_));
  }
  if (csv_ == nullptr) return;
  CsvRow row;
  for (const CsvColumn& c : IntakeCsvTable().columns) row.Text(c.name);
  row.WriteTo(*csv_);
  for (const IntakeRow& r : rows) {
    // With no station fields kept, two empty ones hold the places of key and title and the later
    // values stay under their headers.
    if (station_fields_.empty()) {
      row.Empty().Empty();
    } else {
      row.Field(station_fields_);
    }
    row.Text(r.item).Text(r.header).Text(r.position).Text(r.found_by);
    row.Text(r.unit).Text(r.conversion).Text(r.values).Text(r.missing);
    row.Text(r.out_of_bounds).Text(r.min).Text(r.max).Text(r.note);
    row.WriteTo(*csv_);
  }
}

}  // namespace etcross
