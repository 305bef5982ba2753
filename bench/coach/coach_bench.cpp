// How quickly the coach answers, offscreen (Google Benchmark, run by
// `make bench`), and the limits it must keep; the program fails past them.
// - AnalysisShares, AnalysisRanked: the odds after one more probe, as a game
//   is played on (the state before answered first), from the request to the
//   count and shares handed back by the worker thread, and to the full
//   analysis the ranking comes from, on the slowest inputs known. Limits:
//   16 ms (a frame) and 40 ms of wall time, medians.
// - PressToTints, PressToRanking: the same seen from the window: a probe
//   pressed (as a key or a click does) on a game whose probes give the slow
//   input, to the new tints and count drawn on the window's thread, and to
//   the ranking shown (printed, not limited: the analysis times above are).
// - KeyToBoard: an arrow key with the odds on, from the key event to the
//   board redrawn with the cursor moved. Limit: 1 ms.
// - KeyToFrame: the same and the frame that shows it on screen (printed,
//   not limited: it depends on the zoom and the display).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>

#include <QApplication>
#include <QTest>

#include "coach/analyst.h"
#include "coach/coach_window.h"

namespace gravlet::coach {
namespace {

using Clock = std::chrono::steady_clock;

const std::map<std::string, std::vector<lab::Observation>>& SlowInputs() {
  static const std::map<std::string, std::vector<lab::Observation>> inputs = {
      {"14_hit_22_hit", {{14, lab::OutcomeHit}, {22, lab::OutcomeHit}}},
      {"four_captures",
       {{30, lab::OutcomeHit}, {25, lab::OutcomeHit}, {6, lab::OutcomeHit}, {27, lab::OutcomeHit}}},
  };
  return inputs;
}

// `shares`: timed to the count and shares; otherwise to the full analysis.
void AnalysisUpdate(benchmark::State& state, const std::string& name, bool shares) {
  std::mutex mutex;
  std::condition_variable arrived;
  std::uint64_t answered = 0, shared = 0;
  Analyst analyst(Analyst::CallHere,
                  [&](std::uint64_t ticket, std::shared_ptr<const lab::Analysis>) {
                    std::lock_guard lock(mutex);
                    answered = ticket;
                    arrived.notify_all();
                  });
  analyst.OnShares([&](std::uint64_t ticket, std::shared_ptr<const lab::Analysis>) {
    std::lock_guard lock(mutex);
    shared = ticket;
    arrived.notify_all();
  });
  const std::vector<lab::Observation>& observations = SlowInputs().at(name);
  const std::vector<lab::Observation> before(observations.begin(), observations.end() - 1);
  std::vector<double> seconds;
  for (auto _ : state) {
    // The state before the last probe, answered; the next request adds that
    // probe to it. (Asking for this state after the last starts again.)
    state.PauseTiming();
    const std::uint64_t previous = analyst.Request({5, before});
    {
      std::unique_lock lock(mutex);
      arrived.wait(lock, [&] { return answered == previous; });
    }
    state.ResumeTiming();
    const auto start = Clock::now();
    const std::uint64_t ticket = analyst.Request({5, observations});
    std::unique_lock lock(mutex);
    arrived.wait(lock, [&] { return (shares ? shared : answered) == ticket; });
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    state.SetIterationTime(seconds.back());
    arrived.wait(lock, [&] { return answered == ticket; });
  }
  std::sort(seconds.begin(), seconds.end());
  state.counters["median_ms"] = seconds[seconds.size() / 2] * 1e3;
}

class Quiet final : public Feedback {
 public:
  void Beep() override {}
  void Message(QWidget*, const QString&) override {}
};

struct Coach {
  Coach() : window(std::make_unique<Quiet>(), 2026) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) qFatal("the window never showed");
    window.activateWindow();
    for (int p : {3, 12, 21, 30}) window.session().Press(Place::ButtonAt(p));
    window.session().SetOddsShown(true);
    while (window.session().analysisPending())
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    DrawFrame();
  }
  static void DrawFrame() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  // Round the field's middle rows and back, so every key moves the cursor
  // and never presses anything.
  Qt::Key NextKey() {
    static constexpr Qt::Key Keys[] = {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up};
    return Keys[(step++ / 3) % 4];
  }

  CoachWindow window;
  int step = 0;
};

// The first game whose probes, launched in order, give `observations`.
GameNumber GameGiving(const std::vector<lab::Observation>& observations) {
  for (GameNumber number = 1;; ++number) {
    CoachGame game(number, 5);
    for (const lab::Observation& seen : observations) game.Press(Place::ButtonAt(seen.position));
    if (game.observations() == observations) return number;
  }
}

// `shares`: timed to the tints; otherwise to the ranking.
void PressToOdds(benchmark::State& state, const std::string& name, bool shares) {
  const std::vector<lab::Observation>& observations = SlowInputs().at(name);
  const GameNumber number = GameGiving(observations);
  CoachWindow window(std::make_unique<Quiet>(), number);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) qFatal("the window never showed");
  window.session().SetOddsShown(true);
  const auto wait = [](const std::function<bool()>& done) {
    while (!done()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  };
  std::vector<double> seconds;
  for (auto _ : state) {
    state.PauseTiming();
    window.session().StartGame(number, 5);
    for (std::size_t i = 0; i + 1 < observations.size(); ++i) {
      window.session().Press(Place::ButtonAt(observations[i].position));
    }
    wait([&] { return !window.session().analysisPending(); });
    Coach::DrawFrame();
    state.ResumeTiming();
    const auto start = Clock::now();
    window.session().Press(Place::ButtonAt(observations.back().position));
    wait([&] {
      return shares ? !window.session().presenter().oddsStale()
                    : !window.session().analysisPending();
    });
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    state.SetIterationTime(seconds.back());
    wait([&] { return !window.session().analysisPending(); });
  }
  if (window.session().game().observations() != observations)
    state.SkipWithError("not the slow input");
  std::sort(seconds.begin(), seconds.end());
  state.counters["median_ms"] = seconds[seconds.size() / 2] * 1e3;
}

void KeyToBoard(benchmark::State& state) {
  Coach coach;
  coach.window.session().Press(Place::SectorAt(27));
  coach.window.session().Press(Place::SectorAt(27));  // the cursor there, no marker
  for (auto _ : state) {
    const Qt::Key key = coach.NextKey();
    const auto start = Clock::now();
    QTest::keyClick(coach.window.boardView(), key);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    Coach::DrawFrame();
  }
  if (!coach.window.session().oddsShown() || !coach.window.session().analysis())
    state.SkipWithError("odds not shown");
}

void KeyToFrame(benchmark::State& state) {
  Coach coach;
  coach.window.session().Press(Place::SectorAt(27));
  coach.window.session().Press(Place::SectorAt(27));
  for (auto _ : state) {
    const Qt::Key key = coach.NextKey();
    const auto start = Clock::now();
    QTest::keyClick(coach.window.boardView(), key);
    coach.window.boardView()->repaint();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

// Collects each run's mean time per iteration, in seconds.
class LimitReporter final : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        const auto median = run.counters.find("median_ms");
        seconds[run.benchmark_name()] =
            (median != run.counters.end() ? median->second.value : run.GetAdjustedRealTime()) /
            1e3;  // reported in ms
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace
}  // namespace gravlet::coach

int main(int argc, char* argv[]) {
  using namespace gravlet::coach;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  struct Limit {
    std::string name;
    double seconds;
  };
  std::vector<Limit> limits;
  for (const auto& [name, observations] : SlowInputs()) {
    for (const bool shares : {true, false}) {
      const std::string full = (shares ? "AnalysisShares/" : "AnalysisRanked/") + name;
      benchmark::RegisterBenchmark(full.c_str(), AnalysisUpdate, name, shares)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(20);
      limits.push_back({full + "/iterations:20/manual_time", shares ? 0.016 : 0.040});
    }
  }
  for (const auto& [name, observations] : SlowInputs()) {
    for (const bool shares : {true, false}) {
      const std::string full = (shares ? "PressToTints/" : "PressToRanking/") + name;
      benchmark::RegisterBenchmark(full.c_str(), PressToOdds, name, shares)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(20);
    }
  }
  benchmark::RegisterBenchmark("KeyToBoard", KeyToBoard)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  limits.push_back({"KeyToBoard/manual_time", 0.001});
  benchmark::RegisterBenchmark("KeyToFrame", KeyToFrame)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);

  LimitReporter reporter;
  const bool filtered =
      benchmark::GetBenchmarkFilter() != "all" && !benchmark::GetBenchmarkFilter().empty();
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  int failed = 0;
  for (const Limit& limit : limits) {
    const auto found = reporter.seconds.find(limit.name);
    if (found == reporter.seconds.end()) {
      // Left out by a filter on the command line; otherwise it did not run.
      std::printf("%-48s not run\n", limit.name.c_str());
      failed += !filtered;
      continue;
    }
    const bool over = found->second > limit.seconds;
    std::printf("%-48s %9.3f ms  limit %6.1f ms  %s\n", limit.name.c_str(), found->second * 1e3,
                limit.seconds * 1e3, over ? "OVER THE LIMIT" : "ok");
    failed += over;
  }
  return failed == 0 ? 0 : 1;
}
