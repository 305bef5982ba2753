/*
 * Turns sector and launch button numbers into the coach's words, using the core's mappings for the
 * zero-based column and row.
 */
#include "coach/coordinates.h"

#include "core/board.h"

namespace gravlet {

QChar ColumnLetter(int col) { return QChar(u'A' + col); }

QString RowNumber(int row) { return QString::number(row + 1); }

QString SectorCoordinate(int k) {
  const ColRow cell = SectorToColRow(k);
  return ColumnLetter(cell.col) + RowNumber(cell.row);
}

// A button faces the row or column of the cell a probe from it enters first.
QString LaunchButtonCoordinate(int p) {
  const ColRow entry = EntryCell(p);
  // Positions run clockwise, FieldSize to a side, so they run backwards along the bottom and left;
  // the entry cell settles that. Position 23 is on side 2 and enters column 0: "Bottom A".
  switch (p / FieldSize) {
    case 0: return QStringLiteral("Top ") + ColumnLetter(entry.col);
    case 1: return QStringLiteral("Right ") + RowNumber(entry.row);
    case 2: return QStringLiteral("Bottom ") + ColumnLetter(entry.col);
    default: return QStringLiteral("Left ") + RowNumber(entry.row);
  }
}

QString PlaceCoordinate(Place place) {
  switch (place.kind) {
    case Place::Sector: return SectorCoordinate(place.index);
    case Place::LaunchButton: return LaunchButtonCoordinate(place.index);
    case Place::Done: return QStringLiteral("Done");
  }
  return {};
}

}  // namespace gravlet
