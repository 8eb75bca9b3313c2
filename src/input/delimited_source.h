// A delimited station file as a source: a header row naming the columns,
// then a row a day; the site and title come from the command line.
#pragma once

#include <string>

#include "input/columns.h"
#include "input/delimited_reader.h"
#include "input/line_source.h"
#include "input/source.h"
#include "input/station_table.h"

namespace etcross {

// What a delimited file is read with, besides the file.
struct DelimitedSetup {
  std::string name;      // the input's name in messages
  std::string title;     // the station title
  SiteValues site;       // its site
  ColumnChoice columns;  // its columns, units and missing-value codes
};

// The columns of a delimited file from a network's description file
// (empty: none), then the --columns entries, then the --missing codes.
RunStatus ChooseColumns(const std::string& layout, std::string_view entries,
                        std::string_view missing, ColumnChoice& columns);

// What a delimited source and an hourly one read alike: the header row,
// the site and title from the setup, and the first row's year (the input
// stepped back before that row).
RunStatus ReadDelimitedHeader(DelimitedReader& rows, LineSource& input,
                              const DelimitedSetup& setup, SiteHeader& site,
                              std::int32_t& year, HeaderFacts& facts);

// The end of a delimited file's rows: a read error, or (the intake
// counted) codes nobody declared and fractions read as per cent, which
// stop the run before anything is written; otherwise kEnd.
SourceRead EndOfRows(const DelimitedReader& rows, const LineSource& input,
                     const std::string& name, RunStatus& stop);

// The stop at a row that cannot be used: the whole row's reason, or the
// quantity, column and text of its cell; `tail` ends the message.
RunStatus RowStop(const DelimitedReader& rows, const LineSource& input,
                  const std::string& name, RowFailure& failure,
                  std::string_view tail = {});

class DelimitedSource final : public StationSource {
 public:
  DelimitedSource(LineSource& input, DelimitedSetup setup)
      : input_(input), setup_(std::move(setup)) {}

  // The header row, the site and title given, and the header's year from
  // the first row; facts are those of a quoted title on the first line.
  RunStatus ReadHeader(SiteHeader& site, std::int32_t& year,
                       HeaderFacts& facts) override;
  std::string IntakeText() const override;
  const Intake* intake() const override { return &rows_.intake(); }
  unsigned PublishedET() const override { return rows_.PublishedET(); }
  SourceRead Next(std::int32_t I, SourceRecord& record,
                  RunStatus& stop) override;
  bool StepBack() override { return input_.StepBack(); }
  bool Rewind() override { return input_.Rewind(); }
  std::int64_t line() const override { return input_.line_number(); }
  std::int32_t year() const override { return year_; }
  bool MissesValues() const override { return true; }

 private:
  LineSource& input_;
  DelimitedSetup setup_;
  DelimitedReader rows_;
  std::int32_t year_ = 0;  // of the last row read, or the header's
};

}  // namespace etcross
