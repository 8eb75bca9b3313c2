// The report file: site line, year blocks and the comparison reports.
#pragma once

#include <cstdint>

#include "comparison/summaries.h"
#include "input/weather_input.h"
#include "platform/output_file.h"

namespace etcross {

// SITE in columns 1-20, the year in 23-26.
void WriteSiteLine(const SiteHeader& site, std::int32_t YEAR, OutputFile& out);

// Two empty lines, "YEAR =  " and the year three times, an empty line.
void WriteYearBlock(std::int32_t YEAR, OutputFile& out);

// The three tables of monthly ratios, correlation coefficients and
// standard errors of estimate of the pairs compared. Where days with a
// method undefined are left out, the count row is followed by the days
// each month had in the comparison and the days left out of its fits.
void WriteComparisonReport(const ComparisonSummary& c, OutputFile& out);

}  // namespace etcross
