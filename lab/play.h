// Whole games played by the engine through the game core itself: the core
// hides the Gravlets, answers the probes and grades the markers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/random_source.h"
#include "lab/analysis.h"

namespace gravlet::lab {

enum class Strategy {
  Greedy,  // the most informative probe, until it would tell nothing more
  Random,  // any unused probe, until every position is used
  Score,   // the probe, or line of probes, worth more points than marking now
};

struct GameResult {
  int score = 0;                  // the core's final score
  bool accomplished = false;      // every marker was on a Gravlet
  int probesUsed = 0;             // the core's count of used positions
  std::uint64_t layoutsLeft = 0;  // layouts still fitting when the markers went down
  Layout layout = 0;              // where the core hid the Gravlets
};

// One game: NewGame, launches until one layout is left (or the strategy
// stops), markers on the likeliest sectors, FinishGame. `hide` hides the
// Gravlets, `choose` picks the random strategy's probes, so that every
// strategy meets the same layouts from the same `hide`. `prior` is the
// analysis of no observations, the same for every game.
GameResult PlayGame(int gravlets, const Analysis& prior, Strategy strategy, RandomSource& hide,
                    RandomSource& choose, unsigned threads = 0);
// The same with one source for both.
GameResult PlayGame(int gravlets, const Analysis& prior, Strategy strategy, RandomSource& random,
                    unsigned threads = 0);

struct PlaySummary {
  int games = 0;
  int gravlets = 0;
  Strategy strategy = Strategy::Greedy;
  std::uint64_t seed = 0;
  double meanScore = 0;
  double scoreError = 0;    // the standard error of the mean score
  double accomplished = 0;  // share of games, 0..1
  double meanProbes = 0;    // launch positions used
  // Games by final score: [0, 100), [100, 200), ..., [900, 1000), 1000.
  std::array<int, 11> histogram{};
  std::vector<GameResult> results;  // game by game
};

// `games` games, the Gravlets hidden by a generator seeded with `seed`: the
// same seed hides the same layouts in the same order for every strategy.
PlaySummary Play(int games, int gravlets, Strategy strategy, std::uint64_t seed,
                 unsigned threads = 0);

// Two strategies over the same games, and the mean of their game-by-game
// difference in final score (second less first) with its standard error.
struct PlayComparison {
  PlaySummary first, second;
  double meanDifference = 0;
  double differenceError = 0;
};
PlayComparison Compare(int games, int gravlets, Strategy first, Strategy second, std::uint64_t seed,
                       unsigned threads = 0);

const char* StrategyName(Strategy strategy);

}  // namespace gravlet::lab
