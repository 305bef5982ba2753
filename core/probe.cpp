#include "core/game.h"
#include "core/texts.h"

namespace gravlet {
namespace {

bool OnField(int col, int row) {
  return col >= 0 && col < FieldSize && row >= 0 && row < FieldSize;
}

void Charge(Board& board) {
  if (board.BoardLocked) return;  // after DONE probes are free and silent
  board.Score -= 25;
  board.ProbesUsed += 1;
}

// Follows the probe from its entry cell through the field. The margin of the
// grid reads as empty, so neighbours need no bounds tests.
ProbeOutcome Trace(Board& board, std::vector<ColRow>* path) {
  const GravletGrid& grid = board.Grid;
  const auto [entryCol, entryRow] = EntryCell(board.EntryPos);
  const auto [stepCol, stepRow] = EntryStep(board.EntryPos);
  board.ProbeCol = static_cast<int16_t>(entryCol);
  board.ProbeRow = static_cast<int16_t>(entryRow);
  board.StepCol = static_cast<int16_t>(stepCol);
  board.StepRow = static_cast<int16_t>(stepRow);

  // A Gravlet in the entry cell swallows the probe even when another stands
  // beside it; one beside the entry cell alone turns the probe straight back.
  if (grid.occupied(entryRow, entryCol)) return ProbeOutcome::Hit;
  const bool vertical = board.StepCol == 0;
  if (vertical ? grid.occupied(entryRow, entryCol - 1) || grid.occupied(entryRow, entryCol + 1)
               : grid.occupied(entryRow - 1, entryCol) || grid.occupied(entryRow + 1, entryCol)) {
    return ProbeOutcome::Reflection;
  }

  if (path) path->push_back({entryCol, entryRow});
  // Each turn takes the probe onto a new line, and no cell is crossed twice
  // in the same direction, so the loop always ends.
  for (;;) {
    const int aheadCol = board.ProbeCol + board.StepCol;
    const int aheadRow = board.ProbeRow + board.StepRow;
    if (grid.occupied(aheadRow, aheadCol)) return ProbeOutcome::Hit;

    if (board.StepCol == 0) {
      const bool left = grid.occupied(aheadRow, aheadCol - 1);
      const bool right = grid.occupied(aheadRow, aheadCol + 1);
      if (left && right) return ProbeOutcome::Reflection;
      if (left) board.StepCol = +1, board.StepRow = 0;
      if (right) board.StepCol = -1, board.StepRow = 0;
    } else {
      const bool above = grid.occupied(aheadRow - 1, aheadCol);
      const bool below = grid.occupied(aheadRow + 1, aheadCol);
      if (above && below) return ProbeOutcome::Reflection;
      if (above) board.StepCol = 0, board.StepRow = +1;
      if (below) board.StepCol = 0, board.StepRow = -1;
    }

    // A probe that has just turned steps sideways out of its own cell.
    board.ProbeCol += board.StepCol;
    board.ProbeRow += board.StepRow;
    if (!OnField(board.ProbeCol, board.ProbeRow)) {
      board.ExitPos = static_cast<int16_t>(ExitPosition({board.ProbeCol, board.ProbeRow}));
      return ProbeOutcome::ExitElsewhere;
    }
    if (path) path->push_back({board.ProbeCol, board.ProbeRow});
  }
}

}  // namespace

std::optional<ProbeResult> LaunchProbe(Board& board, int position, std::vector<ColRow>* path) {
  board.EntryPos = static_cast<int16_t>(position);
  if (board.BorderUsed[position] != 0) return std::nullopt;

  Charge(board);
  if (!board.BoardLocked) board.ReportTitle = text::CurrentAnalysis;
  board.BorderUsed[position] = 1;

  const ProbeOutcome outcome = Trace(board, path);
  switch (outcome) {
    case ProbeOutcome::Hit: board.ButtonShows[board.EntryPos] = ImageHit; break;
    case ProbeOutcome::Reflection: board.ButtonShows[board.EntryPos] = ImageReflection; break;
    case ProbeOutcome::ExitElsewhere:
      board.ButtonShows[board.EntryPos] = ImageProbe(board.MarkerIndex);
      board.ButtonShows[board.ExitPos] = ImageProbe(board.MarkerIndex);
      board.BorderUsed[board.ExitPos] = 1;
      board.MarkerIndex = static_cast<int16_t>((board.MarkerIndex + 1) % ProbeTileCount);
      Charge(board);  // the exit position is used up too
      break;
  }

  if (!board.BoardLocked) {
    switch (outcome) {
      case ProbeOutcome::Hit: board.ReportText = text::HitReport(); break;
      case ProbeOutcome::Reflection: board.ReportText = text::ReflectionReport(); break;
      case ProbeOutcome::ExitElsewhere: board.ReportText = text::ExitElsewhereReport(); break;
    }
  }
  if (outcome != ProbeOutcome::ExitElsewhere) return ProbeResult{outcome};
  return ProbeResult{outcome, board.ExitPos};
}

}  // namespace gravlet
