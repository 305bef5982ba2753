// The painting of the field both programs show: the black playfield with its
// grey corners, the star field and the grid.
#pragma once

#include "board/star_field.h"
#include "core/random_source.h"
#include "kit/canvas.h"

namespace gravlet {

// Paints the field afresh, pixels 5 to 355 each way, with a new star field
// (StarNumbers from `random`); nothing outside it.
void DrawField(Canvas& canvas, RandomSource& random);

}  // namespace gravlet
