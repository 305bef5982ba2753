// What the probes said about the marking at DONE: the scoring the verdict
// gives, worked out from the analysis of the probes launched before it.
#pragma once

#include <cstdint>
#include <vector>

#include "lab/analysis.h"

namespace gravlet::coach {

struct Verdict {
  std::uint64_t layouts = 0;     // layouts that fitted every probe launched before DONE
  bool forced = false;           // only one did: the markers had to go where they went
  bool markingFitted = false;    // the marked sectors were one of those layouts
  double chanceRight = 0.0;      // the chance that the marking was the hidden layout
  double expectedCorrect = 0.0;  // markers expected on a Gravlet, over the fitting layouts
};

Verdict Judge(const lab::Analysis& atDone, lab::Layout marked,
              const std::vector<lab::Observation>& observations);

}  // namespace gravlet::coach
