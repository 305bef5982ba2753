#include "board/names.h"

#include <QList>
#include <QStringList>

#include "core/game.h"

namespace gravlet {

QString SectorName(int k) {
  const ColRow cell = SectorToColRow(k);
  return QStringLiteral("Row %1, column %2").arg(cell.row + 1).arg(cell.col + 1);
}

QString LaunchButtonName(int p) {
  const int i = p % FieldSize;
  switch (p / FieldSize) {
    case 0: return QStringLiteral("Top, column %1").arg(i + 1);
    case 1: return QStringLiteral("Right, row %1").arg(i + 1);
    case 2: return QStringLiteral("Bottom, column %1").arg(FieldSize - i);
    default: return QStringLiteral("Left, row %1").arg(FieldSize - i);
  }
}

QString SectorDescription(Image shows) {
  switch (shows) {
    case ImageSpace: return QStringLiteral("empty");
    case ImageMark: return QStringLiteral("marked");
    case ImageCorrect: return QStringLiteral("marked, Gravlet found");
    case ImageMiss: return QStringLiteral("marked, no Gravlet here");
    case ImageGravlet: return QStringLiteral("Gravlet");
    default: return {};
  }
}

QString LaunchButtonDescription(int p, const std::array<Image, PositionCount>& buttonShows,
                                const Board& board, ButtonNaming name) {
  const Image shows = buttonShows[p];
  switch (shows) {
    case ImageButton: return QStringLiteral("unused");
    case ImageButtonInv: return QStringLiteral("pressed");
    case ImageHit: return QStringLiteral("captured");
    case ImageReflection: return QStringLiteral("sent back");
    default: break;
  }
  if (!IsProbeTile(shows)) return {};
  QList<int> others;
  for (int q = 0; q < PositionCount; ++q) {
    if (q != p && buttonShows[q] == shows) others.append(q);
  }
  if (others.size() > 1) {
    // Fourteen tiles serve up to sixteen pairs. Paths run both ways, so the
    // probe traced afresh from this end leaves by the other one.
    Board trial = board;
    trial.BorderUsed[p] = 0;
    const auto traced = LaunchProbe(trial, p);
    if (traced && traced->outcome == ProbeOutcome::ExitElsewhere &&
        others.contains(traced->exitPosition)) {
      others = {traced->exitPosition};
    }
  }
  if (others.isEmpty()) return QStringLiteral("exit pair");
  QStringList names;
  for (int q : others) names.append(name(q));
  return QStringLiteral("exit pair with %1").arg(names.join(QStringLiteral(" or ")));
}

QString PlaceName(Place place) {
  switch (place.kind) {
    case Place::Sector: return SectorName(place.index);
    case Place::LaunchButton: return LaunchButtonName(place.index);
    case Place::Done: return QStringLiteral("Done");
  }
  return {};
}

QString PlaceDescription(Place place, Image shows, const Board& board, ButtonNaming name) {
  switch (place.kind) {
    case Place::Sector: return SectorDescription(shows);
    case Place::LaunchButton: {
      std::array<Image, PositionCount> buttonShows = board.ButtonShows;
      buttonShows[place.index] = shows;
      return LaunchButtonDescription(place.index, buttonShows, board, name);
    }
    case Place::Done: break;
  }
  return {};
}

bool ShowsPressed(Image image) { return image == ImageButtonInv || image == ImageDoneInv; }

}  // namespace gravlet
