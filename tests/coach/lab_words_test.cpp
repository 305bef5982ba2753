// The lab spells the coach's names for the places without Qt; both must say
// the same, or a solving path would name places the board does not show.
#include <gtest/gtest.h>

#include "coach/coordinates.h"
#include "core/board.h"
#include "lab/names.h"

namespace gravlet {
namespace {

TEST(LabWords, SameAsTheCoach) {
  for (int k = 0; k < SectorCount; ++k) {
    EXPECT_EQ(lab::SectorName(k), SectorCoordinate(k).toStdString()) << "sector " << k;
  }
  for (int p = 0; p < PositionCount; ++p) {
    EXPECT_EQ(lab::PositionName(p), LaunchButtonCoordinate(p).toStdString()) << "position " << p;
  }
}

}  // namespace
}  // namespace gravlet
