// Whole games played by the engine through the game core itself: the core
// hides the Gravlets, answers the probes and grades the markers.
#pragma once

#include <cstdint>
#include <string>

#include "core/random_source.h"
#include "lab/analysis.h"

namespace gravlet::lab {

enum class Strategy {
  Greedy,  // the most informative probe, until it would tell nothing more
  Random,  // any unused probe, until every position is used
};

struct GameResult {
  int score = 0;                  // the core's final score
  bool accomplished = false;      // every marker was on a Gravlet
  int probesUsed = 0;             // the core's count of used positions
  std::uint64_t layoutsLeft = 0;  // layouts still fitting when the markers went down
};

// One game: NewGame, launches until one layout is left (or the strategy
// stops), markers on the likeliest sectors, FinishGame. `random` hides the
// Gravlets and picks the random strategy's probes. `prior` is the analysis
// of no observations, the same for every game.
GameResult PlayGame(int gravlets, const Analysis& prior, Strategy strategy, RandomSource& random,
                    unsigned threads = 0);

struct PlaySummary {
  int games = 0;
  int gravlets = 0;
  Strategy strategy = Strategy::Greedy;
  std::uint64_t seed = 0;
  double meanScore = 0;
  double accomplished = 0;  // share of games, 0..1
  double meanProbes = 0;
};

// `games` games from one generator seeded with `seed`: the same seed plays
// the same games.
PlaySummary Play(int games, int gravlets, Strategy strategy, std::uint64_t seed,
                 unsigned threads = 0);

}  // namespace gravlet::lab
