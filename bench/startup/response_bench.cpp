// The game's answer to a click, offscreen (Google Benchmark):
// - LaunchClick: a click on a launch button, from the press through the
//   release, the launch and ShowBoard to the end of the handler; the frame
//   that follows is drawn untimed between clicks.
// - LaunchClickAndFrame: the same click with that frame drawn as well.
// - ShowBoardUnchanged: ShowBoard when nothing changed.
// Each click launches a fresh probe; when all 32 positions are used a new
// game starts, untimed. The counters painted/click and painted/call are how
// many picture and label controls the frame after it paints again.
// The run exits with status 1, naming the figure, when the click takes
// longer than its limit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>
#include <memory>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "core/random_source.h"
#include "window/radar.h"

namespace gravlet {
namespace {

class Quiet final : public Feedback {
 public:
  void Beep() override {}
  void Message(QWidget*, const QString&) override {}
};

// Counts the paint events that picture and label controls receive.
class PaintCounter final : public QObject {
 public:
  PaintCounter() { qApp->installEventFilter(this); }
  ~PaintCounter() override { qApp->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint &&
        (qobject_cast<Picture*>(watched) || qobject_cast<QLabel*>(watched))) {
      ++count;
    }
    return false;
  }
};

struct Game {
  Game() : radar(std::make_unique<Quiet>(), std::make_unique<ClockRandom>(7)) {
    radar.show();
    if (!QTest::qWaitForWindowExposed(&radar)) qFatal("the window never showed");
    DrawFrame();
  }
  // The pending frame, drawn now.
  static void DrawFrame() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  // A launch position no probe has used yet; a new game when there is none.
  int FreePosition() {
    for (int p = 0; p < PositionCount; ++p) {
      if (radar.board().BorderUsed[p] == 0) return p;
    }
    radar.StartNewGame();
    DrawFrame();
    return FreePosition();
  }
  void Click(int p) { QTest::mouseClick(radar.BorderPic(p), Qt::LeftButton); }

  Radar radar;
};

using Clock = std::chrono::steady_clock;

constexpr double ClickLimitSeconds = 1e-3;  // LaunchClick: from the press to the end of ShowBoard

void LaunchClick(benchmark::State& state) {
  Game game;
  int painted = 0;
  for (auto _ : state) {
    const int p = game.FreePosition();
    const auto start = Clock::now();
    game.Click(p);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    const PaintCounter counter;
    Game::DrawFrame();
    painted += counter.count;
  }
  state.counters["painted/click"] = benchmark::Counter(painted, benchmark::Counter::kAvgIterations);
}
BENCHMARK(LaunchClick)->UseManualTime()->Unit(benchmark::kMicrosecond);

void LaunchClickAndFrame(benchmark::State& state) {
  Game game;
  for (auto _ : state) {
    const int p = game.FreePosition();
    const auto start = Clock::now();
    game.Click(p);
    Game::DrawFrame();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(LaunchClickAndFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void ShowBoardUnchanged(benchmark::State& state) {
  Game game;
  int painted = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    game.radar.ShowBoard();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    const PaintCounter counter;
    Game::DrawFrame();
    painted += counter.count;
  }
  state.counters["painted/call"] = benchmark::Counter(painted, benchmark::Counter::kAvgIterations);
}
BENCHMARK(ShowBoardUnchanged)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Keeps the time of a click for the limit.
class ClickRecorder : public benchmark::ConsoleReporter {
 public:
  double clickSeconds = -1;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.benchmark_name().rfind("LaunchClick/", 0) == 0) {
        clickSeconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace
}  // namespace gravlet

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  gravlet::ClickRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  if (recorder.clickSeconds < 0) return 0;  // filtered out
  const bool within = recorder.clickSeconds <= gravlet::ClickLimitSeconds;
  std::printf("click on a launch button %.1f us (limit %.0f us): %s\n", recorder.clickSeconds * 1e6,
              gravlet::ClickLimitSeconds * 1e6, within ? "within" : "OVER");
  if (!within) std::printf("response_bench: the click time is past its limit\n");
  return within ? 0 : 1;
}
