/*
 * Builds the JSON text by plain appending, table by table and column by column, with no JSON
 * library. Text taken from the key or the tables goes through JsonString, which adds the quotes
 * itself; fixed text and the type words are appended raw, so their escapes are written by hand.
 * Table order and column order in the output are those of the vectors passed in.
 */
#include "outputs/data_package.h"

#include "platform/utf8.h"

namespace etcross {
namespace {

std::string_view TypeName(ColumnType type) {
  switch (type) {
    case ColumnType::kString:
      return "string";
    case ColumnType::kInteger:
      return "integer";
    case ColumnType::kNumber:
      return "number";
    case ColumnType::kDate:
      return "date";
  }
  // Reached only by a value outside the four enumerators.
  return "any";
}

// A package or resource name: lower-case letters, digits, '.', '_' and
// '-' only.
std::string PackageName(std::string_view key) {
  // Works byte by byte, so a character of two UTF-8 bytes gives two dashes, and different keys can
  // give the same name: "A b" and "a-b" both become "a-b".
  std::string name;
  for (const char c : key) {
    if (c >= 'A' && c <= 'Z') {
      name += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-') {
      name += c;
    } else {
      name += '-';
    }
  }
  // An empty key would leave the package without a name.
  return name.empty() ? "station" : name;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += text[i];
    } else if (b < 0x20 || b == 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else if (b >= 0x80) {
      if (const std::size_t length = Utf8SequenceAt(text, i); length > 0) {
        out.append(text.substr(i, length));
        // The loop's own ++i steps over the last byte of the sequence.
        i += length - 1;
      } else {
        // Only this one byte is replaced; the scan resumes at the next, so a run of bad bytes
        // gives one U+FFFD each.
        out += "\\ufffd";
      }
    } else {
      out += text[i];
    }
  }
  out += '"';
  return out;
}

std::string DataPackageJson(std::string_view key,
                            const std::vector<CsvTable>& tables) {
  std::string out;
  out += "{\n  \"profile\": \"tabular-data-package\",\n  \"name\": ";
  out += JsonString(PackageName(key));
  out += ",\n  \"title\": ";
  out += JsonString(std::string("Reference ET of station ") + std::string(key) +
                    " by seven methods");
  out += ",\n  \"resources\": [";
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const CsvTable& table = tables[t];
    // The comma goes before every entry but the first, as JSON allows none after the last.
    out += t == 0 ? "\n" : ",\n";
    out += "    {\n      \"name\": ";
    out += JsonString(table.name);
    out += ",\n      \"path\": ";
    out += JsonString(table.file);
    out +=
        ",\n      \"profile\": \"tabular-data-resource\",\n"
        "      \"format\": \"csv\",\n      \"mediatype\": \"text/csv\",\n"
        "      \"encoding\": \"utf-8\",\n      \"description\": ";
    out += JsonString(table.rows);
    out +=
        ",\n      \"dialect\": {\"delimiter\": \",\", \"lineTerminator\": "
        "\"\\r\\n\", \"quoteChar\": \"\\\"\", \"doubleQuote\": true, "
        "\"header\": true},\n      \"schema\": {\n        \"fields\": [";
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      const CsvColumn& column = table.columns[c];
      out += c == 0 ? "\n" : ",\n";
      out += "          {\"name\": ";
      out += JsonString(column.name);
      out += ", \"type\": \"";
      out += TypeName(column.type);
      out += "\"";
      if (!column.unit.empty()) {
        out += ", \"unit\": ";
        out += JsonString(column.unit);
      }
      out += ", \"description\": ";
      // A copy, so that adding the unit leaves the caller's table unchanged.
      std::string description = column.description;
      if (!column.unit.empty()) {
        description += ", ";
        description += column.unit;
      }
      out += JsonString(description);
      out += '}';
    }
    out += "\n        ],\n        \"missingValues\": [\"\"]";
    // The foreign keys below refer to the resource by this same name, so the two literals must
    // change together.
    if (table.name == "site") {
      out += ",\n        \"primaryKey\": [\"station\"]";
    } else {
      out +=
          ",\n        \"foreignKeys\": [{\"fields\": [\"station\"], "
          "\"reference\": {\"resource\": \"site\", \"fields\": "
          "[\"station\"]}}]";
    }
    out += "\n      }\n    }";
  }
  out += "\n  ]\n}\n";
  return out;
}

}  // namespace etcross
