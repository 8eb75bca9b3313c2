// What the passes tell the outputs, in order: the contract every output
// (outputs/run_output.h) is written against.
#include "run/passes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/fixed_source.h"
#include "outputs/negative_log.h"
#include "run/speed/speed.h"

namespace etcross {
namespace {

// Writes down each event as a line of text, and counts the days.
class RecordingOutput final : public RunOutput, public DaySink {
 public:
  std::vector<std::string> events;
  void Start(SeriesSet) override { events.push_back("start"); }
  void Header(const SiteHeader&, std::int32_t year,
              const HeaderFacts&) override {
    events.push_back("header " + std::to_string(year));
  }
  void Begin(const SiteHeader&, const StationFacts& station) override {
    events.push_back("begin " + station.key);
  }
  void AddDaySinks(std::vector<DaySink*>& sinks) override {
    sinks.push_back(this);
  }
  void Write(int, std::span<const DayOutputs> days) override {
    for (const DayOutputs& d : days) {
      events.push_back("day " + std::to_string(d.day.YEAR) + "-" +
                       std::to_string(d.day.M) + "-" +
                       std::to_string(d.day.DAY));
    }
  }
  void Close() override { events.push_back("days closed"); }
  void SegmentBegins(std::int32_t year) override {
    events.push_back("segment " + std::to_string(year));
  }
  void Comparison(const ComparisonSummary& c) override {
    // Joined by append: GCC 12's optimiser warns of a false overlap in
    // operator+ on short strings.
    std::string e = c.all_years ? "all" : "year";
    if (!c.all_years) e.append(" ").append(std::to_string(c.year));
    e.append(" ").append(std::to_string(c.first_year));
    e.append("..").append(std::to_string(c.last_year)).append(":");
    for (std::int32_t IM = 1; IM <= 12; ++IM) {
      if (c.read(IM) > 0) e.append(" ").append(std::to_string(c.used(IM)));
    }
    events.push_back(e);
  }
};

// Two days of January and one of February 2001, one of January 2002.
constexpr std::string_view kStation =
    "'Passes'\n"
    "2001 42.5 -114.3 1195 2 3\n"
    "2001 1 1 1 10 2 0.8 8 1.5 0 60 20\n"
    "2001 1 2 2 11 3 0.8 9 1.5 0 60 20\n"
    "2001 2 1 32 12 4 0.8 10 1.5 0 60 20\n"
    "2002 1 1 1 13 5 0.8 11 1.5 0 60 20\n";

TEST(PassesTest, TellEveryOutputTheStationItsDaysAndEachComparison) {
  const std::vector<std::string> expected = {
      "start",
      "header 2001",
      "begin station",
      "day 2001-1-1",
      "day 2001-1-2",
      "day 2001-2-1",
      "day 2002-1-1",
      "days closed",
      "all 2001..2002: 3 1",  // January of both years pooled, February
      "segment 2001",
      "year 2001 2001..2001: 2 1",
      "segment 2002",
      "year 2002 2002..2002: 1",
      "segment 2002",  // the read that finds the end of the input
  };
  // Read again for the per-year pass, and replayed: the same events.
  for (const bool replay : {false, true}) {
    SCOPED_TRACE(replay ? "replayed" : "read again");
    LineSource input;
    input.AttachText(kStation);
    FixedLayoutSource source(input, "station.dat");
    RecordingOutput out;
    std::vector<DaySink*> sinks;
    out.AddDaySinks(sinks);
    PlainDayOutlet days(sinks);
    OutputFile negdata;  // not open: nothing is negative here anyway
    NegativeLog log(negdata);
    const std::unique_ptr<PassShortcut> shortcut =
        replay ? MakePassShortcut(log) : nullptr;
    const PassSetup setup{source,  {&out},        days, log, shortcut.get(),
                          nullptr, "station.dat", "",   {},  false,
                          false,   false,         31};
    auto state = std::make_unique<ProgramState>();
    const RunStatus status = RunPasses(setup, *state);
    EXPECT_TRUE(status.ok()) << status.message;
    EXPECT_EQ(out.events, expected);
  }
}

}  // namespace
}  // namespace etcross
