// Boards laid out by hand for tests.
#pragma once

#include <initializer_list>

#include "core/board.h"
#include "core/game.h"
#include "core/random_source.h"

namespace gravlet::testing {

// A game in play with Gravlets exactly at the given sectors.
inline Board BoardWithGravlets(std::initializer_list<int> sectors) {
  struct Unused final : RandomSource {
    double Next() override { return 0.0; }
  } random;
  Board board;
  NewGame(board, 0, random);  // every counter and text as for a new game
  board.NumGravlets = static_cast<int16_t>(sectors.size());
  for (int sector : sectors) {
    const auto [col, row] = SectorToColRow(sector);
    board.Grid(row, col) = 1;
  }
  return board;
}

}  // namespace gravlet::testing
