#include "lab/play.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/game.h"
#include "lab/score.h"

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

// Playing for points. With few layouts left the exact search decides. With
// more, marking now loses far more than a probe costs, so the player
// probes, choosing the most information for the positions it is expected
// to use (a probe that leaves elsewhere uses two); it marks only if marking
// now were worth as much as finding everything one probe later.
int ChooseScoringProbe(const Deduction& deduction, std::uint64_t layouts, unsigned threads) {
  if (layouts <= 1) return -1;
  if (layouts <= ExactSearchLayouts) {
    const Lookahead ahead = SearchAhead(deduction);
    if (ahead.depth > 0) return ahead.first;
  }
  const int used = __builtin_popcount(deduction.used());
  if (MarkNowOf(deduction).expected >= FinalScore(deduction.gravlets(), used + 1, 0)) return -1;
  const Analysis analysis = deduction.Analyze(threads);
  int best = -1;
  double bestValue = 0;
  for (int p = 0; p < PositionCount; ++p) {
    if (analysis.Used(p)) continue;
    std::uint64_t exits = 0;
    for (int q = 0; q < PositionCount; ++q) exits += analysis.outcomes[p][q];
    const double positions =
        1.0 + static_cast<double>(exits) / static_cast<double>(analysis.layouts);
    const double value = Bits(analysis, p) / positions;
    if (value > bestValue) best = p, bestValue = value;
  }
  return best;
}

Layout HiddenLayout(const Board& board) {
  Layout layout = 0;
  for (int s = 0; s < SectorCount; ++s) {
    const ColRow cell = SectorToColRow(s);
    if (board.Grid.occupied(cell.row, cell.col)) layout |= SectorBit(s);
  }
  return layout;
}

double Mean(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// The standard error of the mean: the sample's standard deviation over the
// root of its size.
double StandardError(const std::vector<double>& values) {
  const std::size_t n = values.size();
  if (n < 2) return 0;
  const double mean = Mean(values);
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  return std::sqrt(squares / static_cast<double>(n - 1) / static_cast<double>(n));
}

// A generator of its own for the random strategy's picks, so that they do
// not shift the layouts hidden after them.
constexpr std::uint64_t ChoiceStream = 0x9E3779B97F4A7C15ULL;

}  // namespace

const char* StrategyName(Strategy strategy) {
  switch (strategy) {
    case Strategy::Greedy: return "greedy";
    case Strategy::Random: return "random";
    case Strategy::Score: return "score";
  }
  return "";
}

GameResult PlayGame(int gravlets, const Analysis& prior, Strategy strategy, RandomSource& random,
                    unsigned threads) {
  return PlayGame(gravlets, prior, strategy, random, random, threads);
}

GameResult PlayGame(int gravlets, const Analysis& prior, Strategy strategy, RandomSource& hide,
                    RandomSource& choose, unsigned threads) {
  Board board;
  NewGame(board, gravlets, hide);
  Deduction deduction(gravlets);
  Analysis analysis = prior;
  for (;;) {
    int p;
    if (strategy == Strategy::Score) {
      analysis = deduction.Shares();
      p = ChooseScoringProbe(deduction, analysis.layouts, threads);
    } else {
      p = ChooseProbe(analysis, strategy, choose);
    }
    if (p < 0) break;
    const std::optional<ProbeResult> result = LaunchProbe(board, p);
    if (!result) break;  // cannot happen: the engine's used positions are the core's
    deduction.Observe({p, OutcomeOf(*result)}, threads);
    if (strategy != Strategy::Score) analysis = deduction.Analyze(threads);
  }
  for (int sector : LikeliestSectors(analysis, gravlets)) ToggleSector(board, sector);
  const FinishOutcome finish = FinishGame(board);

  GameResult result;
  result.score = board.Score;
  result.accomplished = finish.kind == FinishOutcome::Finished && finish.correctMarkers == gravlets;
  result.probesUsed = board.ProbesUsed;
  result.layoutsLeft = analysis.layouts;
  result.layout = HiddenLayout(board);
  return result;
}

PlaySummary Play(int games, int gravlets, Strategy strategy, std::uint64_t seed, unsigned threads) {
  const Analysis prior = Analyze(gravlets, {}, threads);
  ClockRandom hide(seed), choose(seed ^ ChoiceStream);
  PlaySummary summary;
  summary.games = games;
  summary.gravlets = gravlets;
  summary.strategy = strategy;
  summary.seed = seed;
  std::vector<double> scores;
  long accomplished = 0, probes = 0;
  for (int game = 0; game < games; ++game) {
    const GameResult result = PlayGame(gravlets, prior, strategy, hide, choose, threads);
    scores.push_back(result.score);
    accomplished += result.accomplished;
    probes += result.probesUsed;
    ++summary.histogram[static_cast<std::size_t>(std::clamp(result.score, 0, 1000) / 100)];
    summary.results.push_back(result);
  }
  if (games > 0) {
    summary.meanScore = Mean(scores);
    summary.scoreError = StandardError(scores);
    summary.accomplished = static_cast<double>(accomplished) / games;
    summary.meanProbes = static_cast<double>(probes) / games;
  }
  return summary;
}

PlayComparison Compare(int games, int gravlets, Strategy first, Strategy second, std::uint64_t seed,
                       unsigned threads) {
  PlayComparison comparison;
  comparison.first = Play(games, gravlets, first, seed, threads);
  comparison.second = Play(games, gravlets, second, seed, threads);
  std::vector<double> differences;
  for (int game = 0; game < games; ++game) {
    differences.push_back(comparison.second.results[game].score -
                          comparison.first.results[game].score);
  }
  comparison.meanDifference = Mean(differences);
  comparison.differenceError = StandardError(differences);
  return comparison;
}

}  // namespace gravlet::lab
