// The lab's speed and memory, measured in one run: stats for 5 Gravlets
// against the straightforward way (every layout probed through the game's
// own LaunchProbe on a fresh Board), solve on the inputs that keep the most
// layouts, and the peak memory of it all. The summary at the end prints the
// figures and the ratio.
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
#include "lab/stats.h"
#include "support/boards.h"

namespace gravlet::lab {
namespace {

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

// Every k-th layout of 5 Gravlets, in ascending order.
std::vector<Layout> SampleLayouts(int every) {
  std::vector<Layout> sample;
  std::uint64_t index = 0;
  for (int a = 0; a < 64; ++a)
    for (int b = a + 1; b < 64; ++b)
      for (int c = b + 1; c < 64; ++c)
        for (int d = c + 1; d < 64; ++d)
          for (int e = d + 1; e < 64; ++e) {
            if (index++ % every == 0) {
              sample.push_back(SectorBit(a) | SectorBit(b) | SectorBit(c) | SectorBit(d) |
                               SectorBit(e));
            }
          }
  return sample;
}

void BM_Stats(benchmark::State& state) {
  const int gravlets = static_cast<int>(state.range(0));
  const double start = ProcessSeconds();
  for (auto _ : state) benchmark::DoNotOptimize(ComputeStats(gravlets));
  CountProcessTime(state, ProcessSeconds() - start);
}
BENCHMARK(BM_Stats)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The straightforward way on a sample: a fresh Board per probe, the game's
// LaunchProbe, the 32 outcomes kept as the layout's signature.
void BM_StraightforwardPerLayout(benchmark::State& state) {
  static const std::vector<Layout> sample = SampleLayouts(400);  // 19062 layouts
  for (auto _ : state) {
    for (Layout layout : sample) {
      const Board fresh = gravlet::testing::BoardWithLayout(layout);
      Signature signature;
      for (int p = 0; p < PositionCount; ++p) {
        Board board = fresh;
        signature[p] = OutcomeOf(*LaunchProbe(board, p));
      }
      benchmark::DoNotOptimize(signature);
    }
  }
  state.counters["layouts"] = static_cast<double>(sample.size());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sample.size()));
}
BENCHMARK(BM_StraightforwardPerLayout)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// One probe on the lab's own tracer, over the same sample, on one thread.
void BM_TracePerProbe(benchmark::State& state) {
  static const std::vector<Layout> sample = SampleLayouts(400);
  const TraceTables& tables = Tables();
  for (auto _ : state) {
    for (Layout layout : sample) {
      const TurnedLayouts turned = TurnedLayoutsOf(layout);
      for (int p = 0; p < 32; ++p) benchmark::DoNotOptimize(Trace(tables, turned, p));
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
        worstProcess = std::max(worstProcess, ProcessSeconds() - processStart);
        if (seconds > worst) worst = seconds, slowestGameInput = observations;
        ++inputs;
      }
    }
  }
  state.counters["inputs"] = inputs;
  state.counters["worst_s"] = worst;
  state.counters["worst_cpu_s"] = worstProcess;
}
BENCHMARK(BM_SolveEveryStageOfGames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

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

void PrintSummary(const Recorder& recorder) {
  const auto& r = recorder.results;
  auto seconds = [&](const std::string& name) {
    const auto found = r.find(name);
    return found == r.end() ? -1.0 : found->second.seconds;
  };
  auto cpu = [&](const std::string& name) {
    const auto found = r.find(name);
    return found == r.end() ? -1.0 : found->second.counters.at("cpu_s");
  };
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  std::printf("\ngravlet-lab figures (%u worker threads; load average %.2f when done)\n",
              WorkerCount(0), load[0]);
  std::printf("  wall time first; processor time of all threads in brackets\n");
  const double stats5 = seconds("BM_Stats/5/min_time:2.000/real_time");
  if (stats5 > 0) {
    std::printf("  stats --gravlets 5          %8.3f s wall  [%.3f s]   (target: under 1 s)\n",
                stats5, cpu("BM_Stats/5/min_time:2.000/real_time"));
  }
  const auto naive = r.find("BM_StraightforwardPerLayout/min_time:2.000/real_time");
  if (naive != r.end() && stats5 > 0) {
    const double perLayout = naive->second.seconds / naive->second.counters.at("layouts");
    const double projected = perLayout * static_cast<double>(AllFiveGravletLayouts);
    std::printf("  straightforward way         %8.1f us a layout on %.0f sampled layouts\n",
                perLayout * 1e6, naive->second.counters.at("layouts"));
    std::printf("                              %8.1f s projected for all 7,624,512 layouts\n",
                projected);
    std::printf("  ratio                       %8.0f x faster   (target: at least 30 x)\n",
                projected / stats5);
  }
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
  std::printf("  solve, worst of all above   %8.3f s wall   (target: under 0.2 s)\n", worstSolve);
  std::printf("  peak memory of this run     %8.1f MB  (target: under 300 MB)\n", PeakMegabytes());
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
  gravlet::lab::Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  gravlet::lab::PrintSummary(recorder);
  benchmark::Shutdown();
  return 0;
}
