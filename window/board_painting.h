// The painting of the whole client area: window face, panels, playfield,
// star field and grid.
#pragma once

#include "core/board.h"
#include "core/random_source.h"
#include "window/canvas.h"

namespace gravlet {

// Paints everything afresh with a new star field (820 numbers from `random`)
// and resets every sector and launch button picture in `board`. The rest of
// the board is left alone: the caller starts a game or lays out an example.
void DrawBoard(Canvas& canvas, Board& board, RandomSource& random);

}  // namespace gravlet
