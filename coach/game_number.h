// A game as a player reads it out, types it and passes it on: the count of
// Gravlets, a dash and the number, e.g. "5-12345".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "coach/coach_game.h"

namespace gravlet::coach {

std::string GameName(GameNumber number, int gravlets);

struct GameChoice {
  int gravlets;
  GameNumber number;
  bool operator==(const GameChoice&) const = default;
};
// The game typed in: "4-12345", or a plain number for 5 Gravlets, spaces
// round it allowed; nothing for a count outside 3..5 or a number beyond
// 4294967295.
std::optional<GameChoice> ParseGameName(std::string_view text);

// A fresh game number from the clock.
GameNumber ClockGameNumber();

}  // namespace gravlet::coach
