#include "lab/layout.h"

#include <cassert>

#include "core/board.h"

namespace gravlet::lab {
namespace {

struct Cell {
  int row;
  int col;
};

constexpr Cell MapCell(int g, Cell cell) {
  if (g & 4) cell = {cell.col, cell.row};
  if (g & 2) cell.row = 7 - cell.row;
  if (g & 1) cell.col = 7 - cell.col;
  return cell;
}

PositionMaps BuildMaps() {
  PositionMaps maps{};
  for (int g = 0; g < SymmetryCount; ++g) {
    for (int p = 0; p < 32; ++p) {
      // A position is its entry cell plus the way in; map both and look the
      // pair up again.
      const ColRow entry = EntryCell(p);
      const ColRow step = EntryStep(p);
      const Cell cell = MapCell(g, {entry.row, entry.col});
      Cell dir{step.row, step.col};
      if (g & 4) dir = {dir.col, dir.row};
      if (g & 2) dir.row = -dir.row;
      if (g & 1) dir.col = -dir.col;
      int found = -1;
      for (int q = 0; q < 32; ++q) {
        const ColRow e = EntryCell(q);
        const ColRow s = EntryStep(q);
        if (e.row == cell.row && e.col == cell.col && s.row == dir.row && s.col == dir.col)
          found = q;
      }
      assert(found >= 0);
      maps.position[g][p] = static_cast<std::uint8_t>(found);
      maps.outcome[g][p] = static_cast<std::uint8_t>(found);
    }
    maps.outcome[g][OutcomeHit] = OutcomeHit;
    maps.outcome[g][OutcomeBack] = OutcomeBack;
  }
  return maps;
}

}  // namespace

int MapSector(int g, int sector) {
  const Cell cell = MapCell(g, {sector / 8, sector % 8});
  return cell.row * 8 + cell.col;
}

const PositionMaps& Maps() {
  static const PositionMaps maps = BuildMaps();
  return maps;
}

int MapPosition(int g, int position) { return Maps().position[g][position]; }

}  // namespace gravlet::lab
