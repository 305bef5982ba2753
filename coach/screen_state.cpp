/*
 * Moves the cursor and records pointing; Move leaves `pointed` to its caller.
 */
#include "coach/screen_state.h"

namespace gravlet::coach {

bool UiState::Move(Direction direction, bool doneVisible) {
  const std::optional<Place> next = Neighbour(cursor, direction, doneReturn);
  if (!next || (next->kind == Place::Done && !doneVisible)) return false;
  // Must come before the cursor is overwritten below.
  if (next->kind == Place::Done && cursor.kind == Place::LaunchButton) doneReturn = cursor.index;
  cursor = *next;
  return true;
}

void UiState::Point(std::optional<Place> place) {
  // Stays set when the mouse moves elsewhere or leaves.
  if (place && place->kind == Place::Sector) lastSector = place->index;
  pointed = place;
}

}  // namespace gravlet::coach
