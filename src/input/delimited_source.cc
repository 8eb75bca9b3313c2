/*
 * Turns a delimited file into station records, with failures handed back as a RunStatus. The
 * columns are settled first, then the header row is read, then one row a call. ReadDelimitedHeader
 * reads the first row only for its year and steps the input back, so Next starts with that same
 * row. When no record comes of a read, EndOfRows and RowStop settle how the run goes on.
 */
#include "input/delimited_source.h"

#include <algorithm>
#include <cerrno>

#include "input/layouts.h"
#include "platform/join.h"

namespace etcross {

RunStatus ChooseColumns(const std::string& layout, std::string_view entries,
                        std::string_view missing, ColumnChoice& columns) {
  if (!layout.empty()) {
    std::int64_t line = 0;
    const std::string path = LayoutPath({}, layout);
    std::string why = ReadDescriptionFile(path, columns, &line);
    if (!why.empty()) {
      // With line still 0 the failure points at no line of the description, so the message also
      // lists what is installed: for two layouts a and b, " (installed layouts: a, b)".
      if (line == 0) {
        std::string names;
        for (const std::string& name : InstalledLayouts()) {
          names += names.empty() ? "" : ", ";
          names += name;
        }
        if (!names.empty()) why += Join({" (installed layouts: ", names, ")"});
      }
      return RunStatus::Fail(kExitNotStarted, path, line, std::move(why));
    }
  }
  std::string why = ParseColumnEntries(entries, columns);
  if (!why.empty()) return NotStarted({}, Join({"--columns: ", why}));
  ParseMissingCodes(missing, columns);
  return {};
}

RunStatus ReadDelimitedHeader(DelimitedReader& rows, LineSource& input,
                              const DelimitedSetup& setup, SiteHeader& site,
                              std::int32_t& year, HeaderFacts& facts) {
  const std::string why = rows.ReadHeader(input, setup.columns);
  // Asked before the header's own complaint, which may be no more than a result of the read error.
  if (input.error() != 0) return ReadFailed(setup.name, input.error());
  if (!why.empty()) {
    return RunStatus::Fail(kExitNotStarted, setup.name, rows.header_line(),
                           why);
  }
  facts.last_line = rows.header_line();
  site.LAT = setup.site.LAT;
  site.LONG = setup.site.LONG;
  site.ELEV = setup.site.ELEV;
  site.ZH = setup.site.ZH;
  site.ZM = setup.site.ZM;
  const std::string& title = setup.title;
  // The title is padded with blanks to the width of SITE and cut when longer; title_length keeps
  // the uncut length.
  site.SITE.fill(' ');
  title.copy(site.SITE.data(), std::min(title.size(), site.SITE.size()));
  facts.title_length = title.size();
  facts.title.first_line = facts.title.last_line = 1;
  facts.title.first_quoted = true;
  facts.site_line.first_line = facts.site_line.last_line = 1;
  Observation first;
  RowFailure failure;
  year = 0;
  // An unreadable first row is no failure yet: year stays 0, the row is given back, and the
  // source's Next meets it again and reports it with its line. At the end of the file there is no
  // row to give back, so a header without rows passes here with year 0.
  switch (rows.Next(input, first, &failure, false)) {
    case ReadOutcome::kDone:
      year = first.YEAR;
      [[fallthrough]];
    case ReadOutcome::kUnreadable:
      if (!input.StepBack()) return ReadFailed(setup.name, errno);
      break;
    case ReadOutcome::kEndOfFile:
      if (input.error() != 0) return ReadFailed(setup.name, input.error());
      break;
  }
  return {};
}

SourceRead EndOfRows(const DelimitedReader& rows, const LineSource& input,
                     const std::string& name, RunStatus& stop) {
  // A failed read also arrives as kEndOfFile; only the input's error tells it from a true end.
  if (input.error() != 0) {
    stop = ReadFailed(name, input.error());
    return SourceRead::kStop;
  }
  if (rows.counting()) {
    if (std::string why = rows.intake().Verdict(); !why.empty()) {
      stop = NotStarted(name, std::move(why));
      return SourceRead::kStop;
    }
  }
  return SourceRead::kEnd;
}

// For a cell 'x1' under the header Tx the message reads "cannot read NAME (column 'Tx') from 'x1':
// reason", NAME coming from kColumns; without a header the bracket is left out. A whole-row reason
// is moved out of failure, so the caller should not use it afterwards.
RunStatus RowStop(const DelimitedReader& rows, const LineSource& input,
                  const std::string& name, RowFailure& failure,
                  std::string_view tail) {
  if (failure.whole_row) {
    return DataStopped(name, input.line_number(), std::move(failure.why));
  }
  const std::string_view header = rows.HeaderOf(failure.column);
  return DataStopped(
      name, input.line_number(),
      Join({"cannot read ",
            kColumns[static_cast<std::size_t>(failure.column)].name,
            header.empty() ? "" : " (column '", header,
            header.empty() ? "" : "')", " from '", failure.text,
            "': ", failure.why, tail}));
}

RunStatus DelimitedSource::ReadHeader(SiteHeader& site, std::int32_t& year,
                                      HeaderFacts& facts) {
  RunStatus status =
      ReadDelimitedHeader(rows_, input_, setup_, site, year, facts);
  year_ = year;
  return status;
}

SourceRead DelimitedSource::Next(std::int32_t /*I*/, SourceRecord& record,
                                 RunStatus& stop) {
  RowFailure failure;
  switch (rows_.Next(input_, record.day, &failure)) {
    case ReadOutcome::kDone:
      year_ = record.day.YEAR;
      record.read = ReadShape{};
      record.read.first_line = record.read.last_line = input_.line_number();
      // A row read again gives the same observation: plain for the replay.
      record.read.plain = true;
      record.bounds.Set(rows_.out_of_bounds());
      return SourceRead::kRecord;
    case ReadOutcome::kEndOfFile:
      return EndOfRows(rows_, input_, setup_.name, stop);
    case ReadOutcome::kUnreadable:
      break;
  }
  stop = RowStop(rows_, input_, setup_.name, failure);
  return SourceRead::kStop;
}

std::string DelimitedSource::IntakeText() const {
  if (!rows_.intake().begun()) return {};
  // Qualified because the member function hides the free function of the same name.
  return etcross::IntakeText(rows_.intake(), setup_.name);
}

}  // namespace etcross
