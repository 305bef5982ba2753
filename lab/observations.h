// Observations as the player writes them down, one a line:
//   3 hit        the probe from position 3 was captured
//   26 back      it came back out at 26
//   30 exit 13   it left at 13
// Blank lines and everything after a '#' are skipped.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "lab/analysis.h"

namespace gravlet::lab {

struct ParseResult {
  std::vector<Observation> observations;
  std::string error;  // "line N: what is wrong"; empty when all is well
  bool ok() const { return error.empty(); }
};

// Reads observations, stopping at the first line that is wrong. A position
// may be used once: as the entry of one probe or the exit of one.
ParseResult ParseObservations(std::istream& in);

std::string Describe(const Observation& observation);  // "30 exit 13"

}  // namespace gravlet::lab
