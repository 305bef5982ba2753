// One game as the coach plays it: the core's Board, the probes launched with
// the cells they crossed, and what was known at DONE. No toolkit here, and
// nothing that is only on screen (that is UiState).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/place.h"
#include "board/star_field.h"
#include "core/board.h"
#include "core/game.h"
#include "lab/analysis.h"

namespace gravlet::coach {

struct ProbeRecord {
  int position;
  ProbeOutcome outcome;
  int exit;                  // the exit position, for ExitElsewhere only; else -1
  std::vector<ColRow> path;  // the cells the probe stood in, as the core traced them
  bool afterDone;            // launched on the locked board, for free
  Image tile;                // the picture its launch button shows
};

// What pressing something did, so the window knows whether to beep.
struct Response {
  enum Kind { Refused, Launched, Toggled, WrongCount, Finished, Started };
  Kind kind;
  std::string message;  // the core's wrong-count text
};

// A game number that the player types in or passes on: the seed of the one
// random source that paints the star field and hides the Gravlets.
using GameNumber = std::uint32_t;

class CoachGame {
 public:
  explicit CoachGame(GameNumber number = 1, int gravlets = 5);

  // A game from `number` with the current count of Gravlets, hidden with the
  // numbers left after a star field (StarNumbers), as a board painted from
  // the same seed would be.
  Response Start(GameNumber number);
  // The count for this and every later game (3 to 5), starting game `number`.
  Response Start(GameNumber number, int gravlets);

  // What a click does: launch, toggle a marker, or DONE.
  Response Press(Place place);

  const Board& board() const { return board_; }
  GameNumber number() const { return number_; }
  int gravlets() const { return board_.NumGravlets; }
  bool finished() const { return board_.BoardLocked; }
  const std::vector<ProbeRecord>& probes() const { return probes_; }
  // Sector markers standing now; after DONE, the ones that were graded.
  int markers() const;

  // The probes of the game so far as the lab reads them; after DONE, the
  // ones launched before it.
  std::vector<lab::Observation> observations() const;
  // The sectors marked when DONE was pressed, as a bitboard (0 before DONE).
  lab::Layout markedAtDone() const { return markedAtDone_; }
  // The other end of a blue pair: the position that shows the same exit
  // tile from the same probe, if `position` is one end.
  std::optional<int> Partner(int position) const;

 private:
  Board board_;
  GameNumber number_ = 0;
  std::vector<ProbeRecord> probes_;
  lab::Layout markedAtDone_ = 0;
  int markersAtDone_ = 0;
};

// The lab's code for a probe's outcome: hit, back, or the exit position.
lab::Outcome LabOutcome(ProbeOutcome outcome, int exit);

}  // namespace gravlet::coach
