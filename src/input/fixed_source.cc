/*
 * Reads the fixed layout through one DailyRecord, day_, which lives as long as the source. The
 * site line is read into it first and each daily record then over it, so a field left null keeps
 * what stood there. ReadHeader must therefore come before the first Next.
 */
#include "input/fixed_source.h"

#include <string>

#include "platform/join.h"

namespace etcross {

RunStatus FixedLayoutSource::ReadHeader(SiteHeader& site, std::int32_t& year,
                                        HeaderFacts& facts) {
  ReadFailure failure;
  ReadOutcome outcome =
      ReadTitle(reader_, input_, site, &failure, &facts.title_length);
  if (outcome == ReadOutcome::kDone) {
    facts.title = reader_.shape();
    outcome = ReadSiteLine(reader_, input_, site, day_, &failure);
    if (outcome == ReadOutcome::kDone) facts.site_line = reader_.shape();
    // Reported here, while the failed field is known to belong to the site line; an unreadable
    // outcome further down can then only be the title's.
    if (outcome == ReadOutcome::kUnreadable) {
      return DataStopped(
          name_, failure.line,
          Join({"cannot read ",
                kSiteLineFieldNames[static_cast<std::size_t>(failure.field)],
                " of the site line from '", failure.text, "'"}));
    }
  }
  year = day_.YEAR;
  // Tested before the end of file, since a read error also ends the reading and would pass for a
  // short header.
  if (input_.error() != 0) return ReadFailed(name_, input_.error());
  if (outcome == ReadOutcome::kEndOfFile) {
    return DataStopped(name_, 0,
                       "the file ends within the site header (a title line, "
                       "then YEAR LAT LONG ELEV ZH ZM)");
  }
  if (outcome == ReadOutcome::kUnreadable) {
    return DataStopped(name_, failure.line, "cannot read the station title");
  }
  return {};
}

SourceRead FixedLayoutSource::Next(std::int32_t I, SourceRecord& record,
                                   RunStatus& stop) {
  ReadFailure failure;
  switch (ReadDailyRecord(reader_, input_, day_, &failure)) {
    case ReadOutcome::kDone:
      record.day = FixedLayoutObservation(day_);
      record.read = reader_.shape();
      // StepBack takes one off in the first pass, so a record read twice counts once: 3 read, one
      // step back gives 2, reading it again gives 3. After Rewind the count stands still.
      if (!rewound_) ++records_;
      return SourceRead::kRecord;
    case ReadOutcome::kEndOfFile:
      if (input_.error() != 0) {
        stop = ReadFailed(name_, input_.error());
        return SourceRead::kStop;
      }
      // A record begun but cut off by the end of the file still ends the rows normally; only its
      // first line is noted, and a second pass does not replace it.
      if (failure.incomplete && incomplete_line_ == 0) {
        incomplete_line_ = failure.line;
      }
      return SourceRead::kEnd;
    case ReadOutcome::kUnreadable:
      break;
  }
  // Only an unreadable record gets here, so failure.field holds the index of the field that
  // failed.
  const std::string_view field =
      kDailyFieldNames[static_cast<std::size_t>(failure.field)];
  stop = DataStopped(
      name_, failure.line,
      failure.too_long
          ? Join({"cannot read ", field, " of daily record ", std::to_string(I),
                  ": the line is longer than ",
                  std::to_string(LineSource::kMaxLine), " bytes"})
          : Join({"cannot read ", field, " of daily record ", std::to_string(I),
                  " from '", failure.text, "'"}));
  return SourceRead::kUnreadable;
}

std::string FixedLayoutSource::IntakeText() const {
  return Join({"intake of ", name_,
               "\nthe fixed layout: a title line, a site line (YEAR LAT LONG "
               "ELEV ZH ZM), then records of YEAR M DAY DOY TMAX TMIN EDPT RS "
               "WD RF RHMAX RHMIN in degC, kPa, MJ/m2/day, m/s and mm, read "
               "as they are; ",
               std::to_string(records_), " records read\n"});
}

}  // namespace etcross
