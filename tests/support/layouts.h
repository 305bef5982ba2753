// A board's hidden Gravlets as the lab's layout: bit k for sector k.
#pragma once

#include "core/board.h"
#include "lab/layout.h"

namespace gravlet::testing {

inline lab::Layout LayoutOf(const Board& board) {
  lab::Layout layout = 0;
  for (int k = 0; k < SectorCount; ++k) {
    const ColRow cell = SectorToColRow(k);
    if (board.Grid.occupied(cell.row, cell.col)) layout |= lab::SectorBit(k);
  }
  return layout;
}

}  // namespace gravlet::testing
