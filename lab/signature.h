// A layout's signature: the outcome of a probe from each launch position on
// a fresh board.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "lab/layout.h"
#include "lab/tracer.h"

namespace gravlet::lab {

using Signature = std::array<Outcome, PositionCount>;

// Every position at once: the entry cells settle many, the rest fly
// together.
inline Signature SignatureOf(const TraceTables& tables, const TurnedLayouts& turned) {
  Signature outcomes;
  const EntryOutcomes entries = EntriesOf(turned);
  for (std::uint32_t hit = entries.hit; hit != 0; hit &= hit - 1)
    outcomes[__builtin_ctz(hit)] = OutcomeHit;
  for (std::uint32_t back = entries.back; back != 0; back &= back - 1) {
    outcomes[__builtin_ctz(back)] = OutcomeBack;
  }
  FlyAll(tables, turned, ~(entries.hit | entries.back), outcomes);
  return outcomes;
}

Signature SignatureOf(Layout layout);

// The same signature seen through symmetry g: image[g(p)] = g(signature[p]).
Signature MapSignature(int g, const Signature& signature);

}  // namespace gravlet::lab
