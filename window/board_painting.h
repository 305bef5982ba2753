// The painting of the game's whole client area: the window face, the score
// and report panels, and the field.
#pragma once

#include "core/board.h"
#include "core/random_source.h"
#include "kit/canvas.h"

namespace gravlet {

// Paints everything afresh with a new star field (StarNumbers from `random`)
// and resets every sector and launch button picture in `board`. The rest of
// the board is left alone: the caller starts a game or lays out an example.
void DrawBoard(Canvas& canvas, Board& board, RandomSource& random);

}  // namespace gravlet
