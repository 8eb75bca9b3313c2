#include "reports/csv_tables.h"

#include "calendar/civil_date.h"
#include "common/shortest_float.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace etcross {
namespace {

// Which text of a column is kept to be copied when its float comes again:
// none; the last (a term that is the same most days: the site's
// constants, the 1982 Kimberly Penman's coefficients); the last on each
// day of the year (a function of the day at the site: the sun's geometry,
// the seasonal curves of the 1982 Kimberly Penman).
enum class Kept { kNone, kLast, kByDayOfYear };

// A weather term of daily.csv: its name, as the fixed-column files head
// it, where it is, and which of its texts are kept.
struct TermColumn {
  std::string_view name;
  Real32 DayOutputs::*value;
  Kept kept;
};

// The terms of ELEMENTS (without EDPT and RS, which come with the record),
// in its order, then the temperature-range radiation of SOLAR.
constexpr std::array<TermColumn, 31> kTermColumns = {{
    {"TAVG", &DayOutputs::TAVG, Kept::kNone},
    {"EMX", &DayOutputs::EMX, Kept::kNone},
    {"EMN", &DayOutputs::EMN, Kept::kNone},
    {"EAV", &DayOutputs::EAV, Kept::kNone},
    {"ALBEDO", &DayOutputs::ALBEDO1, Kept::kByDayOfYear},
    {"RA", &DayOutputs::RA, Kept::kByDayOfYear},
    {"RSO", &DayOutputs::RSO, Kept::kByDayOfYear},
    {"RATIO", &DayOutputs::RATIO, Kept::kNone},
    {"RNL", &DayOutputs::RNL, Kept::kNone},
    {"RNS", &DayOutputs::RNS, Kept::kNone},
    {"RN", &DayOutputs::RN, Kept::kNone},
    {"A1", &DayOutputs::A1, Kept::kByDayOfYear},
    {"AK", &DayOutputs::AK, Kept::kLast},
    {"BK", &DayOutputs::BK, Kept::kLast},
    {"RBO", &DayOutputs::RBO, Kept::kNone},
    {"RB", &DayOutputs::RB, Kept::kNone},
    {"RNKIM", &DayOutputs::RNKIM, Kept::kNone},
    {"LHEAT", &DayOutputs::XLTHT, Kept::kNone},
    {"PX", &DayOutputs::PX, Kept::kLast},
    {"DELTA", &DayOutputs::DELTA, Kept::kNone},
    {"PC", &DayOutputs::PC, Kept::kNone},
    {"TKV", &DayOutputs::TKV, Kept::kNone},
    {"DENSITY", &DayOutputs::DENSITY, Kept::kNone},
    {"AW", &DayOutputs::AW, Kept::kByDayOfYear},
    {"BW", &DayOutputs::BW, Kept::kByDayOfYear},
    {"UZ", &DayOutputs::UZ, Kept::kNone},
    {"RAALF", &DayOutputs::RAALF, Kept::kNone},
    {"RAGRS", &DayOutputs::RAGRS, Kept::kNone},
    {"RSALF", &DayOutputs::RSALF, Kept::kLast},
    {"RSGRS", &DayOutputs::RSGRS, Kept::kLast},
    {"EST_RS", &DayOutputs::RSKRS, Kept::kNone},
}};

// The number of terms whose texts are kept so.
constexpr std::size_t TermsKept(Kept kept) {
  // The kByDayOfYear count, 6 for this table, sizes MakeDayRow's per-day buffer; the kLast count,
  // 5, is checked there at compile time against the slots of last.
  std::size_t n = 0;
  for (const TermColumn& c : kTermColumns) n += c.kept == kept ? 1 : 0;
  return n;
}

constexpr std::array<std::string_view, 6> kRecordColumns = {
    "TMAX", "TMIN", "EDPT", "RS", "WD", "RF"};

// The comparison statistics after the method names and n.
constexpr std::array<std::string_view, 9> kStatisticColumns = {
    "ratio",  "regression_coef", "see",  "r",   "r2",
    "mean_y", "mean_x",          "bias", "rmse"};

}  // namespace

std::string_view StationName(const SiteHeader& site) {
  // Blanks are dropped at the end only; a site of nothing but blanks gives an empty name.
  std::string_view name = site.site();
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

// Each field method calls this once before anything else, so a field left empty still holds its
// place and the columns after it stay aligned.
void CsvRow::Separate() {
  if (!first_) text_[size_++] = ',';
  first_ = false;
}

// Writes a text field, quoted only where needed. Inner quotes are doubled: say "hi" becomes "say
// ""hi""".
CsvRow& CsvRow::Text(std::string_view text) {
  Separate();
  // A leading or trailing blank is kept by quoting too: some readers trim.
  const bool quote =
      text.find_first_of(",\"\r\n") != std::string_view::npos ||
      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  // Room for the text with every character doubled, quotes and the line
  // end; a longer text (none of these tables has one) is cut.
  const std::size_t room = (kCapacity - size_ - 4) / 2;
  // The cut is made on the text before quoting, so it cannot split a doubled quote or lose the
  // closing one.
  if (text.size() > room) text = text.substr(0, room);
  if (!quote) {
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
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
  // The range ends two bytes short of the buffer, which leaves room for the CR LF that End
  // appends.
  const auto res = std::to_chars(text_.data() + size_,
                                 text_.data() + kCapacity - 2, value);
  size_ = static_cast<std::size_t>(res.ptr - text_.data());
  return *this;
}

// The value is narrowed to float first, so a double sum or statistic is written to single
// precision only.
CsvRow& CsvRow::Real(double value) {
  Separate();
  // NaN marks an undefined value and becomes an empty field; its comma is already in place.
  if (std::isnan(value)) return *this;
  size_ = static_cast<std::size_t>(
      WriteShortestFloat(text_.data() + size_, static_cast<float>(value)) -
      text_.data());
  return *this;
}

// The caching form of Real: a float whose bits equal those in kept is copied instead of formatted.
// The slot is refreshed only when the row ends, so during a row it still holds the text of an
// earlier one.
CsvRow& CsvRow::Real(double value, FloatText& kept) {
  Separate();
  // A NaN returns before the slot is touched, so the last real number stays kept.
  if (std::isnan(value)) return *this;
  const auto f = static_cast<float>(value);
  std::uint32_t bits;
  // Comparing bits tells 0 from -0, which == would take as equal and so give the wrong one's text.
  std::memcpy(&bits, &f, sizeof bits);
  char* const at = text_.data() + size_;
  if (bits == kept.bits) {
    // Copies the whole slot whatever the text's length, then advances by the true size, so the
    // next field overwrites the surplus. The buffer therefore needs a slot's room beyond size_.
    std::memcpy(at, kept.text.data(), kept.text.size());
    size_ += kept.size;
    return *this;
  }
  const auto size = static_cast<std::size_t>(WriteShortestFloat(at, f) - at);
  // Kept when the row ends: read back at once, the text's bytes would
  // wait for the stores that just wrote them.
  if (size <= kept.text.size() && unkept_ < to_keep_.size()) {
    // The offset is taken before size_ moves past the text. If the text is too long for the slot,
    // or to_keep_ is full, it is simply not kept and the number is formatted again next time.
    to_keep_[unkept_++] = {&kept, bits, static_cast<std::uint16_t>(size_),
                           static_cast<std::uint8_t>(size)};
  }
  size_ += size;
  return *this;
}

CsvRow& CsvRow::Empty() {
  Separate();
  return *this;
}

// The date is taken as given: MakeDayRow tests it first, and WriteClosingTables passes only dates
// that CountDay has tested.
CsvRow& CsvRow::Date(std::int32_t year, std::int32_t month,
                     std::int32_t day) {
  Separate();
  size_ = static_cast<std::size_t>(
      WriteIsoDate(text_.data() + size_, year, month, day) - text_.data());
  return *this;
}

// Copies text that is already in CSV form, so nothing is quoted a second time. One call may carry
// several columns: station_fields_ holds key and title with the comma between them.
CsvRow& CsvRow::Field(std::string_view written) {
  Separate();
  const std::size_t n = std::min(written.size(), kCapacity - size_ - 4);
  if (n > 0) std::memcpy(text_.data() + size_, written.data(), n);
  size_ += n;
  return *this;
}

// Must run while the row's bytes are still in text_, which is why WriteTo and End call it first,
// before a new row can overwrite them.
void CsvRow::KeepTexts() {
  for (std::size_t k = 0; k < unkept_; ++k) {
    const ToKeep& t = to_keep_[k];
    t.kept->bits = t.bits;
    t.kept->size = t.size;
    // Takes a full slot from the text's offset, so bytes of later fields may come along; the size
    // stored above says how many count.
    std::memcpy(t.kept->text.data(), text_.data() + t.at,
                t.kept->text.size());
  }
  unkept_ = 0;
}

void CsvRow::WriteTo(OutputFile& out) {
  KeepTexts();
  // Only the carriage return is added here, whereas End, which hands its bytes back to the caller,
  // appends both characters of CR LF.
  text_[size_++] = '\r';
  out.WriteLine(std::string_view(text_.data(), size_));
  // With size_ and first_ reset, the same object serves for the next row, whose first field again
  // gets no comma.
  size_ = 0;
  first_ = true;
}

// Finishes the row in memory. The view points into this row's own buffer, so it is good only until
// the next field is written to it.
std::string_view CsvRow::End() {
  KeepTexts();
  text_[size_++] = '\r';
  text_[size_++] = '\n';
  const std::string_view row(text_.data(), size_);
  size_ = 0;
  first_ = true;
  return row;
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

std::string_view CsvTables::MakeDayRow(int maker, std::string_view station,
                                       const DayOutputs& v) {
  DayRowMaker& m = makers_[static_cast<std::size_t>(maker)];
  CsvRow& row = m.row;
  const DailyRecord& d = v.day;
  // The station's field, quoted where it must be, made once.
  if (station != m.station) {
    m.station = station;
    CsvRow field;
    field.Text(station);
    m.station_field = field.view();
  }
  row.Field(m.station_field);
  // ISO 8601 writes years 0 to 9999 with four digits.
  if (d.YEAR >= 0 && d.YEAR <= 9999 && IsValidDate(d.YEAR, d.M, d.DAY)) {
    row.Date(d.YEAR, d.M, d.DAY);
  } else {
    row.Empty();
  }
  row.Int(d.YEAR).Int(d.M).Int(d.DAY).Int(d.DOY);
  // A kept text is copied where its column's float is the same: a quarter
  // of the values of a long record.
  if (m.by_day_of_year.empty()) {
    m.by_day_of_year.resize(TermsKept(Kept::kByDayOfYear) * kDaysOfYearKept);
  }
  static_assert(TermsKept(Kept::kLast) + 1 <=
                std::tuple_size_v<decltype(m.last)>);
  row.Real(d.TMAX).Real(d.TMIN).Real(d.EDPT).Real(d.RS).Real(v.WD_read);
  FloatText* last = m.last.data();
  row.Real(d.RF, *last++);  // no rain on most days
  const std::size_t day =
      d.DOY >= 1 && d.DOY < static_cast<std::int32_t>(kDaysOfYearKept)
          ? static_cast<std::size_t>(d.DOY)
          : 0;
  FloatText* on_day = m.by_day_of_year.data() + day;
  for (const TermColumn& c : kTermColumns) {
    switch (c.kept) {
      case Kept::kNone:
        row.Real(v.*c.value);
        break;
      case Kept::kLast:
        row.Real(v.*c.value, *last++);
        break;
      case Kept::kByDayOfYear:
        row.Real(v.*c.value, *on_day);
        on_day += kDaysOfYearKept;
        break;
    }
  }
  for (const Real32 et : v.et) row.Real(et);
  return row.End();
}

void CsvTables::CountDay(const DayOutputs& v) {
  const DailyRecord& d = v.day;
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
    month.mm[k] += et;
    year.mm[k] += et;
  }
}

void CsvTables::WriteComparison(const ComparisonView& c, OutputFile& out) {
  // The station's and the methods' fields, quoted where they must be,
  // made once.
  if (comparison_station_.empty() || c.station != comparison_station_) {
    comparison_station_ = c.station;
    CsvRow field;
    field.Text(c.station);
    comparison_station_field_ = field.view();
    for (std::size_t m = 0; m < kMethods.size(); ++m) {
      field = CsvRow();
      field.Text(kMethods[m].name);
      method_fields_[m] = field.view();
    }
  }
  for (std::int32_t IM = 1; IM <= 12; ++IM) {
    const std::int32_t n = c.store.IDY(IM);
    const std::array<FitSummary, kPairs> fits = SummarizeFits(c.store, IM, n);
    for (std::int32_t k = 1; k <= kPairs; ++k) {
      const MethodPair& p = kMethodPairs[static_cast<std::size_t>(k - 1)];
      row_.Field(comparison_station_field_);
      if (c.all_years) {
        row_.Text("all");
      } else {
        row_.Int(c.year);
      }
      row_.Int(c.first_year).Int(c.last_year).Int(IM);
      row_.Field(method_fields_[p.Y]).Field(method_fields_[p.X]).Int(n);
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
