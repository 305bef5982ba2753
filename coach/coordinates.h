// The coach's words for the board's places, as it draws them round the
// field: columns are the letters A to H from the left, rows the numbers 1 to
// 8 from the top. A sector is its column and row ("C5"); a launch button is
// its side and the column or row it faces ("Top C", "Left 5"). The game
// keeps its own names (board/names.h).
#pragma once

#include <QString>

#include "board/place.h"

namespace gravlet {

QChar ColumnLetter(int col);  // 0 -> 'A'
QString RowNumber(int row);   // 0 -> "1"
QString SectorCoordinate(int k);
QString LaunchButtonCoordinate(int p);
// DONE keeps its name.
QString PlaceCoordinate(Place place);

}  // namespace gravlet
