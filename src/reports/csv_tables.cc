#include "reports/csv_tables.h"

#include "calendar/civil_date.h"
#include "common/shortest_float.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace etcross {
namespace {

// A weather term of daily.csv: its name, as the fixed-column files head
// it, and where it is.
struct TermColumn {
  std::string_view name;
  double (*value)(const DayOutputs& v);
};

// The terms of ELEMENTS (without EDPT and RS, which come with the record),
// in its order, then the temperature-range radiation of SOLAR.
constexpr std::array<TermColumn, 31> kTermColumns = {{
    {"TAVG", [](const DayOutputs& v) -> double { return v.TAVG; }},
    {"EMX", [](const DayOutputs& v) -> double { return v.EMX; }},
    {"EMN", [](const DayOutputs& v) -> double { return v.EMN; }},
    {"EAV", [](const DayOutputs& v) -> double { return v.EAV; }},
    {"ALBEDO", [](const DayOutputs& v) -> double { return v.ALBEDO1; }},
    {"RA", [](const DayOutputs& v) -> double { return v.RA; }},
    {"RSO", [](const DayOutputs& v) -> double { return v.RSO; }},
    {"RATIO", [](const DayOutputs& v) -> double { return v.RATIO; }},
    {"RNL", [](const DayOutputs& v) -> double { return v.RNL; }},
    {"RNS", [](const DayOutputs& v) -> double { return v.RNS; }},
    {"RN", [](const DayOutputs& v) -> double { return v.RN; }},
    {"A1", [](const DayOutputs& v) -> double { return v.A1; }},
    {"AK", [](const DayOutputs& v) -> double { return v.AK; }},
    {"BK", [](const DayOutputs& v) -> double { return v.BK; }},
    {"RBO", [](const DayOutputs& v) -> double { return v.RBO; }},
    {"RB", [](const DayOutputs& v) -> double { return v.RB; }},
    {"RNKIM", [](const DayOutputs& v) -> double { return v.RNKIM; }},
    {"LHEAT", [](const DayOutputs& v) -> double { return v.XLTHT; }},
    {"PX", [](const DayOutputs& v) -> double { return v.PX; }},
    {"DELTA", [](const DayOutputs& v) -> double { return v.DELTA; }},
    {"PC", [](const DayOutputs& v) -> double { return v.PC; }},
    {"TKV", [](const DayOutputs& v) -> double { return v.TKV; }},
    {"DENSITY", [](const DayOutputs& v) -> double { return v.DENSITY; }},
    {"AW", [](const DayOutputs& v) -> double { return v.AW; }},
    {"BW", [](const DayOutputs& v) -> double { return v.BW; }},
    {"UZ", [](const DayOutputs& v) -> double { return v.UZ; }},
    {"RAALF", [](const DayOutputs& v) -> double { return v.RAALF; }},
    {"RAGRS", [](const DayOutputs& v) -> double { return v.RAGRS; }},
    {"RSALF", [](const DayOutputs& v) -> double { return v.RSALF; }},
    {"RSGRS", [](const DayOutputs& v) -> double { return v.RSGRS; }},
    {"EST_RS", [](const DayOutputs& v) -> double { return v.RSKRS; }},
}};

constexpr std::array<std::string_view, 6> kRecordColumns = {
    "TMAX", "TMIN", "EDPT", "RS", "WD", "RF"};

// The comparison statistics after the method names and n.
constexpr std::array<std::string_view, 9> kStatisticColumns = {
    "ratio",  "regression_coef", "see",  "r",   "r2",
    "mean_y", "mean_x",          "bias", "rmse"};

}  // namespace

std::string_view StationName(const SiteHeader& site) {
  std::string_view name = site.site();
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

void CsvRow::Separate() {
  if (!first_) text_[size_++] = ',';
  first_ = false;
}

CsvRow& CsvRow::Text(std::string_view text) {
  Separate();
  // A leading or trailing blank is kept by quoting too: some readers trim.
  const bool quote =
      text.find_first_of(",\"\r\n") != std::string_view::npos ||
      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  // Room for the text with every character doubled, quotes and the line
  // end; a longer text (none of these tables has one) is cut.
  const std::size_t room = (kCapacity - size_ - 4) / 2;
  if (text.size() > room) text = text.substr(0, room);
  if (!quote) {
    if (!text.empty())
      std::memcpy(text_.data() + size_, text.data(), text.size());
    size_ += text.size();
    return *this;
  }
  text_[size_++] = '"';
  for (const char c : text) {
    if (c == '"') text_[size_++] = '"';
    text_[size_++] = c;
  }
  text_[size_++] = '"';
  return *this;
}

CsvRow& CsvRow::Int(std::int64_t value) {
  Separate();
  const auto res = std::to_chars(text_.data() + size_,
                                 text_.data() + kCapacity - 2, value);
  size_ = static_cast<std::size_t>(res.ptr - text_.data());
  return *this;
}

CsvRow& CsvRow::Real(double value) {
  Separate();
  if (std::isnan(value)) return *this;
  size_ = static_cast<std::size_t>(
      WriteShortestFloat(text_.data() + size_, static_cast<float>(value)) -
      text_.data());
  return *this;
}

CsvRow& CsvRow::Empty() {
  Separate();
  return *this;
}

CsvRow& CsvRow::Date(std::int32_t year, std::int32_t month,
                     std::int32_t day) {
  Separate();
  size_ = static_cast<std::size_t>(
      WriteIsoDate(text_.data() + size_, year, month, day) - text_.data());
  return *this;
}

CsvRow& CsvRow::Field(std::string_view written) {
  Separate();
  const std::size_t n = std::min(written.size(), kCapacity - size_ - 4);
  if (n > 0) std::memcpy(text_.data() + size_, written.data(), n);
  size_ += n;
  return *this;
}

void CsvRow::WriteTo(OutputFile& out) {
  text_[size_++] = '\r';
  out.WriteLine(std::string_view(text_.data(), size_));
  size_ = 0;
  first_ = true;
}

void CsvTables::WriteHeaders(OutputFile& daily, OutputFile& comparison) {
  row_.Text("station").Text("date");
  for (std::string_view name : {"YEAR", "M", "DAY", "DOY"}) row_.Text(name);
  for (std::string_view name : kRecordColumns) row_.Text(name);
  for (const TermColumn& c : kTermColumns) row_.Text(c.name);
  for (const MethodInfo& m : kMethods) row_.Text(m.name);
  row_.WriteTo(daily);

  row_.Text("station").Text("comparison").Text("first_year").Text(
      "last_year");
  row_.Text("month").Text("y").Text("x").Text("n");
  for (std::string_view name : kStatisticColumns) row_.Text(name);
  row_.WriteTo(comparison);
}

void CsvTables::WriteDay(std::string_view station, const DayOutputs& v,
                         OutputFile& daily) {
  const DailyRecord& d = v.day;
  // The station's field, quoted where it must be, made once.
  if (station != station_) {
    station_ = station;
    CsvRow field;
    field.Text(station);
    station_field_ = field.view();
  }
  row_.Field(station_field_);
  // ISO 8601 writes years 0 to 9999 with four digits.
  if (d.YEAR >= 0 && d.YEAR <= 9999 && IsValidDate(d.YEAR, d.M, d.DAY)) {
    row_.Date(d.YEAR, d.M, d.DAY);
  } else {
    row_.Empty();
  }
  row_.Int(d.YEAR).Int(d.M).Int(d.DAY).Int(d.DOY);
  row_.Real(d.TMAX).Real(d.TMIN).Real(d.EDPT).Real(d.RS).Real(v.WD_read);
  row_.Real(d.RF);
  for (const TermColumn& c : kTermColumns) row_.Real(c.value(v));
  if (year_totals_ == nullptr || d.YEAR != totals_year_) {
    totals_year_ = d.YEAR;
    year_totals_ = &totals_[d.YEAR];
  }
  Totals& month = (*year_totals_)[static_cast<std::size_t>(d.M - 1)];
  Totals& year = (*year_totals_)[12];
  ++month.days;
  ++year.days;
  for (std::size_t k = 0; k < kMethods.size(); ++k) {
    const double et = v.et[k];
    row_.Real(et);
    month.mm[k] += et;
    year.mm[k] += et;
  }
  row_.WriteTo(daily);
}

void CsvTables::WriteComparison(const ComparisonView& c, OutputFile& out) {
  for (std::int32_t IM = 1; IM <= 12; ++IM) {
    const std::int32_t n = c.store.IDY(IM);
    const std::array<FitSummary, kPairs> fits = SummarizeFits(c.store, IM, n);
    for (std::int32_t k = 1; k <= kPairs; ++k) {
      const MethodPair& p = kMethodPairs[static_cast<std::size_t>(k - 1)];
      row_.Text(c.station);
      if (c.all_years) {
        row_.Text("all");
      } else {
        row_.Int(c.year);
      }
      row_.Int(c.first_year).Int(c.last_year).Int(IM);
      row_.Text(kMethods[p.Y].name).Text(kMethods[p.X].name).Int(n);
      if (n >= 2) {
        row_.Real(c.stats.BB(IM, k))
            .Real(c.stats.RR(IM, k))
            .Real(c.stats.SSEE(IM, k));
      } else {
        row_.Empty().Empty().Empty();
      }
      const FitSummary& f = fits[static_cast<std::size_t>(k - 1)];
      row_.Real(f.r).Real(f.r2).Real(f.mean_y).Real(f.mean_x).Real(f.bias);
      row_.Real(f.rmse);
      row_.WriteTo(out);
    }
  }
}

void CsvTables::WriteTotals(std::string_view station, OutputFile& out) {
  row_.Text("station").Text("year").Text("month").Text("days");
  for (const MethodInfo& m : kMethods) row_.Text(m.name);
  row_.WriteTo(out);
  for (const auto& [year, months] : totals_) {
    for (std::size_t m = 0; m < months.size(); ++m) {
      const Totals& t = months[m];
      if (t.days == 0) continue;
      row_.Text(station).Int(year);
      if (m < 12) {
        row_.Int(static_cast<std::int64_t>(m) + 1);
      } else {
        row_.Empty();
      }
      row_.Int(t.days);
      for (const double mm : t.mm) row_.Real(mm);
      row_.WriteTo(out);
    }
  }
}

}  // namespace etcross
