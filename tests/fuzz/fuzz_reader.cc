// Arbitrary bytes as a weather input file, read as the run reads it: the
// header, then daily records with steps back and a return to the start.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input/weather_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace etcross;
  LineSource src;
  src.AttachText(std::string_view(reinterpret_cast<const char*>(data), size));
  FreeFormatReader reader;
  SiteHeader site;
  DailyRecord day;
  ReadFailure failure;
  for (int pass = 0; pass < 2; ++pass) {
    if (ReadTitle(reader, src, site, &failure) != ReadOutcome::kDone) break;
    if (ReadSiteLine(reader, src, site, day, &failure) != ReadOutcome::kDone) {
      break;
    }
    int records = 0;
    while (ReadDailyRecord(reader, src, day, &failure) == ReadOutcome::kDone) {
      if (++records % 7 == 0) {
        src.StepBack();
        ReadDailyRecord(reader, src, day, &failure);
      }
    }
    src.Rewind();
  }
  return 0;
}
