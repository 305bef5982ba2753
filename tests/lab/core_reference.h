// The game core as the reference the lab is checked against: layouts become
// real boards and every probe goes through LaunchProbe on a fresh copy.
#pragma once

#include <utility>
#include <vector>

#include "core/game.h"
#include "lab/signature.h"
#include "support/boards.h"

namespace gravlet::lab::testing {

inline Board BoardOf(Layout layout) {
  Board board = gravlet::testing::BoardWithGravlets({});
  for (int s = 0; s < 64; ++s) {
    if (layout >> s & 1) {
      const auto [col, row] = SectorToColRow(s);
      board.Grid(row, col) = 1;
    }
  }
  return board;
}

inline Outcome CoreOutcome(const Board& fresh, int position) {
  Board board = fresh;
  switch (*LaunchProbe(board, position)) {
    case ProbeOutcome::Hit: return OutcomeHit;
    case ProbeOutcome::Reflection: return OutcomeBack;
    case ProbeOutcome::ExitElsewhere: break;
  }
  return static_cast<Outcome>(board.ExitPos);
}

inline Signature CoreSignature(Layout layout) {
  const Board fresh = BoardOf(layout);
  Signature signature;
  for (int p = 0; p < 32; ++p) signature[p] = CoreOutcome(fresh, p);
  return signature;
}

// Every layout of `gravlets` Gravlets, in ascending bit order.
template <typename Visit>
void ForEachLayout(int gravlets, Visit&& visit, int from = 0, Layout layout = 0) {
  if (gravlets == 0) {
    visit(layout);
    return;
  }
  for (int s = from; s <= 64 - gravlets; ++s) {
    ForEachLayout(gravlets - 1, visit, s + 1, layout | SectorBit(s));
  }
}

}  // namespace gravlet::lab::testing

namespace gravlet::lab::testing {

// All 41664 layouts of 3 Gravlets with their signatures through the core,
// worked out once per test run.
const std::vector<std::pair<Layout, Signature>>& CoreSignaturesOfThree();

}  // namespace gravlet::lab::testing
