// The panel beside the board as a player meets it: it never pushes the
// window past the screen, and it never cuts a line.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QLabel>
#include <QTest>
#include <QScrollArea>

#include "window_support.h"

namespace gravlet::coach {
namespace {

using testing::Recorded;
using testing::RecordingFeedback;

// Every line of `label` has the room its text needs at its width.
bool Unclipped(const QLabel* label) {
  const int needed = label->hasHeightForWidth() ? label->heightForWidth(label->width())
                                                : label->sizeHint().height();
  return label->height() >= needed;
}

// With the odds on, an unused button on a fresh board with 5 Gravlets has
// dozens of outcomes; pointing at it leaves the window as it was, within a
// 1024 x 768 screen, and every line of the panel whole.
TEST(Panel, ManyOutcomesKeepTheWindow) {
  Recorded record;
  CoachWindow window(std::make_unique<RecordingFeedback>(record), 12345, 2);
  window.session().StartGame(12345, 5);
  window.resize(701, 472);
  window.show();
  QApplication::processEvents();
  const QSize before = window.size();
  window.session().SetOddsShown(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.session().analysisPending(); }, 30000));
  int most = 0, widest = 0;
  for (int p = 0; p < PositionCount; ++p) {
    int outcomes = 0;
    for (int o = 0; o < lab::OutcomeCount; ++o)
      outcomes += window.session().analysis()->outcomes[p][o] > 0;
    if (outcomes > most) most = outcomes, widest = p;
  }
  ASSERT_GE(most, 20);
  window.session().Point(Place::ButtonAt(widest));
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(window.size(), before);
  EXPECT_LE(window.frameGeometry().width(), 1024);
  EXPECT_LE(window.frameGeometry().height(), 768);
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    EXPECT_TRUE(Unclipped(label)) << label->accessibleName().toStdString();
  }
  // A resize by hand is kept too.
  window.resize(760, 500);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(window.size(), QSize(760, 500));
}

// The lab's analysis, held until `release` (or until overtaken).
Analyst::Work Held(const std::atomic<bool>& release) {
  return [&release](const AnalysisRequest& request, unsigned threads,
                    const Analyst::Job& job) -> std::optional<lab::Analysis> {
    const bool released = gravlet::testing::WaitFor([&] { return release || job.overtaken(); },
                                                    [] { std::this_thread::yield(); });
    if (!released || job.overtaken()) return std::nullopt;
    return Analyst::LabAnalysis(request, threads, job);
  };
}

// After a probe the last odds stay on the board and in the panel, dimmed,
// until the new ones come, so nothing flashes.
TEST(Panel, LastOddsStayDimmedUntilTheNewCome) {
  Recorded record;
  std::atomic<bool> release = true;
  CoachWindow window(std::make_unique<RecordingFeedback>(record), 4242, 1, Held(release));
  window.session().StartGame(4242, 4);
  window.session().SetOddsShown(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.session().analysisPending(); }, 30000));
  const QString first = window.oddsLabel()->text();
  ASSERT_TRUE(testing::ReadAloud(window.oddsLabel()).startsWith("Layouts that fit: "))
      << first.toStdString();
  const QImage tinted = window.scene();

  release = false;
  window.session().Press(Place::ButtonAt(3));
  ASSERT_TRUE(window.session().analysisPending());
  EXPECT_EQ(window.oddsLabel()->text(), first);
  EXPECT_FALSE(window.oddsLabel()->isEnabled()) << "dimmed";
  const QPoint corner = SceneLayout.Rect(Place::SectorAt(27)).topLeft() + QPoint(1, 1);
  EXPECT_NE(window.scene().pixel(corner), tinted.pixel(corner)) << "dimmed, not gone";
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.session().analysisPending(); }, 30000));
  EXPECT_TRUE(window.oddsLabel()->isEnabled());
  EXPECT_NE(window.oddsLabel()->text(), first);
}

}  // namespace
}  // namespace gravlet::coach
