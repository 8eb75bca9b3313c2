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

RunStatus DelimitedSource::ReadHeader(SiteHeader& site, std::int32_t& year,
                                      HeaderFacts& facts) {
  const std::string why = rows_.ReadHeader(input_, setup_.columns);
  if (input_.error() != 0) return ReadFailed(setup_.name, input_.error());
  if (!why.empty()) {
    return RunStatus::Fail(kExitNotStarted, setup_.name, rows_.header_line(),
                           why);
  }
  facts.last_line = rows_.header_line();
  site.LAT = setup_.site.LAT;
  site.LONG = setup_.site.LONG;
  site.ELEV = setup_.site.ELEV;
  site.ZH = setup_.site.ZH;
  site.ZM = setup_.site.ZM;
  const std::string& title = setup_.title;
  site.SITE.fill(' ');
  title.copy(site.SITE.data(), std::min(title.size(), site.SITE.size()));
  facts.title_length = title.size();
  facts.title.first_line = facts.title.last_line = 1;
  facts.title.first_quoted = true;
  facts.site_line.first_line = facts.site_line.last_line = 1;
  Observation first;
  RowFailure failure;
  year = year_ = 0;
  switch (rows_.Next(input_, first, &failure, false)) {
    case ReadOutcome::kDone:
      year = year_ = first.YEAR;
      [[fallthrough]];
    case ReadOutcome::kUnreadable:
      if (!input_.StepBack()) return ReadFailed(setup_.name, errno);
      break;
    case ReadOutcome::kEndOfFile:
      if (input_.error() != 0) return ReadFailed(setup_.name, input_.error());
      break;
  }
  return {};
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
      if (input_.error() != 0) {
        stop = ReadFailed(setup_.name, input_.error());
        return SourceRead::kStop;
      }
      // Once every row is read: codes nobody declared, fractions read as
      // per cent stop the run before anything is written.
      if (rows_.counting()) {
        if (std::string why = rows_.intake().Verdict(); !why.empty()) {
          stop = NotStarted(setup_.name, std::move(why));
          return SourceRead::kStop;
        }
      }
      return SourceRead::kEnd;
    case ReadOutcome::kUnreadable:
      break;
  }
  if (failure.whole_row) {
    stop =
        DataStopped(setup_.name, input_.line_number(), std::move(failure.why));
    return SourceRead::kStop;
  }
  const std::string_view header = rows_.HeaderOf(failure.column);
  stop =
      DataStopped(setup_.name, input_.line_number(),
                  Join({"cannot read ",
                        kColumns[static_cast<std::size_t>(failure.column)].name,
                        header.empty() ? "" : " (column '", header,
                        header.empty() ? "" : "')", " from '", failure.text,
                        "': ", failure.why}));
  return SourceRead::kStop;
}

std::string DelimitedSource::IntakeText() const {
  if (!rows_.intake().begun()) return {};
  return etcross::IntakeText(rows_.intake(), setup_.name);
}

}  // namespace etcross
