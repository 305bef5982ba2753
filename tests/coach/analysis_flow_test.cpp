// The odds as the window takes them from its analysis thread: the count and
// the tints as soon as the shares are known, the ranking after, and no work
// left running once the odds are switched off.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <QLabel>
#include <QLocale>

#include "window_support.h"

namespace gravlet::coach {
namespace {

using namespace std::chrono_literals;
using testing::Recorded;
using testing::RecordingFeedback;

// Lets the window run until `condition` holds; false after 10 s.
bool SpinUntil(const std::function<bool()>& condition) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > 10000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// The lab's deduction, which sends the shares at once (with `shares`) and
// then holds the full analysis until `release` (or until overtaken).
Analyst::Work Held(const std::atomic<bool>& release, bool shares) {
  return [&release, shares](const AnalysisRequest& request, unsigned threads,
                            const Analyst::Job& job) -> std::optional<lab::Analysis> {
    lab::Deduction deduction(request.gravlets);
    for (const lab::Observation& seen : request.observations) deduction.Observe(seen, threads);
    if (shares) job.Early(std::make_shared<const lab::Analysis>(deduction.Shares()));
    for (auto until = std::chrono::steady_clock::now() + 20s; !release;) {
      if (job.overtaken()) return std::nullopt;
      if (std::chrono::steady_clock::now() > until) break;
      std::this_thread::sleep_for(1ms);
    }
    return deduction.Analyze(threads, [&job] { return job.overtaken(); });
  };
}

// After a probe the board's tints and the count turn to the new state as
// soon as the shares come, while the outcome chances and the best positions
// stay, dimmed, until the ranking follows.
TEST(AnalysisFlow, CountAndTintsComeBeforeTheRanking) {
  Recorded record;
  std::atomic<bool> release = true;
  CoachWindow window(std::make_unique<RecordingFeedback>(record), 4242, 1, Held(release, true));
  window.StartGame(4242, 4);
  window.SetOddsShown(true);
  ASSERT_TRUE(testing::WaitForAnalysis(window));
  const QString before = testing::ReadAloud(window.oddsLabel());
  ASSERT_TRUE(before.startsWith("Layouts that fit: ")) << before.toStdString();
  const QString ranking = before.mid(before.indexOf('\n'));
  ASSERT_TRUE(ranking.startsWith("\nBest positions:")) << before.toStdString();

  release = false;
  window.Press(Place::ButtonAt(3));
  ASSERT_EQ(window.game().probes().size(), 1u);
  const QPoint corner = SceneLayout.Rect(Place::SectorAt(27)).topLeft() + QPoint(1, 1);
  const QRgb dimmed = window.scene().pixel(corner);
  ASSERT_TRUE(window.presenter().oddsStale());

  ASSERT_TRUE(SpinUntil([&] { return !window.presenter().oddsStale(); }))
      << "the tints waited for the ranking";
  const lab::Analysis direct = lab::Analyze(4, window.game().observations(), 1);
  const lab::Analysis* shown = window.presenter().shownOdds();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->layouts, direct.layouts);
  EXPECT_EQ(shown->sectors, direct.sectors);
  EXPECT_TRUE(window.analysisPending()) << "the ranking is still to come";
  const QString count = QLocale(QLocale::English).toString(qulonglong(direct.layouts));
  EXPECT_EQ(testing::ReadAloud(window.oddsLabel()), "Layouts that fit: " + count + ranking);
  EXPECT_FALSE(window.oddsLabel()->isEnabled()) << "the last ranking, dimmed";
  const QRgb early = window.scene().pixel(corner);
  EXPECT_NE(early, dimmed) << "the tints are no longer dimmed";

  release = true;
  ASSERT_TRUE(testing::WaitForAnalysis(window));
  EXPECT_TRUE(window.oddsLabel()->isEnabled());
  EXPECT_TRUE(
      testing::ReadAloud(window.oddsLabel()).startsWith("Layouts that fit: " + count + "\n"));
  EXPECT_EQ(window.presenter().ranked().size(), lab::RankProbes(direct).size());
  EXPECT_EQ(window.scene().pixel(corner), early) << "the ranking left the tints as they were";
  EXPECT_FALSE(testing::ReadAloud(window.oddsLabel()).contains("Working out"));
}

// Switching the odds off stops the analysis in flight at once, and nothing
// of it is delivered.
TEST(AnalysisFlow, OddsOffStopsTheAnalysisInFlight) {
  Recorded record;
  std::atomic<bool> release = false;
  CoachWindow window(std::make_unique<RecordingFeedback>(record), 4242, 1, Held(release, false));
  window.StartGame(4242, 4);
  window.Press(Place::ButtonAt(3));
  window.SetOddsShown(true);
  ASSERT_TRUE(SpinUntil([&] { return window.analysisCounts().started == 1; }));
  window.SetOddsShown(false);
  EXPECT_TRUE(SpinUntil([&] { return window.analysisCounts().stopped == 1; }))
      << "still running with the odds off";
  EXPECT_FALSE(window.analysisPending());
  release = true;
  for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(window.analysis(), nullptr);
  const auto counts = window.analysisCounts();
  EXPECT_EQ(counts.started, 1u);
  EXPECT_EQ(counts.delivered, 0u);
}

}  // namespace
}  // namespace gravlet::coach
