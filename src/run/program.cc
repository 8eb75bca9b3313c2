/*
 * Turns the program's arguments into one run and returns its exit status. Without arguments the
 * two file names are read from the console; otherwise a single option table drives both the
 * parsing and the help text, so the two agree on spellings and arguments. Each option's function
 * writes into one CommandLine, whose action then selects help, version, a usage error or a run.
 * The parser checks how options go together before any run starts, and a run goes to the network,
 * the dry run or the single station, in that order of test. Refusals met here are written to err
 * with the exit status for a run that did not start.
 */
#include "run/program.h"

#include <array>
#include <charconv>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "input/columns.h"
#include "input/free_format.h"
#include "input/station_table.h"
#include "platform/diagnostic.h"
#include "platform/join.h"
#include "platform/local_clock.h"
#include "run/network.h"
#include "run/run.h"

#ifndef ETCROSS_VERSION
#error "ETCROSS_VERSION must be defined by the build"
#endif

namespace etcross {
namespace {

// Both the size of the dialogue's name buffers and the limit its answers are checked against; a
// longer name has to come from the command line.
constexpr std::size_t kDialogueNameWidth = 80;

constexpr std::string_view kUsage = "etcross [OPTIONS] INPUT [REPORT]";

// One command-line option: its spellings, its argument, its help line and
// what it sets.
struct CommandOption {
  // The 0 matches no argument: the parser compares it with the second character of a C string at
  // least two long, which is never 0.
  char short_name;  // 0: long form only
  std::string_view long_name;
  std::string_view argument;  // empty: the option takes none
  std::string_view help;
  // Called once the parser has settled the value: non-empty for an option that takes an argument,
  // empty for one that takes none. The value views the caller's argument, so what must last is
  // copied into cl.
  void (*apply)(CommandLine& cl, std::string_view value);
};

// A usage error found in an option's value.
void OptionError(CommandLine& cl, std::string message) {
  // The error is only recorded and the parser goes on to the next argument. A later option that
  // sets the action or the error replaces what is here; the parser looks at the action after its
  // loop.
  cl.action = CommandLine::Action::kUsageError;
  cl.error = std::move(message);
}

// The size must equal the number of entries. A larger one would compile and leave entries with
// empty names and a null apply, which the help would list and the parser could match. The lambdas
// capture nothing, so they convert to the plain function pointer of the struct and the table can
// be constexpr.
constexpr std::array<CommandOption, 21> kOptions = {{
    {'o', "output-dir", "DIR",
     "write the six fixed-name files and every added output in DIR, created "
     "with its parents when missing (default: the current folder)",
     [](CommandLine& cl, std::string_view v) {
       cl.options.output_dir = std::string(v);
       // Set only when the option is given, so the default folder is never asked to be created.
       cl.options.create_output_dir = true;
     }},
    {0, "csv", "",
     "also write daily.csv, comparison.csv, totals.csv, annual_totals.csv, "
     "site.csv (and of a delimited file intake.csv) and their data "
     "dictionary datapackage.json in the output folder",
     [](CommandLine& cl, std::string_view) { cl.options.csv = true; }},
    {0, "html", "",
     "also write report.html, the comparisons' figures and tables with the "
     "site and the data checks, in the output folder",
     [](CommandLine& cl, std::string_view) { cl.options.html = true; }},
    {0, "check", "",
     "also write checks.csv, every finding of the data checks, in the output "
     "folder",
     [](CommandLine& cl, std::string_view) { cl.options.check = true; }},
    {0, "columns", "ENTRIES",
     "the columns of a delimited station file: NAME[=HEADER][:UNIT],... "
     "(tmax, tmin, tdew, ea, rhmax, rhmin, rhmean, rs, wind, rain, "
     "published_eto, published_etr, date, year, month, day, doy, and of an "
     "hourly file tmean and hour; humidity=FORM picks one humidity form)",
     [](CommandLine& cl, std::string_view v) {
       // Parsed only to find mistakes while the option is at hand; the choice is dropped and the
       // text itself is kept. Repeated options add up: tmax=A and then tmin=B are stored as
       // tmax=A,tmin=B.
       ColumnChoice choice;
       std::string why = ParseColumnEntries(v, choice);
       if (!why.empty()) return OptionError(cl, Join({"--columns: ", why}));
       if (!cl.options.columns.empty()) cl.options.columns += ",";
       cl.options.columns += v;
     }},
    {0, "layout", "FILE",
     "a network's description of its files' columns, units and "
     "missing-value codes (--columns entries, one a line)",
     [](CommandLine& cl, std::string_view v) {
       cl.options.layout = std::string(v);
     }},
    {0, "missing", "CODES",
     "missing-value codes of a delimited file besides an empty cell, NA and "
     "NaN, separated by commas (-9999,-99.9,NO RECORD)",
     [](CommandLine& cl, std::string_view v) {
       // Repeated options add to the list: -9999 and then NO RECORD are stored as -9999,NO RECORD.
       if (!cl.options.missing.empty()) cl.options.missing += ",";
       cl.options.missing += v;
     }},
    {0, "site", "SITE",
     "the site of a delimited file, LAT,ELEV,ZH,ZM[,LONG]: latitude, "
     "elevation (m), humidity and wind heights (m), longitude if you like",
     [](CommandLine& cl, std::string_view v) {
       std::string why = ParseSiteOption(v, cl.options.site);
       if (!why.empty()) return OptionError(cl, Join({"--site: ", why}));
       // A flag of its own tells a given site from the default values; the network check relies on
       // it to refuse the option.
       cl.options.have_site = true;
     }},
    {0, "no-header", "",
     "a delimited file without a header row: its first line is a row, and "
     "--columns names each column by its position (tmax=3:0.1 degC)",
     [](CommandLine& cl, std::string_view) { cl.options.no_header = true; }},
    {0, "dry-run", "",
     "read the whole input and print its intake (each quantity's column, "
     "unit, conversion, values, missing and out-of-bounds counts and range; "
     "the humidity and date forms; the lines read and skipped), write "
     "nothing, make no folder, and exit as the run would",
     [](CommandLine& cl, std::string_view) { cl.options.dry_run = true; }},
    {0, "title", "TEXT",
     "the station title of a delimited file (default: the file's name)",
     [](CommandLine& cl, std::string_view v) {
       for (const char c : v) {
         // The cast matters where char is signed: the bytes of a UTF-8 letter such as é are 0x80
         // and above, would compare as negative numbers, and so would be refused as control
         // characters.
         if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
           return OptionError(cl,
                              "--title: the title holds a control character "
                              "(a line end, a tab, an escape)");
         }
       }
       cl.options.title = std::string(v);
     }},
    {0, "name", "NAME",
     "the station's key in every table (default: the input file's name "
     "without its folder and extension); one plain folder name",
     [](CommandLine& cl, std::string_view v) {
       std::string why = NameProblem(v);
       if (!why.empty()) return OptionError(cl, Join({"--name: ", why}));
       // The key is stored in its normalised form, which can differ from the text typed; the check
       // before it sees the text as typed.
       cl.options.name = std::string(NormalisedName(v));
     }},
    {0, "skip-undefined", "",
     "leave a day on which a method is undefined out of its month's fits "
     "(always so for a delimited file)",
     [](CommandLine& cl, std::string_view) {
       cl.options.skip_undefined = true;
     }},
    {0, "rso", "FORM",
     "the clear-sky radiation of every method: elevation, (0.75 + 2e-5 "
     "ELEV) RA (default), or full, from the site's pressure, the day's "
     "precipitable water and the sun's angle",
     [](CommandLine& cl, std::string_view v) {
       if (!ParseClearSkyWord(v, &cl.options.solar.rso)) {
         return OptionError(
             cl, Join({"--rso: '", v, "' is neither elevation nor full"}));
       }
       // Marks that the form was asked for, even when the word given is the default one,
       // elevation.
       cl.options.solar.stated = true;
     }},
    {0, "declination", "FORM",
     "the solar declination of every method: methods, 0.4093 sin(2 pi (J + "
     "284) / 365) (default), or asce, 0.409 sin(2 pi J / 365 - 1.39)",
     [](CommandLine& cl, std::string_view v) {
       if (!ParseDeclinationWord(v, &cl.options.solar.declination)) {
         return OptionError(cl, Join({"--declination: '", v,
                                      "' is neither methods nor asce"}));
       }
       cl.options.solar.stated = true;
     }},
    {0, "time-zone", "ZONE",
     "the local clock of an hourly file: an IANA zone of the time-zone "
     "database (America/Los_Angeles, daylight saving as it has it) or a "
     "fixed offset (UTC-08:00); required for an hourly file, whose hours "
     "--csv also writes in hourly.csv",
     [](CommandLine& cl, std::string_view v) {
       // This clock serves only to check the zone before any file is opened. The zone's text is
       // what is passed on.
       LocalClock clock;
       std::string why = clock.Set(v);
       if (!why.empty()) return OptionError(cl, Join({"--time-zone: ", why}));
       cl.options.time_zone = std::string(v);
     }},
    {0, "hour-ending", "",
     "an hourly file's hour labels 1 to 24 end their hour (24 is the hour "
     "from 23:00), rather than 0 to 23 starting it",
     [](CommandLine& cl, std::string_view) { cl.options.hour_ending = true; }},
    {0, "stations", "TABLE",
     "run every station of a network's station table, each into a folder "
     "of its own in the output folder",
     [](CommandLine& cl, std::string_view v) {
       cl.options.stations = std::string(v);
     }},
    {'j', "jobs", "N",
     "with --stations: run N stations at once, each in a process of its "
     "own (default: the processors this process may use)",
     [](CommandLine& cl, std::string_view v) {
       int n = 0;
       // The whole value must be a number: 4x stops the conversion before the end, a leading + or
       // blank stops it at the start, and a number too large for int comes back as an error.
       // Refusing 0 also lets the parser take any jobs value above 0 as a sign that the option was
       // given.
       const auto res = std::from_chars(v.data(), v.data() + v.size(), n);
       if (res.ec != std::errc() || res.ptr != v.data() + v.size() || n < 1 ||
           n > kMaxJobs) {
         return OptionError(cl, Join({"--jobs: '", v,
                                      "' is not a number of stations from 1 "
                                      "to ",
                                      std::to_string(kMaxJobs)}));
       }
       cl.options.jobs = n;
     }},
    {'h', "help", "", "print this help and exit",
     [](CommandLine& cl, std::string_view) {
       cl.action = CommandLine::Action::kHelp;
     }},
    {'V', "version", "", "print the version and exit",
     [](CommandLine& cl, std::string_view) {
       cl.action = CommandLine::Action::kVersion;
     }},
}};

CommandLine UsageError(std::string message) {
  // Starts from a fresh CommandLine, so the options gathered so far are dropped and no caller can
  // run with half of them.
  CommandLine cl{CommandLine::Action::kUsageError, {}, std::move(message)};
  return cl;
}

void WritePrompt(OutputFile& console_out) {
  console_out.WriteLine(" ENTER THE INPUT FILE NAME");
  console_out.WriteLine(" AND ");
  console_out.WriteLine(" OUTPUT FILE NAME .");
  console_out.WriteLine("");
  console_out.WriteLine("");
  // The prompt must be out before the program waits for the answer; left in a buffer, it would
  // appear only after the names were typed.
  console_out.Flush();
}

std::string Trimmed(const std::array<char, kDialogueNameWidth>& name) {
  // Removes the blank padding at the end only; blanks at the start or within a name stay part of
  // it. A name of nothing but blanks comes back empty.
  std::size_t n = name.size();
  while (n > 0 && name[n - 1] == ' ') --n;
  return std::string(name.data(), n);
}

// A network run's command line: the table names the inputs and gives each
// station its name, site and title, so an option that would be passed over
// is refused.
CommandLine NetworkRunChecked(CommandLine cl, std::size_t name_count) {
  if (name_count > 0) {
    return UsageError("--stations names the inputs: give no INPUT");
  }
  if (!cl.options.name.empty()) {
    return UsageError(
        "--stations names each station by its table's name column: give "
        "no --name");
  }
  // One test covers both options; with both given, the message speaks of the site.
  if (cl.options.have_site || !cl.options.title.empty()) {
    return UsageError(Join({"--stations takes each station's ",
                            cl.options.have_site
                                ? "site from its table's lat, elev, zh, zm and "
                                  "long columns: give no --site"
                                : "title from its table's title column: give "
                                  "no --title"}));
  }
  if (cl.options.dry_run) {
    return UsageError(
        "--dry-run reads one station file: give it a station's file and "
        "its options, not --stations");
  }
  // The input and report names are left empty here, since a network run has no single file to put
  // in them.
  return cl;
}

}  // namespace

// The arguments must come without the program's own name: the first one is already read as an
// option or a file name. Mistakes in the form of the command line return at once, even after a
// --help; mistakes inside a value wait until the loop ends.
CommandLine ParseCommandLine(std::span<const char* const> args) {
  CommandLine cl{CommandLine::Action::kRun, {}, {}};
  std::array<std::string, 2> names;
  std::size_t name_count = 0;
  bool options_end = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string_view arg = args[k];
    // A lone - has fewer than two characters and so counts as a name, which is how standard input
    // is given. An empty argument is a name too. After -- a file whose name begins with a dash can
    // be given.
    if (options_end || arg.size() < 2 || arg[0] != '-') {
      if (name_count == names.size()) {
        return UsageError(Join({"more than two names ('", arg,
                                "'): give the weather input and at most the "
                                "report"}));
      }
      names[name_count++] = std::string(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    const CommandOption* option = nullptr;
    std::string_view value;
    // Kept apart from the value itself, because --title= has a value that is empty: it must be
    // refused as empty and not take the next argument instead.
    bool has_value = false;
    if (arg[1] == '-') {
      std::string_view name = arg.substr(2);
      const auto eq = name.find('=');
      if (eq != std::string_view::npos) {
        // The split is at the first = only, so --columns=tmax=TX gives the name columns and the
        // value tmax=TX.
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
        has_value = true;
      }
      for (const CommandOption& o : kOptions) {
        // The long name must match in full; a shortened form such as --out is unknown.
        if (o.long_name == name) option = &o;
      }
    } else {
      for (const CommandOption& o : kOptions) {
        if (o.short_name == arg[1]) option = &o;
      }
      if (option != nullptr && arg.size() > 2) {
        // Text right after a short option is its value, so -j4 means 4 jobs. An option without an
        // argument cannot carry any, and short options are not combined: -hV is reported as
        // unknown.
        if (option->argument.empty()) option = nullptr;
        value = arg.substr(2);
        has_value = true;
      }
    }
    if (option == nullptr) {
      return UsageError(Join({"unknown option '", arg, "'"}));
    }
    // Only the long form gets here, as in --csv=yes or --csv=; the short form was turned into an
    // unknown option above.
    if (option->argument.empty() && has_value) {
      return UsageError(
          Join({"option '--", option->long_name, "' takes no argument"}));
    }
    if (!option->argument.empty() && !has_value) {
      if (k + 1 == args.size()) {
        return UsageError(Join(
            {"option '", arg, "' needs an argument (", option->argument, ")"}));
      }
      // The next argument is taken whatever it begins with, so that --missing -9999 and a site
      // with a southern latitude work. Advancing k keeps the loop from reading it again as an
      // option or a name.
      value = args[++k];
    }
    if (!option->argument.empty() && value.empty()) {
      return UsageError(
          Join({"option '", arg, "' needs a non-empty ", option->argument}));
    }
    option->apply(cl, value);
  }
  // Help, version and a bad option value leave before the checks below, so --help needs no input
  // file.
  if (cl.action != CommandLine::Action::kRun) return cl;
  // An empty table name means that the option was not given, since the loop refuses an empty
  // value. This test comes before the one on --jobs, which is valid only with a table.
  if (!cl.options.stations.empty()) {
    return NetworkRunChecked(std::move(cl), name_count);
  }
  if (cl.options.jobs > 0) {
    return UsageError("--jobs is for a network run (--stations TABLE)");
  }
  if (name_count == 0) return UsageError("no weather input file given");
  cl.options.input = names[0];
  // A report named on the command line is used as given, not placed in the output folder; only the
  // default name follows it. With -o out the default is out/report.txt, and with the current
  // folder plain report.txt.
  cl.options.report =
      name_count == 2
          ? names[1]
          : (cl.options.output_dir == "."
                 ? std::string("report.txt")
                 : Join({cl.options.output_dir, "/", "report.txt"}));
  return cl;
}

// The units --columns takes, by measure, and the date forms.
std::string UnitsHelp() {
  std::string text =
      "\nunits (after a column's ':'; a decimal factor may stand before "
      "one,\nas in 0.1 degC or 0.01 inch):\n";
  // The order here is the order in the help. A new unit of one of these measures appears by
  // itself, but a new measure has to be added to this list.
  for (const Measure m :
       {Measure::kTemperature, Measure::kRadiation, Measure::kWindSpeed,
        Measure::kVapourPressure, Measure::kRain, Measure::kRelativeHumidity}) {
    std::string line = Join({"  ", MeasureName(m), ":"});
    for (const Unit& u : kUnits) {
      if (u.measure == m) line += Join({" ", u.name});
    }
    text += line + "\n";
  }
  text += "  a date column's form:";
  for (const DateFormatInfo& f : kDateFormats) text += Join({" ", f.name});
  text += " (default: YYYY-MM-DD or M/D/YYYY)\n";
  return text;
}

std::string HelpText() {
  std::string text = Join({"usage: ", kUsage, "\n"});
  text +=
      "Computes daily reference evapotranspiration by seven methods from one\n"
      "weather station's daily records and compares the methods month by\n"
      "month. INPUT is the weather file; REPORT the report file (default:\n"
      "report.txt in the output folder). With no arguments the program asks\n"
      "for both names on the console. INPUT may also be a delimited file\n"
      "with a header row, as weather networks publish them (see --columns),\n"
      "and - is standard input.\n\noptions:\n";
  for (const CommandOption& o : kOptions) {
    std::string left = "  ";
    // The short name is a single character with no terminator, so the view needs its length of 1.
    // The blanks stand in for the four characters of "-o, " and keep the long names aligned.
    left += o.short_name != 0
                ? Join({"-", std::string_view(&o.short_name, 1), ", "})
                : std::string("    ");
    left += Join({"--", o.long_name});
    if (!o.argument.empty()) left += Join({" ", o.argument});
    // Shorter option texts are padded to 24 columns and one blank follows, so the help starts at
    // column 25, counted from 0, where the continuation lines start as well. A longer option text
    // would push its first help line to the right.
    if (left.size() < 24) left.resize(24, ' ');
    // The help wrapped to 79 columns, continued under its own start.
    std::string_view help = o.help;
    std::string line = left + " ";
    while (!help.empty()) {
      // Relies on the line so far being at most 79 characters; the subtraction is unsigned and
      // would wrap to a huge room otherwise.
      const std::size_t room = 79 - line.size();
      std::size_t cut = help.size();
      if (cut > room) {
        // The search may stop at the blank just past the room: with 25 columns used the room is
        // 54, and a blank at index 54 leaves 54 characters, a line of exactly 79. A first word
        // longer than the room is written whole, past the margin. Leading blanks were removed, so
        // the cut is never 0 and the loop always advances.
        cut = help.rfind(' ', room);
        if (cut == std::string_view::npos) cut = help.find(' ');
        if (cut == std::string_view::npos) cut = help.size();
      }
      line += help.substr(0, cut);
      text += line + "\n";
      help.remove_prefix(cut);
      while (!help.empty() && help.front() == ' ') help.remove_prefix(1);
      line.assign(25, ' ');
    }
  }
  text += UnitsHelp();
  text +=
      "\nexit status:\n"
      "  0  the input was read to its end\n"
      "  1  the input's data stopped the run (the outputs hold what came "
      "before;\n"
      "     an hourly file's bad hour replaces no output)\n"
      "  2  the run could not start (usage, a missing or unreadable file, an\n"
      "     output that would overwrite the input, a folder in use); nothing\n"
      "     was written\n"
      "  3  a file could not be read or written during the run; no output "
      "was\n"
      "     replaced\n";
  return text;
}

int RunDialogue(LineSource& console, OutputFile& console_out, std::FILE* err) {
  WritePrompt(console_out);
  std::array<char, kDialogueNameWidth> DATA1;
  std::array<char, kDialogueNameWidth> OUT1;
  // Blanks first, so that whatever part of a buffer the reader leaves unwritten is trimmed away
  // with the padding.
  DATA1.fill(' ');
  OUT1.fill(' ');
  std::size_t data1_length = 0;
  std::size_t out1_length = 0;
  const Field names[] = {
      Field::Chars(DATA1.data(), kDialogueNameWidth, &data1_length),
      Field::Chars(OUT1.data(), kDialogueNameWidth, &out1_length)};
  FreeFormatReader reader;
  RunStatus status;
  // From here an empty message stands for success; each failure sets one, and they share the exit
  // below.
  switch (reader.Read(console, names)) {
    case ReadOutcome::kDone:
      break;
    case ReadOutcome::kEndOfFile:
      // A failed read also arrives as the end of the file; the console's stored error number tells
      // the two apart.
      status.message =
          console.error() != 0
              ? Join({"cannot read the console input: ",
                      std::strerror(console.error())})
              : std::string(
                    "the console input ended before both file names "
                    "(weather input, report) were given");
      break;
    case ReadOutcome::kUnreadable:
      status.message = "the console input is not two file names";
      break;
  }
  // The buffers hold no more than the width, so a longer length means that the name there is cut
  // short, and using it could open or replace another file.
  if (status.message.empty() &&
      (data1_length > kDialogueNameWidth || out1_length > kDialogueNameWidth)) {
    status.message = Join(
        {"a file name is longer than the dialogue's ",
         std::to_string(kDialogueNameWidth),
         " characters; give it on the command line (etcross INPUT REPORT)"});
  }
  if (!status.message.empty()) {
    status.exit = kExitNotStarted;
    Diagnose(err, status);
    return status.exit;
  }
  RunOptions options;
  options.input = Trimmed(DATA1);
  options.report = Trimmed(OUT1);
  // Tells the run that its names came from the dialogue; the console is handed on as well, where a
  // command-line run gets none.
  options.dialogue = true;
  return RunStation(options, &console_out, err);
}

int RunProgram(std::span<const char* const> args, LineSource& console,
               OutputFile& console_out, std::FILE* err) {
  // Memory can run out anywhere below, in the parsing or in a run; the handler turns that into a
  // message and an exit status instead of ending the process abruptly.
  try {
    if (args.empty()) return RunDialogue(console, console_out, err);
    const CommandLine cl = ParseCommandLine(args);
    switch (cl.action) {
      case CommandLine::Action::kHelp:
        // The help text ends with a line end and WriteLine adds its own, so the last character is
        // dropped to avoid an empty line.
        console_out.WriteLine(HelpText().substr(0, HelpText().size() - 1));
        console_out.Flush();
        return kExitNormal;
      case CommandLine::Action::kVersion:
        console_out.WriteLine(Join({"etcross ", ETCROSS_VERSION}));
        console_out.Flush();
        return kExitNormal;
      case CommandLine::Action::kUsageError:
        Diagnose(err, RunStatus::Fail(
                          kExitNotStarted, {}, 0,
                          Join({cl.error, "; usage: ", kUsage,
                                " (etcross --help lists the options)"})));
        return kExitNotStarted;
      case CommandLine::Action::kRun:
        break;
    }
    // The parser has already refused a table together with --dry-run, so at most one of these two
    // tests holds.
    if (!cl.options.stations.empty()) return RunNetwork(cl.options, err);
    if (cl.options.dry_run) return DryRunStation(cl.options, console_out, err);
    return RunStation(cl.options, nullptr, err);
  } catch (const std::bad_alloc&) {
    Diagnose(err, RunStatus::Fail(kExitFileFailed, {}, 0,
                                  "out of memory; no output was replaced"));
    return kExitFileFailed;
  }
}

}  // namespace etcross
