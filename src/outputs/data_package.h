// The data dictionary beside the CSV tables: a Frictionless tabular data
// package (datapackage.json) naming each table's file, its CSV dialect and
// its schema: every column's name, type, unit and meaning, the
// missing-value marker (an empty field) and the station key that joins
// the tables to site.csv.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "outputs/csv_tables.h"

namespace etcross {

// The package of the tables, named after the station's key.
std::string DataPackageJson(std::string_view key,
                            const std::vector<CsvTable>& tables);

// The text as a JSON string, quoted, with quotes, backslashes and control
// characters escaped; bytes that are not UTF-8 become U+FFFD.
std::string JsonString(std::string_view text);

}  // namespace etcross
