// Writes the benchmark's deterministic station to standard output.
//
//   etcross_make_station FIRST_YEAR YEARS
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/station_generator.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string station =
      etcross::bench::MakeStation(std::atoi(argv[1]), std::atoi(argv[2]));
  return std::fwrite(station.data(), 1, station.size(), stdout) ==
                 station.size()
             ? 0
             : 1;
}
