#include "coach/cursor.h"

#include "core/board.h"

namespace gravlet::coach {
namespace {

constexpr int Last = FieldSize - 1;

std::optional<Spot> FromSector(int sector, Direction direction) {
  const auto [col, row] = SectorToColRow(sector);
  switch (direction) {
    case Direction::Left: return col > 0 ? Spot::SectorAt(sector - 1) : Spot::ButtonAt(31 - row);
    case Direction::Right: return col < Last ? Spot::SectorAt(sector + 1) : Spot::ButtonAt(8 + row);
    case Direction::Up: return row > 0 ? Spot::SectorAt(sector - FieldSize) : Spot::ButtonAt(col);
    case Direction::Down:
      return row < Last ? Spot::SectorAt(sector + FieldSize) : Spot::ButtonAt(23 - col);
  }
  return std::nullopt;
}

// The ring is numbered clockwise, so along each side one arrow steps to the
// next number and the other to the previous one, wrapping at 31 / 0.
Spot Clockwise(int position) { return Spot::ButtonAt((position + 1) % PositionCount); }
Spot Anticlockwise(int position) {
  return Spot::ButtonAt((position + PositionCount - 1) % PositionCount);
}

std::optional<Spot> FromButton(int p, Direction direction) {
  const ColRow entry = EntryCell(p);
  const Spot inward = Spot::SectorAt(SectorIndex(entry.col, entry.row));
  switch (p / FieldSize) {
    case 0:  // top, left to right
      if (direction == Direction::Down) return inward;
      if (direction == Direction::Right) return Clockwise(p);
      if (direction == Direction::Left) return Anticlockwise(p);
      return std::nullopt;
    case 1:  // right side, top to bottom
      if (direction == Direction::Left) return inward;
      if (direction == Direction::Down) return Clockwise(p);
      if (direction == Direction::Up) return Anticlockwise(p);
      return std::nullopt;
    case 2:  // bottom, right to left; DONE lies below
      if (direction == Direction::Up) return inward;
      if (direction == Direction::Left) return Clockwise(p);
      if (direction == Direction::Right) return Anticlockwise(p);
      return Spot::DoneButton();
    default:  // left side, bottom to top
      if (direction == Direction::Right) return inward;
      if (direction == Direction::Up) return Clockwise(p);
      if (direction == Direction::Down) return Anticlockwise(p);
      return std::nullopt;
  }
}

}  // namespace

std::optional<Spot> Neighbour(Spot from, Direction direction, int doneReturn) {
  switch (from.kind) {
    case Spot::Sector: return FromSector(from.index, direction);
    case Spot::Button: return FromButton(from.index, direction);
    case Spot::Done:
      if (direction == Direction::Up) return Spot::ButtonAt(doneReturn);
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace gravlet::coach
