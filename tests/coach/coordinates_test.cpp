// The coach's names for the places are the letters and numbers a player
// reads off the board, and the game's own names stay as they were.
#include "coach/coordinates.h"

#include <gtest/gtest.h>

#include <QSet>

#include "board/names.h"
#include "support/place_words.h"

namespace gravlet {
namespace {

using testing::LaunchButtonWords;
using testing::SectorWords;

TEST(Coordinates, EveryPlaceNamedAsItStands) {
  // A few read off the board by eye, so that the derivation is checked too.
  EXPECT_EQ(SectorWords(0), "A1");
  EXPECT_EQ(SectorWords(4 * 8 + 2), "C5");
  EXPECT_EQ(LaunchButtonWords(2), "Top C");
  EXPECT_EQ(LaunchButtonWords(31), "Left 1");

  QSet<QString> names;
  for (int k = 0; k < SectorCount; ++k) {
    EXPECT_EQ(SectorCoordinate(k), SectorWords(k)) << "sector " << k;
    EXPECT_EQ(PlaceCoordinate(Place::SectorAt(k)), SectorWords(k));
    names.insert(SectorCoordinate(k));
  }
  for (int p = 0; p < PositionCount; ++p) {
    EXPECT_EQ(LaunchButtonCoordinate(p), LaunchButtonWords(p)) << "position " << p;
    EXPECT_EQ(PlaceCoordinate(Place::ButtonAt(p)), LaunchButtonWords(p));
    names.insert(LaunchButtonCoordinate(p));
  }
  EXPECT_EQ(PlaceCoordinate(Place::DoneButton()), "Done");
  EXPECT_EQ(names.size(), SectorCount + PositionCount) << "two places share a name";
}

// The game names its places as before; only the coach asks for its words,
// down to the partner a blue pair names.
TEST(Coordinates, GameKeepsItsNames) {
  EXPECT_EQ(PlaceName(Place::SectorAt(4 * 8 + 2)), "Row 5, column 3");
  EXPECT_EQ(PlaceName(Place::ButtonAt(2)), "Top, column 3");
  std::array<Image, PositionCount> shows{};
  shows.fill(ImageButton);
  shows[2] = shows[12] = ImageProbe(0);
  const Board board;
  EXPECT_EQ(LaunchButtonDescription(2, shows, board), "exit pair with Right, row 5");
  EXPECT_EQ(LaunchButtonDescription(2, shows, board, LaunchButtonCoordinate),
            "exit pair with Right 5");
}

}  // namespace
}  // namespace gravlet
