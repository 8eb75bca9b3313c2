// The report file: site line, year blocks and the comparison reports.
#pragma once

#include <cstdint>

#include "input/weather_input.h"
#include "reports/output_file.h"
#include "stats/regression.h"

namespace etcross {

// SITE in columns 1-20, the year in 23-26.
void WriteSiteLine(const SiteHeader& site, std::int32_t YEAR, OutputFile& out);

// Two empty lines, "YEAR =  " and the year three times, an empty line.
void WriteYearBlock(std::int32_t YEAR, OutputFile& out);

// The three tables of monthly ratios, correlation coefficients and
// standard errors of estimate of the seven method pairs.
void WriteComparisonReport(const PairStatistics& stats, OutputFile& out);

}  // namespace etcross
