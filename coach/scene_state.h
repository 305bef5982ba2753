// What the scene draws over the game: the UI state's places, the odds and
// the proof, as the session hands them to the view. No toolkit.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/place.h"
#include "lab/analysis.h"

namespace gravlet::coach {

struct SceneState {
  std::optional<Place> cursor;          // drawn while the board has the keyboard
  std::optional<Place> pointed;         // under the mouse, or the cursor's last move
  std::optional<Place> pressed;         // a button held down by the mouse
  const lab::Analysis* odds = nullptr;  // tints; null when off
  std::uint64_t oddsGeneration = 0;     // changes whenever `odds` does
  bool oddsStale = false;               // of the state before: drawn dimmed
  std::optional<int> best;              // the position marked best on the ring
  // Why a sector is certain: the sector, and the launch positions of the
  // probes that prove it, outlined in ProofColour.
  std::optional<int> provedSector;
  std::vector<int> proof;
};

}  // namespace gravlet::coach
