#include "lab/names.h"

#include "core/board.h"

namespace gravlet::lab {
namespace {

// Built by appending: GCC 12 warns wrongly about adding two short strings.
void AddColumn(std::string& name, int col) { name += static_cast<char>('A' + col); }
void AddRow(std::string& name, int row) { name += std::to_string(row + 1); }

}  // namespace

std::string SectorName(int sector) {
  const ColRow cell = SectorToColRow(sector);
  std::string name;
  AddColumn(name, cell.col);
  AddRow(name, cell.row);
  return name;
}

// A position faces the column or row of the cell its probe enters first.
std::string PositionName(int position) {
  const ColRow entry = EntryCell(position);
  std::string name;
  switch (position / FieldSize) {
    case 0: name = "Top ", AddColumn(name, entry.col); break;
    case 1: name = "Right ", AddRow(name, entry.row); break;
    case 2: name = "Bottom ", AddColumn(name, entry.col); break;
    default: name = "Left ", AddRow(name, entry.row); break;
  }
  return name;
}

}  // namespace gravlet::lab
