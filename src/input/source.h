// Where a station's records come from, whatever the station file's form.
// A source gives the site header first, then one record after the other,
// each normalised: SI units, a quantity the file lacks marked missing
// (never a number carried from another day), a date, and the lines it
// was read from. The driver reads every source alike and never asks which
// one it has; each form of station file is a source of its own.
//
// To add a form of input: a class that implements StationSource (its
// header, its records), and a line where the run chooses its source
// (run/station_source.cc).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "input/free_format.h"
#include "input/intake.h"
#include "input/observation.h"
#include "input/weather_input.h"
#include "platform/diagnostic.h"

namespace etcross {

// What the header's reads showed besides its values.
struct HeaderFacts {
  std::size_t title_length = 0;  // as written
  ReadShape title;               // the title's read
  ReadShape site_line;           // the site line's read
  // The header's last line: a finding on it or before is the header's.
  std::int64_t last_line = 2;
};

// One record of a source.
struct SourceRecord {
  Observation day;   // its date and values, normalised
  ReadShape read;    // the lines it was read from
  RowBounds bounds;  // a delimited row's values outside their bounds
  // The start of the part of the day the record covers, minutes after
  // local midnight; -1: the record is the whole day.
  std::int32_t minute = -1;
  // A source of hours gives with each local day the sums of its hours'
  // ETos and ETrs, mm/day; NaN for an incomplete day, and from a daily
  // source.
  Real32 ETos_hourly_sum = Real32(std::nan(""));
  Real32 ETrs_hourly_sum = Real32(std::nan(""));
};

// What a read gave.
enum class SourceRead {
  kRecord,      // a record
  kEnd,         // the end of the records
  kUnreadable,  // a record that cannot be read: the run stops, its stop
                // says why, and the dialogue's console shows it
  kStop,        // the run stops (a read failed, a row is refused)
};

class StationSource {
 public:
  virtual ~StationSource() = default;

  // Reads the site header into site, the year of the header (of the first
  // record) into year, and what the reads showed into facts.
  virtual RunStatus ReadHeader(SiteHeader& site, std::int32_t& year,
                               HeaderFacts& facts) = 0;
  // The next record into record; I is its number in the comparison (for
  // messages). On kUnreadable and kStop, stop says why.
  virtual SourceRead Next(std::int32_t I, SourceRecord& record,
                          RunStatus& stop) = 0;
  // The record just read is read again by the next Next(). False with
  // errno set when the file cannot be positioned.
  virtual bool StepBack() = 0;
  // Back to the start: ReadHeader() comes next. False with errno set.
  virtual bool Rewind() = 0;
  // The line of the last read, for messages.
  virtual std::int64_t line() const = 0;
  // The year the last read left: a record's, the header's, or what an
  // incomplete record at the end had.
  virtual std::int32_t year() const = 0;
  // Whether a record may lack a quantity (its day then has undefined
  // methods).
  virtual bool MissesValues() const = 0;
  // The day just read is computed, its wind speed taken to 2 m: wd_2m,
  // m/s (what the fixed layout's null wind speed keeps).
  virtual void DayComputed(Real32 /*wd_2m*/) {}
  // The first line of a record the end of the file cut; 0: none.
  virtual std::int64_t incomplete_line() const { return 0; }
  // Which of the network's own reference ET the records hold: bit 0 the
  // short crop's (Observation::PUBLISHED_ETO), bit 1 the tall crop's.
  // Known once the header is read.
  virtual unsigned PublishedET() const { return 0; }
  // What the reading of a delimited file found; none for another form.
  virtual const Intake* intake() const { return nullptr; }
  // What the reading found, said back as text (--dry-run).
  virtual std::string IntakeText() const { return {}; }
  // Whether its records carry the sums of hourly values (a source of
  // hours).
  virtual bool GivesHourlySums() const { return false; }
};

}  // namespace etcross
