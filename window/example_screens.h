// The Help ▸ Examples screens, shown in the game window itself. Each gives
// up the game in progress and leaves the board locked with every launch
// position used, until the next new game.
#pragma once

#include "window/example_diagrams.h"

namespace gravlet {

class Radar;

// Paints the board afresh and lays out one fixed diagram. The hidden
// Gravlets, counters and chosen number of the interrupted game stay as they
// were.
void ShowFixedExample(Radar& radar, FixedExample example);

// A real game of five Gravlets, revealed, with a probe launched from every
// position in turn; a position an earlier probe left by beeps.
void RunSampleRun(Radar& radar);

}  // namespace gravlet
