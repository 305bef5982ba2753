/*
 * Runs one game on the core's Board: starting reseeds it and hides the Gravlets, presses are
 * routed to the core's launch, toggle and finish calls, and the queries read back the board and
 * the recorded probes. The board's lock separates play from the time after DONE, and decides which
 * probes count as observations and where the marker count comes from. A refused press leaves the
 * probes and the DONE values as they were.
 */
#include "coach/coach_game.h"

#include <algorithm>

#include "core/random_source.h"

namespace gravlet::coach {

lab::Outcome LabOutcome(ProbeOutcome outcome, int exit) {
  return lab::OutcomeOf(ProbeResult{outcome, exit});
}

CoachGame::CoachGame(GameNumber number, int gravlets) { Start(number, gravlets); }

Response CoachGame::Start(GameNumber number) { return Start(number, board_.NumGravlets); }

Response CoachGame::Start(GameNumber number, int gravlets) {
  number_ = number;
  ClockRandom random(number);
  // Has to run before NewGame: the same seed hides the Gravlets elsewhere if another count of
  // numbers is drawn first.
  for (int i = 0; i < StarNumbers; ++i) random.Next();
  ResetPictures(board_);
  NewGame(board_, std::clamp(gravlets, MinGravlets, MaxGravlets), random);
  probes_.clear();
  markedAtDone_ = 0;
  markersAtDone_ = 0;
  return {Response::Started, {}};
}

int CoachGame::markers() const {
  if (board_.BoardLocked) return markersAtDone_;
  return static_cast<int>(
      std::count(board_.SectorShows.begin(), board_.SectorShows.end(), ImageMark));
}

Response CoachGame::Press(Place place) {
  switch (place.kind) {
    case Place::LaunchButton: {
      const bool locked = board_.BoardLocked;
      std::vector<ColRow> path;
      const std::optional<ProbeResult> result = LaunchProbe(board_, place.index, &path);
      if (!result) return {Response::Refused, {}};
      probes_.push_back({place.index, result->outcome, result->exitPosition, std::move(path),
                         locked, board_.ButtonShows[place.index]});
      return {Response::Launched, {}};
    }
    case Place::Sector:
      if (!ToggleSector(board_, place.index)) return {Response::Refused, {}};
      return {Response::Toggled, {}};
    case Place::Done: {
      // Read while the sectors still show the player's marks, before FinishGame gets the board to
      // change; kept only if the game finishes.
      lab::Layout marked = 0;
      for (int k = 0; k < SectorCount; ++k) {
        if (board_.SectorShows[k] == ImageMark) marked |= lab::SectorBit(k);
      }
      FinishOutcome outcome = FinishGame(board_);
      if (outcome.kind == FinishOutcome::Refused) return {Response::Refused, {}};
      if (outcome.kind == FinishOutcome::WrongCount) {
        return {Response::WrongCount, std::move(outcome.message)};
      }
      markedAtDone_ = marked;
      markersAtDone_ = __builtin_popcountll(marked);
      return {Response::Finished, {}};
    }
  }
  return {Response::Refused, {}};
}

std::vector<lab::Observation> CoachGame::observations() const {
  std::vector<lab::Observation> seen;
  for (const ProbeRecord& probe : probes_) {
    if (!probe.afterDone) seen.push_back({probe.position, LabOutcome(probe.outcome, probe.exit)});
  }
  return seen;
}

std::optional<int> CoachGame::Partner(int position) const {
  for (const ProbeRecord& probe : probes_) {
    // Hits and reflections carry -1 and have no second end. After a probe from 3 to 17, asking for
    // 3 gives 17 and asking for 17 gives 3.
    if (probe.exit < 0) continue;
    if (probe.position == position) return probe.exit;
    if (probe.exit == position) return probe.position;
  }
  return std::nullopt;
}

}  // namespace gravlet::coach
