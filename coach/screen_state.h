// What is only on screen, never in the game: the keyboard's cursor, the place
// the mouse points at and the one it holds down. The session changes it on
// input; the presenter and the scene read it.
#pragma once

#include <optional>

#include "board/place.h"

namespace gravlet::coach {

struct UiState {
  Place cursor = Place::ButtonAt(0);
  // Where Up leads from DONE: the launch position the cursor came from.
  int doneReturn = 20;
  bool cursorShown = false;       // drawn while the board has the keyboard
  std::optional<Place> pointed;   // under the mouse, or where the cursor last moved
  std::optional<Place> pressed;   // a button held down by the mouse
  std::optional<int> lastSector;  // the sector last pointed at or moved to

  // Moves the cursor unless the way leads off the board or to a hidden DONE;
  // false when it stayed.
  bool Move(Direction direction, bool doneVisible);
  // Points at `place` (nothing: the mouse left the board).
  void Point(std::optional<Place> place);
};

}  // namespace gravlet::coach
