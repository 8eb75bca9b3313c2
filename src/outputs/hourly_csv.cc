/*
 * Defines the columns of hourly.csv and writes its rows. Begin has to come before the first Hour:
 * it keeps the station's key and title ready in station_fields_ and writes the header row from the
 * names in HourlyTable. Hour then fills the shared row_ with one hour's values and sends it to
 * out_. Values go in by position, so the calls in Hour must keep the column order of HourlyTable.
 */
#include "outputs/hourly_csv.h"

#include "platform/civil_date.h"
#include "platform/local_clock.h"

namespace etcross {

CsvTable HourlyTable() {
  using T = ColumnType;
  CsvTable t{"hourly.csv",
             "hourly",
             "one row per hour of an hourly file, in input order",
             {}};
  auto& c = t.columns;
  StationColumns(c);
  // When the clocks go back, two rows share the same date and hour; the offset in this column
  // tells them apart.
  c.push_back({"time", T::kString, "",
               "ISO 8601 start of the hour on the local clock with its "
               "offset from UTC, as 2015-07-01T11:00-07:00"});
  c.push_back({"date", T::kDate, "", "the local date of the hour's start"});
  c.push_back({"hour", T::kInteger, "",
               "the hour's start on the local clock, 0 to 23"});
  c.push_back({"tmean", T::kNumber, "degC", "air temperature of the hour"});
  c.push_back({"rs", T::kNumber, "MJ/m2/h", "solar radiation in the hour"});
  c.push_back({"wind", T::kNumber, "m/s",
               "mean wind speed at the wind measurement's height"});
  c.push_back({"rain", T::kNumber, "mm", "rain in the hour; empty: none read"});
  c.push_back({"RA", T::kNumber, "MJ/m2/h",
               "extraterrestrial radiation in the hour, from the hour angles "
               "at its start and end clipped at sunrise and sunset"});
  c.push_back({"RSO", T::kNumber, "MJ/m2/h", "clear-sky solar radiation"});
  c.push_back({"FCD", T::kNumber, "",
               "cloudiness fraction 1.35 RS/RSO - 0.35, RS/RSO held to 0.3 to "
               "1; when the sun is below 0.3 rad that of the last hour it "
               "was not (1 before the first)"});
  c.push_back(
      {"RNL", T::kNumber, "MJ/m2/h", "net outgoing long-wave radiation"});
  c.push_back({"RN", T::kNumber, "MJ/m2/h", "net radiation"});
  c.push_back({"G", T::kNumber, "MJ/m2/h",
               "soil heat flux under the short reference: 0.1 RN by day (RN "
               "> 0), 0.5 RN by night; the tall reference's is 0.4 times it"});
  c.push_back({"U2", T::kNumber, "m/s", "wind speed at 2 m"});
  c.push_back({"ES", T::kNumber, "kPa",
               "saturation vapour pressure at the hour's temperature"});
  c.push_back({"EA", T::kNumber, "kPa", "actual vapour pressure"});
  c.push_back({"ETos", T::kNumber, "mm/h",
               "ASCE standardized reference ET of the hour, short reference "
               "(Cn 37; Cd 0.24 by day, 0.96 by night); negative values kept"});
  c.push_back({"ETrs", T::kNumber, "mm/h",
               "the same, tall reference (Cn 66; Cd 0.25 by day, 1.7 by "
               "night)"});
  return t;
}

void HourlyCsv::Begin(const SiteHeader& /*site*/, const StationFacts& station) {
  CsvRow field;
  field.Text(station.key).Text(station.title);
  // Copied into a string of the object's own, since the local row ends with this function and Hour
  // needs the text for every row.
  station_fields_ = field.view();
  for (const CsvColumn& c : HourlyTable().columns) row_.Text(c.name);
  row_.WriteTo(out_);
}

void HourlyCsv::Hour(const HourOutputs& h) {
  row_.Field(station_fields_);
  // 2015-07-01T11:00-07:00
  char time[22];
  // The sample fills the array exactly: 10 characters of date, the T, 5 of time and 6 of offset
  // make 22, with no terminator. The length is therefore taken from p, and a longer form needs a
  // larger array.
  char* p = WriteIsoDate(time, h.YEAR, h.M, h.DAY);
  *p++ = 'T';
  *p++ = static_cast<char>('0' + h.HOUR / 10);
  *p++ = static_cast<char>('0' + h.HOUR % 10);
  *p++ = ':';
  *p++ = '0';
  *p++ = '0';
  p = WriteOffset(p, h.offset);
  row_.Field({time, static_cast<std::size_t>(p - time)});
  row_.Date(h.YEAR, h.M, h.DAY).Int(h.HOUR);
  row_.Real(h.w.T).Real(h.w.RS).Real(h.w.UZ).Real(h.RAIN);
  const HourTerms& t = h.t;
  row_.Real(h.RA).Real(t.RSO).Real(t.FCD).Real(t.RNL).Real(t.RN).Real(t.G);
  row_.Real(t.U2).Real(t.ES).Real(t.EA).Real(t.ETos).Real(t.ETrs);
  row_.WriteTo(out_);
}

}  // namespace etcross
