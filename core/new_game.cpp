#include "core/game.h"
#include "core/texts.h"

namespace gravlet {

void NewGame(Board& board, int count, RandomSource& random) {
  board.MarkerIndex = 0;
  board.NumGravlets = static_cast<int16_t>(count);
  board.BorderUsed.fill(0);
  board.Grid.clear();
  board.Score = 1000;
  board.ProbesUsed = 0;
  board.ReportText = text::NewQuadrantReport();
  board.ReportTitle = text::NewQuadrant;

  // Any of the 64 sectors may hide a Gravlet; a draw that lands on one
  // already taken is drawn again, so exactly `count` cells end up occupied.
  for (int hidden = 0; hidden < count;) {
    const int col = RandomBelow(random, FieldSize);
    const int row = RandomBelow(random, FieldSize);
    if (board.Grid(row, col) == 1) continue;
    board.Grid(row, col) = 1;
    ++hidden;
  }

  board.BoardLocked = false;
  board.DoneVisible = true;
  board.ScoreTitle = text::CurrentScore;
}

}  // namespace gravlet
