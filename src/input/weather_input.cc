/*
 * Each reader lists a line's fields in the order they stand in the input and hands the list to the
 * FreeFormatReader, whose outcome it returns. The fields point into the caller's SiteHeader and
 * DailyRecord, so the same objects go from call to call: title, site line, then each day.
 * FixedLayoutObservation copies the filled record into an Observation.
 */
#include "input/weather_input.h"

#include <limits>

namespace etcross {

// Keeps the order of the list in ReadDailyRecord: the seventh name, EDPT, belongs to the seventh
// field read.
const std::array<std::string_view, 12> kDailyFieldNames = {
    "YEAR", "M",  "DAY", "DOY", "TMAX",  "TMIN",
    "EDPT", "RS", "WD",  "RF",  "RHMAX", "RHMIN"};
const std::array<std::string_view, 6> kSiteLineFieldNames = {
    "YEAR", "LAT", "LONG", "ELEV", "ZH", "ZM"};

ReadOutcome ReadTitle(FreeFormatReader& reader, LineSource& src,
                      SiteHeader& site, ReadFailure* failure,
                      std::size_t* title_length) {
  // SITE holds 20 characters, so the length given here must not exceed that.
  const Field fields[] = {Field::Chars(site.SITE.data(), 20, title_length)};
  return reader.Read(src, fields, failure);
}

ReadOutcome ReadSiteLine(FreeFormatReader& reader, LineSource& src,
                         SiteHeader& site, DailyRecord& day,
                         ReadFailure* failure) {
  // The year goes into the daily record, so a null YEAR on the first daily line keeps it.
  const Field fields[] = {Field::Int(day.YEAR),   Field::Real(site.LAT),
                          Field::Real(site.LONG), Field::Real(site.ELEV),
                          Field::Real(site.ZH),   Field::Real(site.ZM)};
  return reader.Read(src, fields, failure);
}

ReadOutcome ReadDailyRecord(FreeFormatReader& reader, LineSource& src,
                            DailyRecord& day, ReadFailure* failure) {
  const Field fields[] = {
      Field::Int(day.YEAR),  Field::Int(day.M),      Field::Int(day.DAY),
      Field::Int(day.DOY),   Field::Real(day.TMAX),  Field::Real(day.TMIN),
      Field::Real(day.EDPT), Field::Real(day.RS),    Field::Real(day.WD),
      Field::Real(day.RF),   Field::Real(day.RHMAX), Field::Real(day.RHMIN)};
  return reader.Read(src, fields, failure);
}

Observation FixedLayoutObservation(const DailyRecord& day) {
  Observation obs;
  obs.YEAR = day.YEAR;
  obs.M = day.M;
  obs.DAY = day.DAY;
  obs.DOY = day.DOY;
  obs.TMAX = day.TMAX;
  obs.TMIN = day.TMIN;
  obs.EDPT = day.EDPT;
  obs.RS = day.RS;
  obs.WD = day.WD;
  obs.RF = day.RF;
  obs.RHMAX = day.RHMAX;
  obs.RHMIN = day.RHMIN;
  // The fixed layout holds no published ET. NaN keeps that apart from a true zero, and CsvRow
  // writes it as an empty field.
  obs.PUBLISHED_ETO = std::numeric_limits<double>::quiet_NaN();
  obs.PUBLISHED_ETR = std::numeric_limits<double>::quiet_NaN();
  return obs;
}

}  // namespace etcross
