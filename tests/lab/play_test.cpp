#include <gtest/gtest.h>

#include "core/random_source.h"
#include "lab/play.h"

namespace gravlet::lab {
namespace {

void ExpectSame(const PlaySummary& a, const PlaySummary& b) {
  EXPECT_EQ(a.meanScore, b.meanScore);
  EXPECT_EQ(a.accomplished, b.accomplished);
  EXPECT_EQ(a.meanProbes, b.meanProbes);
}

TEST(Play, SeededRunsRepeatExactly) {
  for (Strategy strategy : {Strategy::Greedy, Strategy::Random}) {
    const PlaySummary first = Play(8, 3, strategy, 2026);
    ExpectSame(Play(8, 3, strategy, 2026, 1), first);
    EXPECT_EQ(first.games, 8);
  }
}

// The core hides the layout and grades the markers, so the engine's
// deduction is checked against the truth in every game: the real layout
// always fits, and when it is the only one the markers are all right.
TEST(Play, GamesEndWithTheRealLayoutFound) {
  const Analysis prior = Analyze(3, {});
  ClockRandom random(99);
  int found = 0;
  for (Strategy strategy : {Strategy::Greedy, Strategy::Random}) {
    for (int game = 0; game < 15; ++game) {
      const GameResult result = PlayGame(3, prior, strategy, random);
      ASSERT_GE(result.layoutsLeft, 1u);
      EXPECT_LE(result.probesUsed, PositionCount);
      if (result.layoutsLeft == 1) {
        ++found;
        EXPECT_TRUE(result.accomplished);
        EXPECT_EQ(result.score, 1000 - 25 * result.probesUsed);
      }
    }
  }
  EXPECT_GT(found, 0);
}

TEST(Play, GreedyNeedsFewerProbesThanRandom) {
  const PlaySummary greedy = Play(20, 3, Strategy::Greedy, 7);
  const PlaySummary random = Play(20, 3, Strategy::Random, 7);
  EXPECT_LT(greedy.meanProbes, random.meanProbes);
  EXPECT_GT(greedy.meanScore, random.meanScore);
}

}  // namespace
}  // namespace gravlet::lab
