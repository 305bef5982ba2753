// What the board's places are called for assistive technology, in the words
// a player uses, and what each tells of what it shows: one table for both
// front ends.
#pragma once

#include <array>

#include <QString>

#include "board/place.h"
#include "core/board.h"

namespace gravlet {

// Rows 1 to 8 from the top, columns 1 to 8 from the left, and the side of
// the field a launch button stands on.
QString SectorName(int k);
QString LaunchButtonName(int p);
QString PlaceName(Place place);

// What a sector showing `shows` tells: empty, marked, and after DONE how it
// was graded.
QString SectorDescription(Image shows);
// What a launch button is called: the game's names, or the coach's.
using ButtonNaming = QString (*)(int p);

// What launch button `p` tells, given what every launch button shows; a
// probe tile names the other end of its pair, called by `name`. `board`
// settles which end that is when the tiles have come round again and one
// tile marks two pairs.
QString LaunchButtonDescription(int p, const std::array<Image, PositionCount>& buttonShows,
                                const Board& board, ButtonNaming name = LaunchButtonName);
// What `place` tells while its picture shows `shows` and the board holds
// `board`: a picture may still show what the board has already left behind.
// DONE tells nothing beyond its name.
QString PlaceDescription(Place place, Image shows, const Board& board,
                         ButtonNaming name = LaunchButtonName);

// A pressed launch button or DONE.
bool ShowsPressed(Image image);

}  // namespace gravlet
