#include "coach/coach_game.h"

#include <gtest/gtest.h>

#include "coach/analyst.h"
#include "coach/verdict.h"
#include "core/texts.h"
#include "support/test_support.h"

namespace gravlet::coach {
namespace {

using testing::LayoutOf;

// A number is the whole game: the same number hides the same layout, also
// after other games, and other numbers hide others.
TEST(GameNumber, ReplaysTheSameLayout) {
  for (int gravlets : {3, 4, 5}) {
    CoachGame first(12345, gravlets);
    const lab::Layout layout = LayoutOf(first.board());
    EXPECT_EQ(__builtin_popcountll(layout), gravlets);
    first.Press(Place::ButtonAt(4));
    first.Start(999);
    EXPECT_NE(LayoutOf(first.board()), layout);
    first.Start(12345);
    EXPECT_EQ(LayoutOf(first.board()), layout) << gravlets << " Gravlets";
    EXPECT_TRUE(first.probes().empty());
    EXPECT_EQ(first.board().Score, 1000);
  }
  // A layout is hidden with the numbers left after the star field, as a
  // board painted from the same seed would.
  ClockRandom random(77);
  for (int i = 0; i < StarNumbers; ++i) random.Next();
  Board board;
  NewGame(board, 5, random);
  EXPECT_EQ(LayoutOf(CoachGame(77, 5).board()), LayoutOf(board));
}

// Presses go through the core: its refusals, scores and texts unchanged.
TEST(CoachGamePress, FollowsTheCore) {
  CoachGame game(4242, 4);
  Board mirror = game.board();

  ASSERT_EQ(game.Press(Place::ButtonAt(5)).kind, Response::Launched);
  std::vector<ColRow> path;
  const auto result = LaunchProbe(mirror, 5, &path);
  ASSERT_TRUE(result);
  ASSERT_EQ(game.probes().size(), 1u);
  EXPECT_EQ(game.probes()[0].outcome, result->outcome);
  EXPECT_EQ(game.probes()[0].exit, result->exitPosition);
  EXPECT_EQ(game.probes()[0].path, path);
  EXPECT_EQ(game.board().Score, mirror.Score);
  EXPECT_EQ(game.board().ReportText, mirror.ReportText);

  EXPECT_EQ(game.Press(Place::ButtonAt(5)).kind, Response::Refused);
  EXPECT_EQ(game.board().Score, mirror.Score);

  EXPECT_EQ(game.Press(Place::SectorAt(9)).kind, Response::Toggled);
  EXPECT_EQ(game.markers(), 1);
  const Response wrong = game.Press(Place::DoneButton());
  EXPECT_EQ(wrong.kind, Response::WrongCount);
  EXPECT_EQ(wrong.message, text::WrongCountMessage(1, 4));
  EXPECT_FALSE(game.finished());
  EXPECT_EQ(game.Press(Place::SectorAt(9)).kind, Response::Toggled);
  EXPECT_EQ(game.markers(), 0);
}

// Finds a launch that leaves elsewhere, so both ends can be checked.
TEST(CoachGamePress, BluePairsKnowTheirPartner) {
  CoachGame game(1, 3);
  int launched = -1;
  for (int p = 0; p < 32 && launched < 0; ++p) {
    if (game.Press(Place::ButtonAt(p)).kind == Response::Launched &&
        game.probes().back().outcome == ProbeOutcome::ExitElsewhere) {
      launched = p;
    }
  }
  ASSERT_GE(launched, 0);
  const ProbeRecord& probe = game.probes().back();
  EXPECT_EQ(game.Partner(probe.position), probe.exit);
  EXPECT_EQ(game.Partner(probe.exit), probe.position);
  EXPECT_EQ(game.board().ButtonShows[probe.exit], probe.tile);
  EXPECT_EQ(game.observations().back(),
            (lab::Observation{probe.position, static_cast<lab::Outcome>(probe.exit)}));
}

// DONE with the right count locks the board; launches after it are free,
// drawn, and left out of what the verdict weighs.
TEST(CoachGamePress, DoneThenFreeProbes) {
  CoachGame game(31337, 3);
  game.Press(Place::ButtonAt(0));
  game.Press(Place::ButtonAt(12));
  const lab::Layout truth = LayoutOf(game.board());
  for (int k = 0; k < 64; ++k) {
    if (truth >> k & 1) game.Press(Place::SectorAt(k));
  }
  const std::size_t before = game.observations().size();
  ASSERT_EQ(game.Press(Place::DoneButton()).kind, Response::Finished);
  EXPECT_TRUE(game.finished());
  EXPECT_EQ(game.markedAtDone(), truth);
  EXPECT_EQ(game.markers(), 3);
  EXPECT_EQ(game.Press(Place::DoneButton()).kind, Response::Refused);
  EXPECT_EQ(game.Press(Place::SectorAt(1)).kind, Response::Refused);

  const int score = game.board().Score;
  int free = 0;
  while (game.board().BorderUsed[free] != 0) ++free;
  EXPECT_EQ(game.Press(Place::ButtonAt(free)).kind, Response::Launched);
  EXPECT_EQ(game.board().Score, score);
  EXPECT_TRUE(game.probes().back().afterDone);
  EXPECT_EQ(game.observations().size(), before);
}

// The verdict on a played game: the true marking fits and has a chance of
// one in the layouts that fit; a marking against the probes has none.
TEST(Verdict, WeighsTheMarkingAgainstTheProbes) {
  CoachGame game(2024, 3);
  for (int p : {0, 9, 18, 27}) game.Press(Place::ButtonAt(p));
  const lab::Layout truth = LayoutOf(game.board());
  const lab::Analysis analysis = lab::Analyze(3, game.observations(), 1);
  ASSERT_GT(analysis.layouts, 1u);

  const Verdict right = Judge(analysis, truth, game.observations());
  EXPECT_EQ(right.layouts, analysis.layouts);
  EXPECT_FALSE(right.forced);
  EXPECT_TRUE(right.markingFitted);
  EXPECT_DOUBLE_EQ(right.chanceRight, 1.0 / static_cast<double>(analysis.layouts));
  double expected = 0;
  for (int k = 0; k < 64; ++k) {
    if (truth >> k & 1) expected += double(analysis.sectors[k]) / double(analysis.layouts);
  }
  EXPECT_DOUBLE_EQ(right.expectedCorrect, expected);

  // A marking that puts a Gravlet where no fitting layout has one.
  int impossible = 0;
  while (analysis.sectors[impossible] != 0) ++impossible;
  lab::Layout wrong = truth & (truth - 1);  // drop the lowest Gravlet
  wrong |= lab::SectorBit(impossible);
  const Verdict against = Judge(analysis, wrong, game.observations());
  EXPECT_FALSE(against.markingFitted);
  EXPECT_EQ(against.chanceRight, 0.0);

  lab::Analysis single = analysis;
  single.layouts = 1;
  EXPECT_TRUE(Judge(single, truth, game.observations()).forced);
}

}  // namespace
}  // namespace gravlet::coach
