// What must hold of a Board whatever a player did to it, and of each core
// operation's effect. The core fuzzer checks these after every step and the
// window's monkey test after every event. Each check returns the rule it
// found broken, or null when all hold.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/game.h"

namespace gravlet::rules {

inline int UsedPositions(const Board& board) {
  int used = 0;
  for (int16_t flag : board.BorderUsed) used += flag != 0;
  return used;
}

inline int Showing(const Board& board, Image image) {
  return static_cast<int>(std::count(board.SectorShows.begin(), board.SectorShows.end(), image));
}

// Everything a player sees or the game counts, apart from the tracing
// scratch fields and MarkCount.
inline bool SameGame(const Board& a, const Board& b) {
  return a.MarkerIndex == b.MarkerIndex && a.NumGravlets == b.NumGravlets &&
         a.BoardLocked == b.BoardLocked && a.BorderUsed == b.BorderUsed &&
         a.Grid.cells == b.Grid.cells && a.Score == b.Score && a.ProbesUsed == b.ProbesUsed &&
         a.SectorShows == b.SectorShows && a.ButtonShows == b.ButtonShows &&
         a.ScoreTitle == b.ScoreTitle && a.ReportTitle == b.ReportTitle &&
         a.ReportText == b.ReportText && a.DoneVisible == b.DoneVisible;
}

// `finished`: the last thing that changed the game was a graded DONE.
// `example`: an example screen is shown, whose diagram leaves some used
// positions raised. `mayShowPressed`: launch positions (bit p for position
// p) that the window may show pressed, since a mouse button went down on
// them and has not come up there yet.
inline const char* BrokenBoardRule(const Board& board, bool finished, bool example = false,
                                   std::uint32_t mayShowPressed = 0) {
  int hidden = 0;
  for (int row = -1; row <= FieldSize; ++row) {
    for (int col = -1; col <= FieldSize; ++col) {
      const bool inField = row >= 0 && row < FieldSize && col >= 0 && col < FieldSize;
      if (!inField && board.Grid(row, col) != 0) return "the margin stays clear";
      hidden += board.Grid(row, col) != 0;
    }
  }
  if (hidden != board.NumGravlets) return "exactly NumGravlets cells are occupied";
  if (board.MarkerIndex < 0 || board.MarkerIndex >= ProbeTileCount) return "MarkerIndex in 0..13";

  int probeTiles = 0;
  for (int p = 0; p < PositionCount; ++p) {
    const Image shows = board.ButtonShows[p];
    const bool used = board.BorderUsed[p] != 0;
    if (shows == ImageButtonInv) {
      if (!(mayShowPressed >> p & 1) || used) {
        return "only a held, unused launch button shows pressed";
      }
    } else if ((shows == ImageButton) == used && !example) {
      return "a launch button is raised exactly while its position is unused";
    } else if (shows != ImageButton && shows != ImageHit && shows != ImageReflection &&
               !IsProbeTile(shows)) {
      return "a launch button shows a launch button picture";
    }
    probeTiles += IsProbeTile(shows);
  }
  if (probeTiles % 2 != 0) return "probe tiles come in pairs";

  if (!board.BoardLocked) {
    if (board.ProbesUsed != UsedPositions(board)) return "ProbesUsed counts the used positions";
    if (board.Score != 1000 - 25 * board.ProbesUsed) return "the score is 1000 less 25 a probe";
    if (!board.DoneVisible) return "DONE is shown during play";
    if (Showing(board, ImageSpace) + Showing(board, ImageMark) != SectorCount) {
      return "in play a sector is empty or marked";
    }
  }
  if (finished) {
    if (!board.BoardLocked) return "a finished game is locked";
    if (board.DoneVisible) return "DONE is hidden after the game";
    if (board.Score != 0 && board.Score < 25) return "a final score is 0 or at least 25";
    if (Showing(board, ImageMark) != 0) return "no marker survives DONE";
    if (Showing(board, ImageCorrect) + Showing(board, ImageGravlet) != board.NumGravlets) {
      return "every Gravlet is found or revealed";
    }
  }
  return nullptr;
}

// LaunchProbe(position) took `before` to `after`, giving `result` and the
// cells in `path`.
inline const char* BrokenLaunchRule(const Board& before, const Board& after, int position,
                                    std::optional<ProbeResult> result,
                                    const std::vector<ColRow>& path) {
  if (!result) {
    if (before.BorderUsed[position] == 0) return "only a used position is refused";
    if (!SameGame(before, after)) return "a refused launch changes nothing";
    return nullptr;
  }
  if (before.BorderUsed[position] != 0) return "a used position is refused";
  for (ColRow cell : path) {
    if (cell.col < 0 || cell.col >= FieldSize || cell.row < 0 || cell.row >= FieldSize) {
      return "a probe's path stays on the field";
    }
    if (after.Grid.occupied(cell.row, cell.col)) return "a probe never stands on a Gravlet";
  }
  if (before.BoardLocked) {
    if (after.Score != before.Score || after.ProbesUsed != before.ProbesUsed) {
      return "probes after DONE are free";
    }
    if (after.ReportText != before.ReportText || after.ReportTitle != before.ReportTitle) {
      return "probes after DONE leave the report alone";
    }
  }
  if (result->outcome != ProbeOutcome::ExitElsewhere) {
    if (result->exitPosition != -1) return "only a probe that leaves elsewhere has an exit";
    if (UsedPositions(after) != UsedPositions(before) + 1) return "a capture or return uses one";
    return nullptr;
  }

  const int exit = result->exitPosition;
  if (exit < 0 || exit >= PositionCount || exit == position) return "an exit lies elsewhere";
  if (before.BorderUsed[exit] != 0) return "a probe never leaves by a used position";
  if (!IsProbeTile(after.ButtonShows[position])) return "the entry shows a probe tile";
  if (after.ButtonShows[position] != after.ButtonShows[exit]) return "both ends show one tile";
  if (after.ButtonShows[position] != ImageProbe(before.MarkerIndex)) return "tiles go in turn";
  if (path.empty()) return "a probe that leaves elsewhere crossed the field";

  // Sent in from the other end of the same field, a probe comes out where
  // this one went in, through the same cells in reverse order.
  Board back = before;
  back.BorderUsed.fill(0);
  std::vector<ColRow> backPath;
  if (LaunchProbe(back, exit, &backPath) != ProbeResult{ProbeOutcome::ExitElsewhere, position}) {
    return "the path runs backwards too";
  }
  if (!std::equal(path.begin(), path.end(), backPath.rbegin(), backPath.rend())) {
    return "the way back passes the same cells";
  }
  return nullptr;
}

inline const char* BrokenToggleRule(const Board& before, const Board& after, int sector,
                                    bool toggled) {
  if (toggled == before.BoardLocked) return "only a locked board refuses a marker";
  Board expected = before;
  if (toggled) {
    expected.SectorShows[sector] =
        before.SectorShows[sector] == ImageSpace ? ImageMark : ImageSpace;
  }
  if (!SameGame(expected, after)) return "a toggle changes that one sector and nothing else";
  return nullptr;
}

inline const char* BrokenFinishRule(const Board& before, const Board& after,
                                    const FinishOutcome& outcome) {
  const int marked = Showing(before, ImageMark);
  switch (outcome.kind) {
    case FinishOutcome::Refused:
      if (!before.BoardLocked) return "only a locked board refuses DONE";
      if (!SameGame(before, after)) return "a refused DONE changes nothing";
      return nullptr;
    case FinishOutcome::WrongCount:
      if (before.BoardLocked) return "a locked board is never counted";
      if (marked == before.NumGravlets) return "a right count is graded";
      if (outcome.message.empty()) return "a wrong count explains itself";
      if (!SameGame(before, after)) return "a wrong count changes nothing";
      return nullptr;
    case FinishOutcome::Finished: break;
  }
  if (before.BoardLocked || marked != before.NumGravlets) return "only a right count is graded";
  if (after.ProbesUsed != before.ProbesUsed) return "grading launches nothing";
  if (outcome.correctMarkers != Showing(after, ImageCorrect)) {
    return "the outcome counts the markers on a Gravlet";
  }
  // Every missed Gravlet costs the penalty, and a score that falls below 25
  // on the way is worth nothing from then on.
  const int left = before.Score - Showing(after, ImageGravlet) * (1000 / before.NumGravlets);
  if (after.Score != (left >= 25 ? left : 0)) return "the final score follows the penalties";
  return nullptr;
}

}  // namespace gravlet::rules
