/*
 * Switches sector markers and grades them at DONE. SectorShows is the only record of the markers,
 * so FinishGame counts them there first, then overwrites the pictures with the grades and locks
 * the board; from then on both functions refuse until a new game unlocks it.
 */
#include "core/game.h"
#include "core/texts.h"

namespace gravlet {

bool ToggleSector(Board& board, int index) {
  if (board.BoardLocked) return false;
  Image& shows = board.SectorShows[index];
  shows = shows == ImageSpace ? ImageMark : ImageSpace;
  return true;
}

FinishOutcome FinishGame(Board& board) {
  if (board.BoardLocked) return {FinishOutcome::Refused, {}};

  board.MarkCount = 0;
  for (Image shows : board.SectorShows) {
    if (shows == ImageMark) ++board.MarkCount;
  }
  if (board.MarkCount != board.NumGravlets) {
    return {FinishOutcome::WrongCount, text::WrongCountMessage(board.MarkCount, board.NumGravlets)};
  }

  // Whole-number division: 333 each for 3 Gravlets, 250 for 4, 200 for 5.
  const int penalty = 1000 / board.NumGravlets;
  int correct = 0;
  for (int i = 0; i < SectorCount; ++i) {
    const auto [col, row] = SectorToColRow(i);
    const bool marked = board.SectorShows[i] == ImageMark;
    const bool gravlet = board.Grid.occupied(row, col);
    if (marked && gravlet) {
      board.SectorShows[i] = ImageCorrect;
      ++correct;
    } else if (marked) {
      // A wrong marker costs nothing itself: the counts match, so each one leaves a Gravlet
      // unmarked, which is charged below.
      board.SectorShows[i] = ImageMiss;
    } else if (gravlet) {
      board.SectorShows[i] = ImageGravlet;
      board.Score -= penalty;
      // A score is never left between 1 and 24: below 25 it is worth nothing.
      if (board.Score < 25) board.Score = 0;
    }
  }

  board.BoardLocked = true;
  board.DoneVisible = false;
  board.ScoreTitle = text::FinalScore;
  board.ReportTitle = text::FinalReport;
  board.ReportText = text::FinalMissionReport(correct, board.NumGravlets, board.ProbesUsed);
  return {FinishOutcome::Finished, {}, correct};
}

}  // namespace gravlet
