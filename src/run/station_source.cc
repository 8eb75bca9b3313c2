#include "run/station_source.h"

#include "input/delimited_source.h"
#include "input/fixed_source.h"
#include "input/input_file.h"
#include "platform/file_stem.h"

namespace etcross {
namespace {

// The station title of a delimited file: --title, or the file's name
// without its folder and extension.
std::string TitleOf(const RunOptions& options) {
  if (!options.title.empty()) return options.title;
  if (options.input == "-") return "stdin";
  // A control character of the file's name (--title refuses them) would
  // split or colour the report's title line.
  std::string title = FileStem(options.input);
  for (char& c : title) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return title;
}

}  // namespace

RunStatus IsDelimitedStation(const RunOptions& options, LineSource& input,
                             bool* delimited) {
  // A preamble before the header row is looked through only when the
  // user described a delimited file.
  const bool described = options.have_site || !options.columns.empty() ||
                         !options.layout.empty() || !options.missing.empty() ||
                         !options.title.empty() || !options.time_zone.empty();
  *delimited = options.no_header;
  if (*delimited) return {};
  return IsDelimitedInput(options.input, input, delimited, described);
}

RunStatus OpenStationSource(const RunOptions& options, LineSource& input,
                            std::unique_ptr<StationSource>& source,
                            HourSink* hours) {
  bool delimited = false;
  RunStatus status = IsDelimitedStation(options, input, &delimited);
  if (!status.ok()) return status;
  if (!delimited) {
    // The fixed layout's header holds its site and title; columns and
    // codes it has none: an option meant for another file is a mistake.
    if (options.have_site || !options.title.empty() ||
        !options.columns.empty() || !options.layout.empty() ||
        !options.missing.empty() || !options.time_zone.empty() ||
        options.hour_ending) {
      return NotStarted(
          options.input,
          "not a delimited station file (its first line is no header row): "
          "--site, --title, --columns, --layout, --missing, --time-zone "
          "and --hour-ending are for delimited files; the fixed layout's "
          "header gives the site");
    }
    source = std::make_unique<FixedLayoutSource>(input, options.input);
    return {};
  }
  DelimitedSetup setup{options.input, TitleOf(options), options.site, {}};
  status = ChooseColumns(options.layout, options.columns, options.missing,
                         setup.columns);
  if (!status.ok()) return status;
  setup.columns.no_header = options.no_header;
  if (!options.have_site) {
    return NotStarted(options.input,
                      "a delimited station file needs its site: --site "
                      "LAT,ELEV,ZH,ZM (a site value is never assumed)");
  }
  if (!options.time_zone.empty()) {
    if (!options.site.have_long) {
      return NotStarted(options.input,
                        "an hourly file needs the site's longitude (east "
                        "positive): --site LAT,ELEV,ZH,ZM,LONG (the sun's "
                        "hour angle is never guessed)");
    }
    setup.columns.hour_ending =
        setup.columns.hour_ending || options.hour_ending;
    source = std::make_unique<HourlySource>(
        input, std::move(setup), options.time_zone, options.solar.rso, hours);
    return {};
  }
  if (options.hour_ending) {
    return NotStarted(options.input,
                      "--hour-ending is for an hourly file (--time-zone)");
  }
  source = std::make_unique<DelimitedSource>(input, std::move(setup));
  return {};
}

}  // namespace etcross
