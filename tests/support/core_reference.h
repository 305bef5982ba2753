// The game core as the reference the lab is checked against: layouts become
// real boards and every probe goes through LaunchProbe on a fresh copy.
#pragma once

#include <bit>
#include <random>
#include <utility>
#include <vector>

#include "core/game.h"
#include "lab/signature.h"
#include "support/boards.h"

namespace gravlet::lab::testing {

inline Outcome CoreOutcome(const Board& fresh, int position) {
  Board board = fresh;
  return OutcomeOf(*LaunchProbe(board, position));
}

inline Signature CoreSignature(Layout layout) {
  const Board fresh = gravlet::testing::BoardWithLayout(layout);
  Signature signature;
  for (int p = 0; p < PositionCount; ++p) signature[p] = CoreOutcome(fresh, p);
  return signature;
}

inline Layout RandomLayout(std::mt19937_64& random, int gravlets) {
  Layout layout = 0;
  while (std::popcount(layout) < gravlets)
    layout |= SectorBit(static_cast<int>(random() % SectorCount));
  return layout;
}

// Every layout of `gravlets` Gravlets, in ascending bit order.
template <typename Visit>
void ForEachLayout(int gravlets, Visit&& visit, int from = 0, Layout layout = 0) {
  if (gravlets == 0) {
    visit(layout);
    return;
  }
  for (int s = from; s <= SectorCount - gravlets; ++s) {
    ForEachLayout(gravlets - 1, visit, s + 1, layout | SectorBit(s));
  }
}

}  // namespace gravlet::lab::testing

namespace gravlet::lab::testing {

// All 41664 layouts of 3 Gravlets with their signatures through the core,
// worked out once per test run.
const std::vector<std::pair<Layout, Signature>>& CoreSignaturesOfThree();

}  // namespace gravlet::lab::testing
