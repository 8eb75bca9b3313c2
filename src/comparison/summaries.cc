/*
 * Copies the comparison's facts and day counts, then fits its months from the same store, which
 * must still hold its days.
 */
#include "comparison/summaries.h"

namespace etcross {

void SummarizeComparison(const SampleStore& store, const ComparisonFacts& facts,
                         bool with_fits, ComparisonSummary& summary) {
  summary.all_years = facts.all_years;
  summary.year = facts.year;
  summary.first_year = facts.first_year;
  summary.last_year = facts.last_year;
  summary.skips_undefined = facts.skips_undefined;
  summary.left_out_reason = facts.left_out_reason;
  summary.series = store.present;
  for (std::int32_t IM = 1; IM <= 12; ++IM) {
    summary.used(IM) = store.IDY(IM);
    summary.left_out(IM) = store.LEFT(IM);
  }
  // CompareMonths writes nothing for months under two days or absent pairs, so a reused summary
  // would keep old figures there.
  summary.stats.AAN.Fill(0);
  summary.stats.BB.Fill(0);
  summary.stats.RR.Fill(0);
  summary.stats.SSEE.Fill(0);
  CompareMonths(store, summary.stats);
  summary.has_fits = with_fits;
  // fits keeps its earlier contents here; has_fits tells whether it is current.
  if (!with_fits) return;
  for (std::int32_t IM = 1; IM <= 12; ++IM) {
    summary.fits[static_cast<std::size_t>(IM - 1)] =
        SummarizeFits(store, IM, store.IDY(IM));
  }
}

}  // namespace etcross
