// Small helpers the tests share: the hidden layout of a board as the lab
// writes it, and waiting for something with a deadline.
#pragma once

#include <chrono>

#include "core/board.h"
#include "lab/analysis.h"

namespace gravlet::testing {

// The sectors that hold a Gravlet on `board`.
inline lab::Layout LayoutOf(const Board& board) {
  lab::Layout layout = 0;
  for (int k = 0; k < SectorCount; ++k) {
    const ColRow c = SectorToColRow(k);
    if (board.Grid.occupied(c.row, c.col)) layout |= lab::SectorBit(k);
  }
  return layout;
}

// Calls `step` (which lets the awaited thing happen and may block a little)
// until `done` holds; false when `deadline` passes first.
template <typename Done, typename Step>
bool WaitFor(Done done, Step step, std::chrono::milliseconds deadline = std::chrono::seconds(30)) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return done();
    step();
  }
  return true;
}

}  // namespace gravlet::testing
