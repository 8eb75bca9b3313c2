// Writes the benchmark's deterministic station to standard output.
//
//   etcross_make_station FIRST_YEAR YEARS [csv]
//
// With csv, the same records as a delimited file with a header row.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/station_generator.h"

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "csv") == 0)) return 2;
  std::string station =
      etcross::bench::MakeStation(std::atoi(argv[1]), std::atoi(argv[2]));
  if (argc == 4) station = etcross::bench::AsDelimited(station);
  return std::fwrite(station.data(), 1, station.size(), stdout) ==
                 station.size()
             ? 0
             : 1;
}
