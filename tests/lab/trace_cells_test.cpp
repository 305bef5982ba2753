#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "support/core_reference.h"
#include "lab/tracer.h"

namespace gravlet {
void PrintTo(const ColRow& cell, std::ostream* out) {
  *out << '(' << cell.col << ", " << cell.row << ')';
}
}  // namespace gravlet

namespace gravlet::lab {
namespace {

// The game's own path is the reference, for every outcome: every layout of
// one and two Gravlets (turns near the edge, sent back at the edge and
// further in, detours) and random crowded ones.
TEST(TraceCells, AreTheCellsTheGameTraces) {
  std::vector<Layout> layouts = {0, ~Layout{0}};
  for (int gravlets : {1, 2}) {
    testing::ForEachLayout(gravlets, [&](Layout layout) { layouts.push_back(layout); });
  }
  std::mt19937_64 random(11);
  for (int i = 0; i < 3000; ++i) {
    Layout layout = 0;
    while (std::popcount(layout) < 3 + i % 10) layout |= SectorBit(random() % SectorCount);
    layouts.push_back(layout);
  }
  for (Layout layout : layouts) {
    const Board fresh = gravlet::testing::BoardWithLayout(layout);
    for (int p = 0; p < PositionCount; ++p) {
      Board board = fresh;
      std::vector<ColRow> path;
      LaunchProbe(board, p, &path);
      ASSERT_EQ(TraceCells(layout, p), path) << std::hex << layout << std::dec << " from " << p;
    }
  }
}

}  // namespace
}  // namespace gravlet::lab
