/*
 * Checks the end of a game: the player toggles markers on sectors, FinishGame compares their
 * number with NumGravlets, and a matching count gets the board scored, revealed and locked. The
 * tests build a Board with BoardWithGravlets, overwrite fields directly where a case needs an
 * exact score or probe count, then read back pictures, score and texts. Tables of cases cover the
 * wrong-count messages, the penalty and the final report, and the last test pins how numbers and
 * the version are formatted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/texts.h"
#include "support/boards.h"

namespace gravlet {
namespace {

using testing::BoardWithGravlets;

// Toggles rather than sets, so naming a marked sector takes its marker off again. It returns void
// because ASSERT_TRUE needs that, and a failure leaves only this helper, not the calling test.
void Mark(Board& board, std::initializer_list<int> sectors) {
  for (int sector : sectors) ASSERT_TRUE(ToggleSector(board, sector));
}

TEST(ToggleSector, SwitchesTheMarkerAndNothingElse) {
  Board board = BoardWithGravlets({1, 2, 3});
  const Board before = board;
  Mark(board, {9});
  EXPECT_EQ(board.SectorShows[9], ImageMark);
  Mark(board, {9});
  EXPECT_EQ(board.SectorShows[9], ImageSpace);
  board.SectorShows[10] = ImageGravlet;  // any other picture turns back to space
  Mark(board, {10});
  EXPECT_EQ(board.SectorShows[10], ImageSpace);
  EXPECT_EQ(board.Score, before.Score);
  EXPECT_EQ(board.ReportText, before.ReportText);

  // Sectors 9 and 10 are back at space by now, so one toggle per sector must give 64 marks; a
  // sector left in another state would lower the count.
  for (int k = 0; k < SectorCount; ++k) ToggleSector(board, k);
  EXPECT_EQ(std::count(board.SectorShows.begin(), board.SectorShows.end(), ImageMark), 64);
}

// The markers go on sectors 0 to markers - 1. Only firstLine varies with the marker count; the
// test builds the rest of the message itself.
struct WrongCountCase {
  int gravlets;
  int markers;
  std::string firstLine;
};

// The table stays close to the limits: 4 markers are too few for 5 Gravlets but too many for 3
// Gravlets. One marker has its own row because the message then uses the singular.
TEST(FinishGame, WrongCountExplainsAndChangesNothing) {
  const std::vector<WrongCountCase> cases = {
      {5, 0, "You haven't placed any Sector Markers."},
      {5, 1, "You have only placed 1 Sector Marker."},
      {5, 2, "You have only placed 2 Sector Markers."},
      {4, 3, "You have only placed 3 Sector Markers."},
      {5, 4, "You have only placed 4 Sector Markers."},
      {3, 4, "You have placed too many Sector Markers."},
      {4, 5, "You have placed too many Sector Markers."},
      {5, 6, "You have placed too many Sector Markers."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.gravlets) + " Gravlets, " + std::to_string(c.markers));
    Board board = BoardWithGravlets({});
    // The grid holds no Gravlets here; the expected outcome and the number in the message follow
    // from NumGravlets.
    board.NumGravlets = static_cast<int16_t>(c.gravlets);
    for (int k = 0; k < c.markers; ++k) ToggleSector(board, k);
    const Board before = board;

    const FinishOutcome outcome = FinishGame(board);

    ASSERT_EQ(outcome.kind, FinishOutcome::WrongCount);
    const std::string n = std::to_string(c.gravlets);
    // Lines in this message are parted by a bare \r, unlike the \r\n of the reports, and "Mark
    // the" is followed by two spaces. The comparison is exact, so both matter.
    EXPECT_EQ(outcome.message, c.firstLine + "\r" +
                                   "Click on the Grid Squares to toggle Markers On or Off.\r"
                                   "Mark the  " +
                                   n +
                                   " Sectors indicating where you think\r"
                                   "the " +
                                   n + " Gravlets are located, then select 'DONE'.");
    // The player must be able to correct the markers and press again, so the board stays unlocked
    // with DONE visible and nothing already placed is lost.
    EXPECT_EQ(board.SectorShows, before.SectorShows);
    EXPECT_EQ(board.Score, before.Score);
    EXPECT_FALSE(board.BoardLocked);
    EXPECT_TRUE(board.DoneVisible);
    EXPECT_EQ(board.ScoreTitle, before.ScoreTitle);
    EXPECT_EQ(board.ReportTitle, before.ReportTitle);
    EXPECT_EQ(board.ReportText, before.ReportText);
  }
}

// MarkCount has to start from zero on each press. Two markers and then four must give 4, not 6,
// and taking one off leaves the 3 that match the three Gravlets.
TEST(FinishGame, CountsAgainOnEveryPress) {
  Board board = BoardWithGravlets({0, 1, 2});
  Mark(board, {0, 1});
  EXPECT_EQ(FinishGame(board).kind, FinishOutcome::WrongCount);
  Mark(board, {2, 3});
  EXPECT_EQ(FinishGame(board).kind, FinishOutcome::WrongCount);
  EXPECT_EQ(board.MarkCount, 4);
  Mark(board, {3});
  EXPECT_EQ(FinishGame(board).kind, FinishOutcome::Finished);
}

// missed is the number of Gravlets without a marker; the same number of markers then stands on
// empty sectors, so the count still matches.
struct ScoreCase {
  int gravlets;
  int scoreBefore;
  int missed;
  int finalScore;
};

// A result below 25 becomes 0, while exactly 25 is kept: with 4 Gravlets and one missed, 275 - 250
// gives 25, but 274 - 250 = 24 gives 0. Three misses out of 3 cost 999, and the remaining 1 also
// drops to 0.
TEST(FinishGame, PenaltyPerMissedGravletWithTheFloorAt25) {
  // The penalty is 1000 / NumGravlets with the fraction dropped: 333, 250, 200.
  const std::vector<ScoreCase> cases = {
      {5, 750, 1, 550}, {3, 1000, 0, 1000}, {4, 275, 1, 25},   {3, 350, 1, 0},    {5, 300, 2, 0},
      {3, 1000, 3, 0},  {4, 1000, 2, 500},  {5, 1000, 5, 0},   {3, 1000, 1, 667}, {3, 1000, 2, 334},
      {3, 358, 1, 25},  {4, 274, 1, 0},     {4, 1000, 3, 250}, {5, 1000, 4, 200}, {5, 225, 1, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.gravlets << " Gravlets, score " << c.scoreBefore << ", missed " << c.missed);
    // Gravlets in row 0, markers on the first `gravlets - missed` of them and
    // on empty sectors of row 7 for the rest.
    Board board = BoardWithGravlets({});
    board.NumGravlets = static_cast<int16_t>(c.gravlets);
    for (int g = 0; g < c.gravlets; ++g) board.Grid(0, g) = 1;
    // With 5 Gravlets and 2 missed, the markers land on sectors 0, 1, 2, 59 and 60. That is five
    // in all, so FinishGame gets past its count check.
    for (int g = 0; g < c.gravlets; ++g)
      ToggleSector(board, g < c.gravlets - c.missed ? g : 56 + g);
    board.Score = c.scoreBefore;

    const FinishOutcome outcome = FinishGame(board);
    ASSERT_EQ(outcome.kind, FinishOutcome::Finished);

    EXPECT_EQ(outcome.correctMarkers, c.gravlets - c.missed);
    EXPECT_EQ(board.Score, c.finalScore);
    // Finishing replaces the markers with the solution: a right marker turns into ImageCorrect, an
    // unmarked Gravlet is revealed, and a wrong marker becomes ImageMiss. Row 7 sectors that never
    // had a marker stay space.
    for (int g = 0; g < c.gravlets; ++g) {
      const bool hit = g < c.gravlets - c.missed;
      EXPECT_EQ(board.SectorShows[g], hit ? ImageCorrect : ImageGravlet) << g;
      EXPECT_EQ(board.SectorShows[56 + g], hit ? ImageSpace : ImageMiss) << 56 + g;
    }
    EXPECT_EQ(std::count(board.SectorShows.begin(), board.SectorShows.end(), ImageMark), 0);
  }
}

// The score and probe count are overwritten after the launches, so the expected values don't
// depend on what the seven probes met. Four of 5 right is 80% and costs one penalty of 200; 10 of
// 32 probes is 31.25%, shown as 31%.
TEST(FinishGame, FinishedGameIsLockedAndReported) {
  Board board = BoardWithGravlets({10, 20, 30, 40, 50});
  for (int p : {0, 1, 2, 3, 4, 5, 6}) LaunchProbe(board, p);
  Mark(board, {10, 20, 30, 40, 51});
  board.Score = 750;
  board.ProbesUsed = 10;

  ASSERT_EQ(FinishGame(board).kind, FinishOutcome::Finished);

  EXPECT_EQ(board.Score, 550);
  EXPECT_TRUE(board.BoardLocked);
  EXPECT_FALSE(board.DoneVisible);
  EXPECT_EQ(board.ScoreTitle, "Final Score");
  EXPECT_EQ(board.ReportTitle, "Final Report:");
  EXPECT_EQ(board.ReportText,
            "Mission Status: 80% \r\n\r\nMission Unsuccessful.\r\n\r\n"
            " 31% of your probes were launched.");

  // A second press must not charge the penalty again, and markers can no longer be moved once the
  // board is locked.
  const Board after = board;
  EXPECT_EQ(FinishGame(board).kind, FinishOutcome::Refused);
  EXPECT_FALSE(ToggleSector(board, 0));
  EXPECT_EQ(board.SectorShows, after.SectorShows);
  EXPECT_EQ(board.Score, after.Score);
  EXPECT_EQ(board.ReportText, after.ReportText);
}

struct ReportCase {
  int gravlets;
  int correct;
  int probes;
  const char* text;
};

// Fractions are dropped, not rounded: 2 of 3 is 66% and 31 of 32 probes is 96%. The rows also fix
// the status bands: 60% is still a total failure, 66% to 80% is unsuccessful, and 100% is
// accomplished.
TEST(FinalReport, PercentagesAndStatus) {
  const std::vector<ReportCase> cases = {
      {3, 0, 0,
       "Mission Status: 0% \r\n\r\nTotal Mission Failure!\r\n\r\n 0% of your probes were "
       "launched."},
      {3, 1, 1,
       "Mission Status: 33% \r\n\r\nTotal Mission Failure!\r\n\r\n 3% of your probes were "
       "launched."},
      {3, 2, 10,
       "Mission Status: 66% \r\n\r\nMission Unsuccessful.\r\n\r\n 31% of your probes were "
       "launched."},
      {3, 3, 32,
       "Mission Status: 100% \r\n\r\nMission Accomplished!\r\n\r\n 100% of your probes were "
       "launched."},
      {4, 2, 16,
       "Mission Status: 50% \r\n\r\nTotal Mission Failure!\r\n\r\n 50% of your probes were "
       "launched."},
      {4, 3, 31,
       "Mission Status: 75% \r\n\r\nMission Unsuccessful.\r\n\r\n 96% of your probes were "
       "launched."},
      {5, 3, 2,
       "Mission Status: 60% \r\n\r\nTotal Mission Failure!\r\n\r\n 6% of your probes were "
       "launched."},
      {5, 4, 10,
       "Mission Status: 80% \r\n\r\nMission Unsuccessful.\r\n\r\n 31% of your probes were "
       "launched."},
      {5, 5, 0,
       "Mission Status: 100% \r\n\r\nMission Accomplished!\r\n\r\n 0% of your probes were "
       "launched."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::FinalMissionReport(c.correct, c.gravlets, c.probes), c.text)
        << c.gravlets << " Gravlets, " << c.correct << " correct, " << c.probes << " probes";
  }
}

// StrNum keeps a leading space where a minus sign would stand, which fits the double space after
// "Version" in the caption.
TEST(Texts, StrNumAndVersion) {
  EXPECT_EQ(StrNum(5), " 5");
  EXPECT_EQ(StrNum(0), " 0");
  EXPECT_EQ(StrNum(-3), "-3");
  EXPECT_EQ(text::VersionCaption(1, 0, 0), "Version  1 . 0 . 0");
  EXPECT_EQ(ParaBreak, "\r\n\r\n");
}

}  // namespace
}  // namespace gravlet
