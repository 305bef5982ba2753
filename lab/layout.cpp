#include "lab/layout.h"

#include <cassert>

namespace gravlet::lab {
namespace {

constexpr int Last = FieldSize - 1;  // the last row or column

constexpr ColRow MapCell(int g, ColRow cell) {
  if (g & 4) cell = {cell.row, cell.col};
  if (g & 2) cell.row = Last - cell.row;
  if (g & 1) cell.col = Last - cell.col;
  return cell;
}

// A step is mapped as a cell is, but mirrors only turn it round.
constexpr ColRow MapStep(int g, ColRow step) {
  if (g & 4) step = {step.row, step.col};
  if (g & 2) step.row = -step.row;
  if (g & 1) step.col = -step.col;
  return step;
}

PositionMaps BuildMaps() {
  PositionMaps maps{};
  for (int g = 0; g < SymmetryCount; ++g) {
    for (int p = 0; p < PositionCount; ++p) {
      // A position is its entry cell plus the way in; map both and look the
      // pair up again.
      const ColRow cell = MapCell(g, EntryCell(p));
      const ColRow step = MapStep(g, EntryStep(p));
      int found = -1;
      for (int q = 0; q < PositionCount; ++q) {
        if (EntryCell(q) == cell && EntryStep(q) == step) found = q;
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
  const ColRow cell = MapCell(g, SectorToColRow(sector));
  return SectorIndex(cell.col, cell.row);
}

const PositionMaps& Maps() {
  static const PositionMaps maps = BuildMaps();
  return maps;
}

int MapPosition(int g, int position) { return Maps().position[g][position]; }

}  // namespace gravlet::lab
