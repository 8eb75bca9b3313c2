// The command line: options in both spellings, names taken as given, the
// output folder, and the same outputs as the dialogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/run/run_fixture.h"

namespace etcross {
namespace {

using testing::ScratchFolder;

// Checks the command line at two levels: ParseCommandLine alone, from an argument list to an
// action and its options, and whole runs in scratch folders, judged by exit status, console text,
// error text and the files left behind. Two tables of cases each feed one loop, where SCOPED_TRACE
// names the row that fails. The remaining tests compare a command-line run with a dialogue run on
// the same station, and pin the output of help, version and a data error. This short station is
// the input of the table of whole runs.
const char* kStation =
    "'Test Site'\n2001 42.55 -114.35 1195 2 2\n"
    "2001 7 15 196 33.0 14.0 1.20 29.0 3.0 5.0 70 20\n"
    "2001 7 16 197 31.0 12.0 1.10 28.0 2.0 0.0 70 20\n";
// The outputs whose names no argument changes; an output folder only moves them. The report is
// left out because its name can be given.
const char* const kFixedNames[] = {"DAILY",    "ELEMENTS", "SOLAR",
                                   "ETrsETos", "KM82ETos", "NEGDATA"};

TEST(CommandLineTest, ParsesOptionsAndNames) {
  // One argument list and the parse it must give. The default report goes into the output folder,
  // but a report named by the user is kept as given: "-o out st.dat" expects out/report.txt, while
  // "st.dat --output-dir out r.txt" expects plain r.txt.
  struct Case {
    const char* name;
    std::vector<const char*> args;
    CommandLine::Action action;
    const char* input;
    const char* report;
    const char* output_dir;
    bool csv;
  } cases[] = {
      {"input only",
       {"st.dat"},
       CommandLine::Action::kRun,
       "st.dat",
       "report.txt",
       ".",
       false},
      {"input and report",
       {"st.dat", "r.txt"},
       CommandLine::Action::kRun,
       "st.dat",
       "r.txt",
       ".",
       false},
      {"-o DIR",
       {"-o", "out", "st.dat"},
       CommandLine::Action::kRun,
       "st.dat",
       "out/report.txt",
       "out",
       false},
      {"-oDIR",
       {"-oout", "st.dat"},
       CommandLine::Action::kRun,
       "st.dat",
       "out/report.txt",
       "out",
       false},
      {"--output-dir DIR",
       {"st.dat", "--output-dir", "out", "r.txt"},
       CommandLine::Action::kRun,
       "st.dat",
       "r.txt",
       "out",
       false},
      {"--output-dir=DIR",
       {"--output-dir=out", "st.dat"},
       CommandLine::Action::kRun,
       "st.dat",
       "out/report.txt",
       "out",
       false},
      {"--csv",
       {"--csv", "st.dat"},
       CommandLine::Action::kRun,
       "st.dat",
       "report.txt",
       ".",
       true},
      {"-- ends the options",
       {"--", "-o", "--csv"},
       CommandLine::Action::kRun,
       "-o",
       "--csv",
       ".",
       false},
      {"absolute names with commas and blanks",
       {"/data/my station, 2015.dat", "/tmp/a b/r,1.txt"},
       CommandLine::Action::kRun,
       "/data/my station, 2015.dat",
       "/tmp/a b/r,1.txt",
       ".",
       false},
      {"-h", {"-h"}, CommandLine::Action::kHelp, "", "", ".", false},
      {"--help among others",
       {"st.dat", "--help"},
       CommandLine::Action::kHelp,
       "",
       "",
       ".",
       false},
      {"-V", {"-V"}, CommandLine::Action::kVersion, "", "", ".", false},
      {"--version",
       {"--version"},
       CommandLine::Action::kVersion,
       "",
       "",
       ".",
       false},
      {"unknown long option",
       {"--bogus", "st.dat"},
       CommandLine::Action::kUsageError,
       "",
       "",
       ".",
       false},
      {"unknown short option",
       {"-x", "st.dat"},
       CommandLine::Action::kUsageError,
       "",
       "",
       ".",
       false},
      {"missing argument",
       {"st.dat", "-o"},
       CommandLine::Action::kUsageError,
       "",
       "",
       ".",
       false},
      {"argument to a flag",
       {"--csv=yes", "st.dat"},
       CommandLine::Action::kUsageError,
       "",
       "",
       ".",
       false},
      {"a clear-sky form not known",
       {"--rso", "simple", "st.dat"},
       CommandLine::Action::kUsageError,
       "",
       "",
       ".",
       false},
      {"a declination not known",
       {"--declination=spencer", "st.dat"},
       CommandLine::Action::kUsageError,
       "",
       "",
       ".",
       false},
      {"three names",
       {"a", "b", "c"},
       CommandLine::Action::kUsageError,
       "",
       "",
       ".",
       false},
      {"no name",
       {"--csv"},
       CommandLine::Action::kUsageError,
       "",
       "",
       ".",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLine cl = ParseCommandLine(c.args);
    EXPECT_EQ(cl.action, c.action) << cl.error;
    // A usage error must also carry a message. Its wording is not pinned here, so any text but the
    // empty one passes.
    if (c.action == CommandLine::Action::kUsageError) {
      EXPECT_NE(cl.error, "");
    }
    // Options are compared only for a run. The empty names in the help, version and error rows are
    // fillers that are never checked.
    if (c.action != CommandLine::Action::kRun) continue;
    EXPECT_EQ(cl.options.input, c.input);
    EXPECT_EQ(cl.options.report, c.report);
    EXPECT_EQ(cl.options.output_dir, c.output_dir);
    EXPECT_EQ(cl.options.csv, c.csv);
    EXPECT_FALSE(cl.options.dialogue);
  }
}

TEST(CommandLineTest, WholeRunsAndTheirFiles) {
  struct Case {
    const char* name;
    // Strings rather than char pointers, because one row builds a 127-character report name at run
    // time.
    std::vector<std::string> args;
    int status;
    const char* report;     // where the report must be; empty: none
    const char* fixed_dir;  // where the fixed-name files must be
    const char* error;      // what standard error must hold
  } cases[] = {
      {"input only", {"st.dat"}, 0, "report.txt", ".", ""},
      {"a folder created with its parents",
       {"-o", "a/b/c", "st.dat"},
       0,
       "a/b/c/report.txt",
       "a/b/c",
       ""},
      {"a relative report beside a folder",
       {"--output-dir=out", "st.dat", "mine.txt"},
       0,
       "mine.txt",
       "out",
       ""},
      {"names with blanks, commas and 120 characters",
       {std::string("my st,ation.dat"), std::string(120, 'r') + ", x.txt"},
       0,
       nullptr,
       ".",
       ""},
      {"an output folder that is a file",
       {"-o", "st.dat", "st.dat"},
       2,
       "",
       "",
       "etcross: st.dat: cannot create the output folder"},
      {"a missing input",
       {"none.dat"},
       2,
       "",
       "",
       "etcross: cannot open 'none.dat': No such file or directory\n"},
      {"an unknown option",
       {"--frobnicate", "st.dat"},
       2,
       "",
       "",
       "etcross: unknown option '--frobnicate'; usage: etcross [OPTIONS] "
       "INPUT [REPORT] (etcross --help lists the options)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each row, so that files from one run cannot satisfy or spoil the checks of
    // the next.
    ScratchFolder dir;
    dir.Write("st.dat", kStation);
    dir.Write("my st,ation.dat", kStation);
    const auto r = dir.RunArgs(c.args);
    EXPECT_EQ(r.status, c.status) << r.errors;
    EXPECT_EQ(r.console, "");  // nothing on standard output
    // rfind with position 0 tests for a prefix, so a row may give just the start of a message. An
    // empty prefix matches any text, which is why successful rows are checked again below for no
    // errors at all.
    EXPECT_EQ(r.errors.rfind(c.error, 0), 0u) << r.errors;
    // A run that fails to start must leave neither a daily file nor a default report; the row's
    // other file fields do not apply.
    if (c.status != 0) {
      EXPECT_FALSE(dir.Exists("DAILY"));
      EXPECT_FALSE(dir.Exists("report.txt"));
      continue;
    }
    EXPECT_EQ(r.errors, "");
    // A null report marks the row with the long name, which is rebuilt here: 120 letters and the 7
    // characters of ", x.txt". The expression must stay the same as the one in that row's
    // arguments.
    const std::string report =
        c.report != nullptr ? c.report : std::string(120, 'r') + ", x.txt";
    // The report opens with the title padded to 22 columns and then the year: 9 characters, 13
    // blanks and 4 digits make the 26 compared.
    EXPECT_EQ(dir.Read(report).substr(0, 26), "Test Site             2001");
    for (const char* name : kFixedNames) {
      EXPECT_TRUE(dir.Exists(std::string(c.fixed_dir) + "/" + name)) << name;
    }
  }
}

TEST(CommandLineTest, SameOutputsAsTheDialogueOnTheBundledStation) {
  const std::string station_path =
      std::string(ETCROSS_TEST_DATA_DIR) + "/../examples/station.dat";
  std::ifstream in(station_path, std::ios::binary);
  std::stringstream station;
  station << in.rdbuf();
  // A stream that failed to open would leave this text empty, and the two runs would then be
  // compared on an empty station. The size check stops the test first.
  ASSERT_GT(station.str().size(), 1000u);

  ScratchFolder dialogue;
  dialogue.Write("station.dat", station.str());
  // The dialogue gets both file names in one line of input and writes into the top of its own
  // folder.
  ASSERT_EQ(dialogue.Run("station.dat report.txt\n").status, kExitNormal);
  ScratchFolder command;
  command.Write("station.dat", station.str());
  // Here the option follows the input name, and no report is named, so the default one lands in
  // out beside the fixed-name files.
  const auto r = command.RunArgs({"station.dat", "-o", "out"});
  ASSERT_EQ(r.status, kExitNormal) << r.errors;
  EXPECT_EQ(command.Read("out/report.txt"), dialogue.Read("report.txt"));
  for (const char* name : kFixedNames) {
    EXPECT_EQ(command.Read(std::string("out/") + name), dialogue.Read(name))
        << name;
  }
}

TEST(CommandLineTest, HelpVersionAndTheDataStopOnStandardError) {
  ScratchFolder dir;
  auto r = dir.RunArgs({"--help"});
  EXPECT_EQ(r.status, kExitNormal);
  // Only the first line of the help is pinned; the loop below looks for further pieces anywhere in
  // the text, so the rest can be reworded freely.
  EXPECT_EQ(r.console.rfind("usage: etcross [OPTIONS] INPUT [REPORT]\n", 0),
            0u);
  for (const char* text : {"--output-dir", "--csv", "--html", "--check",
                           "--version", "exit status", "  3  "}) {
    EXPECT_NE(r.console.find(text), std::string::npos) << text;
  }
  r = dir.RunArgs({"-V"});
  EXPECT_EQ(r.status, kExitNormal);
  EXPECT_EQ(r.console, "etcross " ETCROSS_TEST_VERSION "\n");
  // No "ERROR IN DATA" on the command line: the diagnostic says it all.
  dir.Write("bad.dat",
            "'T'\n2001 42 -114 1195 2 2\n2001 7 x 196 1 1 1 1 1 "
            "1 1 1\n");
  r = dir.RunArgs({"bad.dat"});
  EXPECT_EQ(r.status, kExitDataStopped);
  EXPECT_EQ(r.console, "");
  EXPECT_EQ(r.errors,
            "etcross: bad.dat:3: cannot read DAY of daily record 1 from "
            "'x'\n");
}

}  // namespace
}  // namespace etcross
