// A layout's signature: the outcome of a probe from each of the 32 positions
// on a fresh board.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "lab/layout.h"
#include "lab/tracer.h"

namespace gravlet::lab {

using Signature = std::array<Outcome, 32>;
inline constexpr Outcome Unknown = 0xFF;

// The outcome of every position, traced only when not known yet: a probe
// that leaves at q also answers for q, since every path can be flown
// backwards.
class LazySignature {
 public:
  LazySignature(const TraceTables& tables, const Pictures& pictures)
      : tables_(tables), pictures_(pictures) {
    outcomes_.fill(Unknown);
  }

  Outcome operator[](int position) {
    Outcome& known = outcomes_[position];
    if (known == Unknown) {
      known = Trace(tables_, pictures_, position);
      if (IsExit(known)) outcomes_[known] = static_cast<Outcome>(position);
    }
    return known;
  }

  // Every position: the entry cells settle many at once, the rest fly
  // together.
  const Signature& Complete() {
    std::uint32_t open = 0;
    for (int p = 0; p < 32; ++p) open |= static_cast<std::uint32_t>(outcomes_[p] == Unknown) << p;
    const EntryOutcomes entries = EntriesOf(pictures_);
    for (std::uint32_t hit = entries.hit & open; hit != 0; hit &= hit - 1) {
      outcomes_[__builtin_ctz(hit)] = OutcomeHit;
    }
    for (std::uint32_t back = entries.back & open; back != 0; back &= back - 1) {
      outcomes_[__builtin_ctz(back)] = OutcomeBack;
    }
    FlyAll(tables_, pictures_, open & ~(entries.hit | entries.back), outcomes_);
    return outcomes_;
  }

 private:
  const TraceTables& tables_;
  Pictures pictures_;
  Signature outcomes_;
};

Signature SignatureOf(Layout layout);

// The same signature seen through symmetry g: image[g(p)] = g(signature[p]).
Signature MapSignature(int g, const Signature& signature);

}  // namespace gravlet::lab
