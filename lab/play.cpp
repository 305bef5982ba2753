#include "lab/play.h"

#include <vector>

#include "core/game.h"

namespace gravlet::lab {
namespace {

// The next position to launch, or -1 to stop probing.
int ChooseProbe(const Analysis& analysis, Strategy strategy, RandomSource& random) {
  if (analysis.layouts <= 1) return -1;
  if (strategy == Strategy::Greedy) {
    const std::vector<ProbeChoice> ranked = RankProbes(analysis);
    return ranked.empty() || ranked.front().bits <= 0.0 ? -1 : ranked.front().position;
  }
  std::vector<int> open;
  for (int p = 0; p < PositionCount; ++p) {
    if (!analysis.Used(p)) open.push_back(p);
  }
  return open.empty() ? -1 : open[RandomBelow(random, static_cast<int>(open.size()))];
}

}  // namespace

GameResult PlayGame(int gravlets, const Analysis& prior, Strategy strategy, RandomSource& random,
                    unsigned threads) {
  Board board;
  NewGame(board, gravlets, random);
  Deduction deduction(gravlets);
  Analysis analysis = prior;
  for (int p; (p = ChooseProbe(analysis, strategy, random)) >= 0;) {
    const std::optional<ProbeResult> result = LaunchProbe(board, p);
    if (!result) break;  // cannot happen: the engine's used positions are the core's
    deduction.Observe({p, OutcomeOf(*result)}, threads);
    analysis = deduction.Analyze(threads);
  }
  for (int sector : LikeliestSectors(analysis, gravlets)) ToggleSector(board, sector);
  const FinishOutcome finish = FinishGame(board);

  GameResult result;
  result.score = board.Score;
  result.accomplished = finish.kind == FinishOutcome::Finished && finish.correctMarkers == gravlets;
  result.probesUsed = board.ProbesUsed;
  result.layoutsLeft = analysis.layouts;
  return result;
}

PlaySummary Play(int games, int gravlets, Strategy strategy, std::uint64_t seed, unsigned threads) {
  const Analysis prior = Analyze(gravlets, {}, threads);
  ClockRandom random(seed);
  PlaySummary summary;
  summary.games = games;
  summary.gravlets = gravlets;
  summary.strategy = strategy;
  summary.seed = seed;
  long scores = 0, accomplished = 0, probes = 0;
  for (int game = 0; game < games; ++game) {
    const GameResult result = PlayGame(gravlets, prior, strategy, random, threads);
    scores += result.score;
    accomplished += result.accomplished;
    probes += result.probesUsed;
  }
  if (games > 0) {
    summary.meanScore = static_cast<double>(scores) / games;
    summary.accomplished = static_cast<double>(accomplished) / games;
    summary.meanProbes = static_cast<double>(probes) / games;
  }
  return summary;
}

}  // namespace gravlet::lab
