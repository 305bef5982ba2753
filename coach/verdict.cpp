/*
 * Checks a marking against the analysis of the probes: it fits only when it has as many markers as
 * there are Gravlets and its signature repeats each observed outcome.
 */
#include "coach/verdict.h"

#include "lab/signature.h"

namespace gravlet::coach {

Verdict Judge(const lab::Analysis& atDone, lab::Layout marked,
              const std::vector<lab::Observation>& observations) {
  Verdict verdict;
  verdict.layouts = atDone.layouts;
  verdict.forced = atDone.layouts == 1;
  verdict.markingFitted = __builtin_popcountll(marked) == atDone.gravlets;
  if (verdict.markingFitted) {
    const lab::Signature signature = lab::SignatureOf(marked);
    for (const lab::Observation& seen : observations) {
      if (signature[seen.position] != seen.outcome) verdict.markingFitted = false;
    }
  }
  // No fitting layout: the chances stay 0 and nothing below divides by zero.
  if (atDone.layouts == 0) return verdict;
  const double total = static_cast<double>(atDone.layouts);
  verdict.chanceRight = verdict.markingFitted ? 1.0 / total : 0.0;
  for (int k = 0; k < 64; ++k) {
    // With 4 layouts, marked sectors counted 3 and 1 add 0.75 + 0.25.
    if (marked >> k & 1) verdict.expectedCorrect += static_cast<double>(atDone.sectors[k]) / total;
  }
  return verdict;
}

}  // namespace gravlet::coach
