// The lab's speed and memory, measured in one run, each figure against its
// limit (stated once, below); the run fails naming every figure past its
// limit.
// - stats for 5 Gravlets against the straightforward way: the game core's
//   own LaunchProbe on one locked Board per layout (a locked board writes no
//   report texts), all 32 positions, the signatures packed, sorted and
//   counted as the lab does, on one thread, over all 7,624,512 layouts. Both
//   sides are built alike; wall and processor time are compared.
// - solve on the inputs that keep the most layouts, and the slowest found.
// - a key in a game played on, as the coach meets it: the deduction of the
//   state before kept, one more probe observed; the count and shares, then
//   the outcomes and the ranking (medians), on the slowest inputs known and
//   the slowest state of the 100 games swept.
// - the smallest proof of a sector ("why") on the slowest inputs known, and
//   puzzles of five Gravlets of each grade, made and graded (medians).
// - points, as the coach meets them: after one more probe, marking now
//   (the likeliest sectors, the expected score and the chance of each
//   number missed), and every unused position's expected score with the
//   ranking; medians, on the same inputs.
// - the peak memory of it all.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/game.h"
#include "lab/analysis.h"
#include "lab/signature.h"
#include "lab/classes.h"
#include "lab/observations.h"
#include "lab/score.h"
#include "lab/stats.h"
#include "lab/proof.h"
#include "lab/puzzle.h"
#include "support/boards.h"

namespace gravlet::lab {
namespace {

// The limits. A figure past its limit fails the run.
constexpr double StatsWallLimitSeconds = 1.0;  // stats --gravlets 5, wall time
constexpr double WallRatioLimit = 50;          // straightforward wall time / stats wall time
constexpr double ProcessorRatioLimit = 25;     // the same in processor time
constexpr double SolveLimitSeconds = 0.2;      // the slowest solve, wall time
constexpr double PeakMemoryLimitMb = 300;      // the whole run
// One more probe in a game played on, from the key to the count and shares
// (a frame at 60 Hz), and to the ranked positions; medians of wall time.
constexpr double StepSharesLimitSeconds = 0.016;
constexpr double StepRankedLimitSeconds = 0.040;
constexpr int StepRuns = 15;
// Points after one more probe: marking now, and every position's expected
// score ranked; medians of wall time.
constexpr double MarkNowLimitSeconds = 0.016;
constexpr double ProbeScoresLimitSeconds = 0.040;

constexpr std::uint64_t AllFiveGravletLayouts = 7624512;  // C(64, 5)

// Processor time of the whole process, every thread: on a busy machine the
// wall time says little, and this with the wall time says how much.
double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void CountProcessTime(benchmark::State& state, double seconds) {
  state.counters["cpu_s"] = benchmark::Counter(seconds, benchmark::Counter::kAvgIterations);
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Every layout of 5 Gravlets, in ascending order.
template <typename Visit>
void ForEachLayout(Visit&& visit) {
  for (int a = 0; a < 64; ++a)
    for (int b = a + 1; b < 64; ++b)
      for (int c = b + 1; c < 64; ++c)
        for (int d = c + 1; d < 64; ++d)
          for (int e = d + 1; e < 64; ++e)
            visit(SectorBit(a) | SectorBit(b) | SectorBit(c) | SectorBit(d) | SectorBit(e));
}

// The straightforward way, as a careful user of the core would write it.
Stats StraightforwardStats() {
  std::vector<PackedSignature> keys;
  keys.reserve(AllFiveGravletLayouts);
  Board board = gravlet::testing::BoardWithGravlets({});
  board.BoardLocked = true;  // traced and marked, but no report texts
  ForEachLayout([&](Layout layout) {
    for (Layout cells = layout; cells != 0; cells &= cells - 1) {
      const ColRow cell = SectorToColRow(__builtin_ctzll(cells));
      board.Grid(cell.row, cell.col) = 1;
    }
    Signature signature;
    for (int p = 0; p < PositionCount; ++p) {
      board.BorderUsed.fill(0);
      signature[p] = OutcomeOf(*LaunchProbe(board, p));
    }
    for (Layout cells = layout; cells != 0; cells &= cells - 1) {
      const ColRow cell = SectorToColRow(__builtin_ctzll(cells));
      board.Grid(cell.row, cell.col) = 0;
    }
    keys.push_back(Pack(signature));
  });
  std::sort(keys.begin(), keys.end());
  Stats stats;
  stats.gravlets = 5;
  stats.layouts = keys.size();
  for (std::size_t i = 0; i < keys.size();) {
    std::size_t j = i + 1;
    while (j < keys.size() && keys[j] == keys[i]) ++j;
    ++stats.signatures;
    if (j - i == 1) ++stats.uniqueLayouts;
    stats.largestClass = std::max<std::uint64_t>(stats.largestClass, j - i);
    i = j;
  }
  return stats;
}

struct Timed {
  double wall;
  double processor;
  Stats stats;
};

template <typename Work>
Timed Time(Work&& work) {
  const double wall = WallSeconds(), processor = ProcessSeconds();
  Stats stats = work();
  return {WallSeconds() - wall, ProcessSeconds() - processor, stats};
}

bool SameCounts(const Stats& a, const Stats& b) {
  return a.layouts == b.layouts && a.signatures == b.signatures &&
         a.uniqueLayouts == b.uniqueLayouts && a.largestClass == b.largestClass;
}

struct Comparison {
  Timed straightforward;
  Timed stats;  // the median run, by wall time
  std::vector<double> statsWalls;
  bool agree = true;
};

// The lab's stats several times on both sides of the straightforward run, so
// that both meet much the same load; the median counts.
Comparison CompareStats() {
  constexpr int StatsRuns = 7;
  Comparison c;
  std::vector<Timed> runs;
  for (int i = 0; i < StatsRuns / 2; ++i) runs.push_back(Time([] { return ComputeStats(5); }));
  c.straightforward = Time(StraightforwardStats);
  for (int i = StatsRuns / 2; i < StatsRuns; ++i) {
    runs.push_back(Time([] { return ComputeStats(5); }));
  }
  for (const Timed& run : runs) {
    c.agree = c.agree && SameCounts(run.stats, c.straightforward.stats);
    c.statsWalls.push_back(run.wall);
  }
  std::sort(runs.begin(), runs.end(),
            [](const Timed& x, const Timed& y) { return x.wall < y.wall; });
  c.stats = runs[runs.size() / 2];
  std::sort(c.statsWalls.begin(), c.statsWalls.end());
  return c;
}

// Every k-th layout of 5 Gravlets, in ascending order.
std::vector<Layout> SampleLayouts(int every) {
  std::vector<Layout> sample;
  std::uint64_t index = 0;
  ForEachLayout([&](Layout layout) {
    if (index++ % every == 0) sample.push_back(layout);
  });
  return sample;
}

// One probe on the lab's own tracer, over the same sample, on one thread.
void BM_TracePerProbe(benchmark::State& state) {
  static const std::vector<Layout> sample = SampleLayouts(400);
  const TraceTables& tables = Tables();
  for (auto _ : state) {
    for (Layout layout : sample) {
      const TurnedLayouts turned = TurnedLayoutsOf(layout);
      for (int p = 0; p < PositionCount; ++p) benchmark::DoNotOptimize(Trace(tables, turned, p));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sample.size()) * 32);
}
BENCHMARK(BM_TracePerProbe)->Unit(benchmark::kMillisecond)->UseRealTime();

// Solve for 5 Gravlets: nothing observed, the single observations that fit
// the most (a capture down a middle column keeps 42% of all layouts), a few
// longer ones, and the slowest inputs found by trying every pair of captures
// and returns and 1,500 random sets of three to five of them: many shapes
// that still hide three Gravlets.
const std::map<std::string, std::vector<Observation>>& SolveInputs() {
  static const std::map<std::string, std::vector<Observation>> inputs = {
      {"nothing", {}},
      {"3_hit", {{3, OutcomeHit}}},
      {"0_exit_23", {{0, 23}}},
      {"3_back", {{3, OutcomeBack}}},
      {"3_hit_26_back", {{3, OutcomeHit}, {26, OutcomeBack}}},
      {"five_observations",
       {{3, OutcomeHit}, {26, OutcomeBack}, {12, OutcomeHit}, {0, 23}, {17, OutcomeHit}}},
      {"14_hit_22_hit", {{14, OutcomeHit}, {22, OutcomeHit}}},
      {"four_captures", {{30, OutcomeHit}, {25, OutcomeHit}, {6, OutcomeHit}, {27, OutcomeHit}}},
  };
  return inputs;
}

void BM_Solve(benchmark::State& state, const std::string& name) {
  const std::vector<Observation>& observations = SolveInputs().at(name);
  std::uint64_t layouts = 0;
  const double start = ProcessSeconds();
  for (auto _ : state) {
    const Analysis analysis = Analyze(5, observations);
    RankProbes(analysis);
    layouts = analysis.layouts;
  }
  CountProcessTime(state, ProcessSeconds() - start);
  state.counters["layouts"] = static_cast<double>(layouts);
}

// Every single observation there is: the eight symmetries take any position
// to one of 0..3, so those four with every outcome they can have cover all.
void BM_SolveEverySingleObservation(benchmark::State& state) {
  const Analysis none = Analyze(5, {});
  std::vector<Observation> cases;
  for (int p = 0; p < 4; ++p) {
    for (int o = 0; o < OutcomeCount; ++o) {
      if (none.outcomes[p][o] > 0) cases.push_back({p, static_cast<Outcome>(o)});
    }
  }
  double worst = 0, worstProcess = 0;
  for (auto _ : state) {
    for (const Observation& seen : cases) {
      const auto start = std::chrono::steady_clock::now();
      const double processStart = ProcessSeconds();
      benchmark::DoNotOptimize(RankProbes(Analyze(5, {seen})));
      worstProcess = std::max(worstProcess, ProcessSeconds() - processStart);
      worst = std::max(
          worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
  state.counters["inputs"] = static_cast<double>(cases.size());
  state.counters["worst_s"] = worst;
  state.counters["worst_cpu_s"] = worstProcess;
}
BENCHMARK(BM_SolveEverySingleObservation)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// Every stage of many games: the positions launched in a random order into
// random layouts, each growing list of observations solved afresh. The
// slowest input is kept, to be tried again from the command line.
constexpr int SweptGames = 100;
std::vector<Observation> slowestGameInput;

void BM_SolveEveryStageOfGames(benchmark::State& state) {
  double worst = 0, worstProcess = 0, inputs = 0;
  for (auto _ : state) {
    std::mt19937_64 random(2026);
    for (int game = 0; game < SweptGames; ++game) {
      Layout layout = 0;
      while (__builtin_popcountll(layout) < 5) layout |= SectorBit(static_cast<int>(random() % 64));
      std::vector<int> order(32);
      std::iota(order.begin(), order.end(), 0);
      std::shuffle(order.begin(), order.end(), random);
      std::vector<Observation> observations;
      for (int p : order) {
        if (UsedPositions(observations) >> p & 1) continue;
        observations.push_back({p, Trace(layout, p)});
        const auto start = std::chrono::steady_clock::now();
        const double processStart = ProcessSeconds();
        benchmark::DoNotOptimize(RankProbes(Analyze(5, observations)));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double processSeconds = ProcessSeconds() - processStart;
        // The slowest by processor time: the wall time mostly says what else ran.
        if (processSeconds > worstProcess)
          worstProcess = processSeconds, slowestGameInput = observations;
        worst = std::max(worst, seconds);
        ++inputs;
      }
    }
  }
  state.counters["inputs"] = inputs;
  state.counters["worst_s"] = worst;
  state.counters["worst_cpu_s"] = worstProcess;
}
BENCHMARK(BM_SolveEveryStageOfGames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// One more probe observed by a kept deduction: the medians of the wall time
// to the count and shares, and to the ranked positions, and the processor
// time of the latter.
struct StepFigures {
  double shares = 0, ranked = 0, rankedProcessor = 0;
};

StepFigures MeasureStep(const std::vector<Observation>& observations) {
  Deduction before(5);
  for (std::size_t i = 0; i + 1 < observations.size(); ++i) before.Observe(observations[i]);
  std::vector<double> shares, ranked, processor;
  for (int run = 0; run < StepRuns; ++run) {
    Deduction deduction = before;
    const double start = WallSeconds();
    const double processStart = ProcessSeconds();
    deduction.Observe(observations.back());
    benchmark::DoNotOptimize(deduction.Shares());
    shares.push_back(WallSeconds() - start);
    benchmark::DoNotOptimize(RankProbes(deduction.Analyze()));
    ranked.push_back(WallSeconds() - start);
    processor.push_back(ProcessSeconds() - processStart);
  }
  auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  return {median(shares), median(ranked), median(processor)};
}

// Points after one more probe observed by a kept deduction: the medians of
// the wall time to marking now, and to every position's expected score
// ranked, and the processor time of the latter.
struct PointsFigures {
  double markNow = 0, probes = 0, probesProcessor = 0;
};

PointsFigures MeasurePoints(const std::vector<Observation>& observations) {
  Deduction before(5);
  for (std::size_t i = 0; i + 1 < observations.size(); ++i) before.Observe(observations[i]);
  std::vector<double> markNow, probes, processor;
  for (int run = 0; run < StepRuns; ++run) {
    Deduction deduction = before;
    const double start = WallSeconds();
    const double processStart = ProcessSeconds();
    deduction.Observe(observations.back());
    benchmark::DoNotOptimize(MarkNowOf(deduction));
    markNow.push_back(WallSeconds() - start);
    benchmark::DoNotOptimize(ScoreProbes(deduction));
    probes.push_back(WallSeconds() - start);
    processor.push_back(ProcessSeconds() - processStart);
  }
  auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  return {median(markNow), median(probes), median(processor)};
}

void PrintPointsFigures(const std::vector<std::pair<std::string, std::vector<Observation>>>& steps,
                        std::vector<std::string>& over) {
  std::printf(
      "  points after one more probe (median of %d; limits %.0f ms to marking now, %.0f ms\n"
      "  to every position's expected score ranked; processor time in brackets):\n",
      StepRuns, MarkNowLimitSeconds * 1e3, ProbeScoresLimitSeconds * 1e3);
  for (const auto& [name, observations] : steps) {
    const PointsFigures f = MeasurePoints(observations);
    const bool markWithin = f.markNow <= MarkNowLimitSeconds;
    const bool probesWithin = f.probes <= ProbeScoresLimitSeconds;
    if (!markWithin) over.push_back(name + " marking now");
    if (!probesWithin) over.push_back(name + " expected scores");
    std::printf("  %-20s mark now %6.1f ms%s   positions %6.1f ms [%.1f ms]%s\n", name.c_str(),
                f.markNow * 1e3, markWithin ? "" : "   OVER", f.probes * 1e3,
                f.probesProcessor * 1e3, probesWithin ? "" : "   OVER");
  }
}

// Keeps each benchmark's seconds per iteration and counters for the summary.
class Recorder : public benchmark::ConsoleReporter {
 public:
  struct Result {
    double seconds;
    std::map<std::string, double> counters;
  };
  std::map<std::string, Result> results;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      Result result{run.real_accumulated_time / static_cast<double>(run.iterations), {}};
      for (const auto& [name, counter] : run.counters) result.counters[name] = counter.value;
      results[run.benchmark_name()] = result;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kB
}

double LoadAverage() {
  double load[3] = {0, 0, 0};
  return getloadavg(load, 3) > 0 ? load[0] : -1;
}

// Prints the figures; returns the names of those past their limits.
std::vector<std::string> PrintSummary(const Recorder& recorder, const Comparison& c,
                                      double loadBefore) {
  std::vector<std::string> over;
  auto check = [&](bool within, const std::string& figure) {
    if (!within) over.push_back(figure);
    return within ? "" : "   OVER";
  };
  const auto& r = recorder.results;
  std::printf("\ngravlet-lab figures (%u worker threads; load average %.2f before, %.2f after)\n",
              WorkerCount(0), loadBefore, LoadAverage());
  std::printf("  wall time first; processor time of all threads in brackets\n");
  std::printf(
      "  stats --gravlets 5          %8.3f s wall  [%.3f s]   (median of %zu runs, "
      "%.3f to %.3f s; limit %.1f s)%s\n",
      c.stats.wall, c.stats.processor, c.statsWalls.size(), c.statsWalls.front(),
      c.statsWalls.back(), StatsWallLimitSeconds,
      check(c.stats.wall <= StatsWallLimitSeconds, "stats wall time"));
  std::printf(
      "  straightforward way         %8.3f s wall  [%.3f s]   (one thread, all %llu layouts)\n",
      c.straightforward.wall, c.straightforward.processor,
      static_cast<unsigned long long>(c.straightforward.stats.layouts));
  const double wallRatio = c.straightforward.wall / c.stats.wall;
  const double processorRatio = c.straightforward.processor / c.stats.processor;
  std::printf("  ratio, wall time            %8.1f x faster   (limit: at least %.0f x)%s\n",
              wallRatio, WallRatioLimit, check(wallRatio >= WallRatioLimit, "wall-time ratio"));
  std::printf("  ratio, processor time       %8.1f x faster   (limit: at least %.0f x)%s\n",
              processorRatio, ProcessorRatioLimit,
              check(processorRatio >= ProcessorRatioLimit, "processor-time ratio"));
  const Stats& s = c.straightforward.stats;
  std::printf("  counts %s: %llu signatures, %llu unique layouts, largest class %llu%s\n",
              c.agree ? "agree" : "DIFFER", static_cast<unsigned long long>(s.signatures),
              static_cast<unsigned long long>(s.uniqueLayouts),
              static_cast<unsigned long long>(s.largestClass),
              check(c.agree, "stats counts against the straightforward way"));
  double worstSolve = 0;
  for (const auto& [name, result] : r) {
    if (name.rfind("BM_Solve/", 0) == 0) {
      std::printf("  solve %-22s%8.3f s wall  [%.3f s]   (%.0f layouts fit)\n",
                  name.substr(9, name.find('/', 9) - 9).c_str(), result.seconds,
                  result.counters.at("cpu_s"), result.counters.at("layouts"));
      worstSolve = std::max(worstSolve, result.seconds);
    }
  }
  const auto sweep = r.find("BM_SolveEverySingleObservation/iterations:1/real_time");
  if (sweep != r.end()) {
    std::printf("  solve, every single observation: worst %.3f s wall [%.3f s] over %.0f inputs\n",
                sweep->second.counters.at("worst_s"), sweep->second.counters.at("worst_cpu_s"),
                sweep->second.counters.at("inputs"));
    worstSolve = std::max(worstSolve, sweep->second.counters.at("worst_s"));
  }
  const auto games = r.find("BM_SolveEveryStageOfGames/iterations:1/real_time");
  if (games != r.end()) {
    std::printf("  solve, every stage of %d games: worst %.3f s wall [%.3f s] over %.0f inputs;\n",
                SweptGames, games->second.counters.at("worst_s"),
                games->second.counters.at("worst_cpu_s"), games->second.counters.at("inputs"));
    std::printf("    the slowest was:");
    for (const Observation& seen : slowestGameInput) std::printf(" %s;", Describe(seen).c_str());
    std::printf("\n");
    worstSolve = std::max(worstSolve, games->second.counters.at("worst_s"));
  }
  std::printf("  solve, worst of all above   %8.3f s wall   (limit %.1f s)%s\n", worstSolve,
              SolveLimitSeconds, check(worstSolve <= SolveLimitSeconds, "slowest solve"));
  std::printf(
      "  one more probe, the deduction kept (median of %d; limits %.0f ms to the count\n"
      "  and shares, %.0f ms to the ranked positions; processor time in brackets):\n",
      StepRuns, StepSharesLimitSeconds * 1e3, StepRankedLimitSeconds * 1e3);
  std::vector<std::pair<std::string, std::vector<Observation>>> steps = {
      {"14_hit_22_hit", SolveInputs().at("14_hit_22_hit")},
      {"four_captures", SolveInputs().at("four_captures")}};
  if (!slowestGameInput.empty()) steps.push_back({"slowest game state", slowestGameInput});
  for (const auto& [name, observations] : steps) {
    const StepFigures f = MeasureStep(observations);
    std::printf("  %-20s shares %6.1f ms%s   ranked %6.1f ms [%.1f ms]%s\n", name.c_str(),
                f.shares * 1e3, check(f.shares <= StepSharesLimitSeconds, name + " shares"),
                f.ranked * 1e3, f.rankedProcessor * 1e3,
                check(f.ranked <= StepRankedLimitSeconds, name + " ranked positions"));
  }
  PrintPointsFigures(steps, over);
  const double peak = PeakMegabytes();
  std::printf("  peak memory of this run     %8.1f MB  (limit %.0f MB)%s\n", peak,
              PeakMemoryLimitMb, check(peak <= PeakMemoryLimitMb, "peak memory"));
  return over;
}

// The smallest proof and the puzzles. Each figure is a median of wall time;
// the load average beside it says how busy the machine was.
constexpr double ProveLimitSeconds = 0.100;      // a smallest proof, 5 Gravlets, <= 16 probes
constexpr double PuzzleMakeLimitSeconds = 1.0;   // a puzzle of 5 Gravlets of a given grade
constexpr double PuzzleGradeLimitSeconds = 1.0;  // grading it from its readings
constexpr int ProveRuns = 9;
constexpr int PuzzleSeeds = 20;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The slowest proofs found by sweeping every sector after 6, 9, 12 and 15
// probes of 20 random games of five Gravlets, probes in random order.
const std::vector<std::pair<std::vector<Observation>, int>>& SlowestProofInputs() {
  static const std::vector<std::pair<std::vector<Observation>, int>> inputs = {
      {{{4, OutcomeHit},
        {29, OutcomeHit},
        {13, OutcomeHit},
        {23, 0},
        {22, 24},
        {26, 30},
        {6, 10},
        {7, OutcomeHit},
        {31, OutcomeHit},
        {21, OutcomeHit},
        {11, OutcomeHit},
        {1, OutcomeBack},
        {16, OutcomeHit},
        {14, OutcomeBack},
        {19, 27}},
       47},
      {{{27, OutcomeBack},
        {2, OutcomeHit},
        {21, OutcomeHit},
        {30, 12},
        {16, OutcomeHit},
        {19, OutcomeHit},
        {23, OutcomeHit},
        {7, OutcomeBack},
        {15, OutcomeBack},
        {10, 1},
        {9, OutcomeHit},
        {11, OutcomeHit},
        {0, OutcomeHit},
        {20, OutcomeBack},
        {8, OutcomeHit}},
       41},
  };
  return inputs;
}

void PrintPuzzleFigures(std::vector<std::string>& over) {
  auto check = [&](bool within, const std::string& figure) {
    if (!within) over.push_back(figure);
    return within ? "" : "   OVER";
  };
  std::printf("  smallest proof (why), 5 Gravlets, median of %d (limit %.0f ms):\n", ProveRuns,
              ProveLimitSeconds * 1e3);
  for (const auto& [observations, sector] : SlowestProofInputs()) {
    std::vector<double> walls;
    std::size_t size = 0;
    for (int run = 0; run < ProveRuns; ++run) {
      const double start = WallSeconds();
      size = Prove(5, observations, sector)->probes.size();
      walls.push_back(WallSeconds() - start);
    }
    const double median = Median(walls);
    std::printf("    sector %2d after %2zu probes: %d of them  %7.1f ms%s\n", sector,
                observations.size(), static_cast<int>(size), median * 1e3,
                check(median <= ProveLimitSeconds, "proof of sector " + std::to_string(sector)));
  }
  std::printf(
      "  puzzles of 5 Gravlets, %d numbers each (limits: made %.1f s, graded %.1f s, medians;\n"
      "  load average %.2f):\n",
      PuzzleSeeds, PuzzleMakeLimitSeconds, PuzzleGradeLimitSeconds, LoadAverage());
  for (int grade = Easy; grade <= Fiendish; ++grade) {
    std::vector<double> made, graded;
    double readings = 0;
    int failed = 0;
    for (int number = 0; number < PuzzleSeeds; ++number) {
      double start = WallSeconds();
      const std::optional<Puzzle> puzzle = MakePuzzle(5, grade, static_cast<std::uint32_t>(number));
      made.push_back(WallSeconds() - start);
      if (!puzzle) {
        ++failed;
        continue;
      }
      readings += static_cast<double>(puzzle->readings.size());
      start = WallSeconds();
      benchmark::DoNotOptimize(GradeReadings(5, puzzle->readings));
      graded.push_back(WallSeconds() - start);
    }
    const double madeMedian = Median(made);
    const double gradedMedian = graded.empty() ? 0 : Median(graded);
    const std::string name = GradeName(grade);
    std::printf(
        "    %-8s made %7.1f ms (worst %7.1f)%s  graded %7.1f ms (worst %7.1f)%s  %.1f "
        "readings%s\n",
        name.c_str(), madeMedian * 1e3, *std::max_element(made.begin(), made.end()) * 1e3,
        check(madeMedian <= PuzzleMakeLimitSeconds, name + " puzzle made"), gradedMedian * 1e3,
        graded.empty() ? 0 : *std::max_element(graded.begin(), graded.end()) * 1e3,
        check(gradedMedian <= PuzzleGradeLimitSeconds, name + " puzzle graded"),
        graded.empty() ? 0 : readings / static_cast<double>(graded.size()),
        check(failed == 0, name + " puzzles all made"));
  }
}

}  // namespace
}  // namespace gravlet::lab

int main(int argc, char** argv) {
  for (const auto& [name, observations] : gravlet::lab::SolveInputs()) {
    benchmark::RegisterBenchmark(("BM_Solve/" + name).c_str(), gravlet::lab::BM_Solve, name)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const double loadBefore = gravlet::lab::LoadAverage();
  std::printf("stats --gravlets 5 against the straightforward way...\n");
  std::fflush(stdout);
  const gravlet::lab::Comparison comparison = gravlet::lab::CompareStats();
  gravlet::lab::Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  std::vector<std::string> over = gravlet::lab::PrintSummary(recorder, comparison, loadBefore);
  gravlet::lab::PrintPuzzleFigures(over);
  benchmark::Shutdown();
  for (const std::string& figure : over) {
    std::printf("lab_bench: %s is past its limit\n", figure.c_str());
  }
  return over.empty() ? 0 : 1;
}
