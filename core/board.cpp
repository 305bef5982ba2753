#include "core/board.h"

#include <cassert>

namespace gravlet {

Board::Board() { ResetPictures(*this); }

ColRow SectorToColRow(int index) {
  const int row = index / FieldSize;
  return {index - row * FieldSize, row};
}

// Positions run clockwise from the top-left: 0..7 along the top left to
// right, 8..15 down the right side, 16..23 along the bottom right to left,
// 24..31 up the left side.
ColRow EntryCell(int position) {
  assert(position >= 0 && position < PositionCount);
  switch (position / FieldSize) {
    case 0: return {position, 0};
    case 1: return {7, position - 8};
    case 2: return {23 - position, 7};
    default: return {0, 31 - position};
  }
}

ColRow EntryStep(int position) {
  assert(position >= 0 && position < PositionCount);
  switch (position / FieldSize) {
    case 0: return {0, +1};
    case 1: return {-1, 0};
    case 2: return {0, -1};
    default: return {+1, 0};
  }
}

int ExitPosition(ColRow outside) {
  if (outside.col < 0) return 31 - outside.row;
  if (outside.col >= FieldSize) return outside.row + 8;
  if (outside.row < 0) return outside.col;
  assert(outside.row >= FieldSize);
  return 23 - outside.col;
}

void ResetPictures(Board& board) {
  board.ButtonShows.fill(ImageButton);
  board.SectorShows.fill(ImageSpace);
}

}  // namespace gravlet
