// The places of the board in the words the coach prints round it, for the
// lab's own texts: columns are the letters A to H from the left, rows the
// numbers 1 to 8 from the top. A sector is its column and row ("C5"); a
// launch position is its side and the column or row it faces ("Top C",
// "Right 5"). The lab knows no toolkit, so it spells them itself; a test
// holds the two spellings to each other.
#pragma once

#include <string>

namespace gravlet::lab {

std::string SectorName(int sector);
std::string PositionName(int position);

}  // namespace gravlet::lab
