// The operations of a game: start, launch a probe, mark sectors, finish.
// None of them shows anything; a refusal is returned and the caller beeps.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/random_source.h"

namespace gravlet {

// Clears the board state (but not the pictures: the board painting resets
// those) and hides `count` Gravlets anywhere on the 8 x 8 field.
void NewGame(Board& board, int count, RandomSource& random);

enum class ProbeOutcome { Hit, Reflection, ExitElsewhere };

struct ProbeResult {
  ProbeOutcome outcome;
  int exitPosition = -1;  // where the probe left, for ExitElsewhere only
  bool operator==(const ProbeResult&) const = default;
};

// Sends a probe in from `position`. Empty when the position was used already:
// nothing changes then. On a locked board the probe is traced and marked but
// costs nothing and leaves the report panel alone. When `path` is given it
// receives the field cells the probe stood in, in order (none when the probe
// is captured or turned back right at the edge).
std::optional<ProbeResult> LaunchProbe(Board& board, int position,
                                       std::vector<ColRow>* path = nullptr);

// Switches the marker of sector `index`; false (nothing changed) while the
// board is locked.
bool ToggleSector(Board& board, int index);

struct FinishOutcome {
  enum Kind { Refused, WrongCount, Finished };
  Kind kind;
  std::string message;     // the corrective text, for WrongCount only
  int correctMarkers = 0;  // markers on a Gravlet, for Finished only
};

// DONE: grades every sector when the number of markers matches the number of
// Gravlets, otherwise explains what is wrong and changes nothing.
FinishOutcome FinishGame(Board& board);

}  // namespace gravlet
