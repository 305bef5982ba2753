// Why a sector is certain: the fewest probes of a game that together prove
// that a sector holds a Gravlet in every layout that fits, or in none.
//
// The answer is a smallest set: no set with fewer probes proves it. Of the
// smallest sets, it is the first in launch order (the one whose earliest
// probe comes first, and so on), and the answer says whether it is the only
// one of its size. How the search stays fast: proof.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lab/analysis.h"
#include "lab/knowledge.h"

namespace gravlet::lab {

enum class Certainty {
  Uncertain,  // some fitting layouts have a Gravlet there and some do not
  Occupied,   // every fitting layout has a Gravlet there
  Empty,      // none has
  NoLayout,   // no layout fits the observations at all
};

// What `observations` say about `sector` with `gravlets` Gravlets; nothing
// when `cancelled` said so first.
std::optional<Certainty> SectorCertainty(int gravlets, const std::vector<Observation>& observations,
                                         int sector, const Cancelled& cancelled = {});

struct Proof {
  Certainty certainty = Certainty::Uncertain;
  // For Occupied or Empty: the indices into the observations of a smallest
  // set of probes that proves it, ascending. Empty otherwise (and when the
  // cells already known prove it alone).
  std::vector<int> probes;
  // No other set of as few probes proves it.
  bool only = false;
};

// The probes that prove what is certain about `sector`; nothing when
// `cancelled` said so first. Asked between steps of the search, from the
// calling thread only.
std::optional<Proof> Prove(int gravlets, const std::vector<Observation>& observations, int sector,
                           const Cancelled& cancelled = {});
// The same with some cells known beforehand (`known`, counted in it): what
// earlier steps of a deduction settled.
std::optional<Proof> Prove(int gravlets, const std::vector<Observation>& observations, int sector,
                           const Knowledge& known, const Cancelled& cancelled = {});

// The observations of `subset` (bit i: observation i; all of them when left
// out) in the order a walk through their shapes launches them.
std::vector<const Observation*> WalkOrder(const std::vector<Observation>& observations,
                                          std::uint64_t subset = ~std::uint64_t{0});

// What a subset of the observations settles on its own, given `known`: the
// sectors that hold a Gravlet in every fitting layout (`full`) or in none
// (`empty`), the known cells among them. `layouts` is false when no layout
// fits. The walk stops as soon as every sector of `asked` is seen both ways;
// then only what it says of those is exact, and the others may be left out.
struct Settled {
  Layout full = 0;
  Layout empty = 0;
  bool layouts = false;
};
Settled SettledBy(int gravlets, const std::vector<Observation>& observations, std::uint64_t subset,
                  const Knowledge& known, Layout asked = ~Layout{0});

}  // namespace gravlet::lab
