// The panel beside the board as a player meets it: it never pushes the
// window past the screen, and it never cuts a line.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QLabel>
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
  window.StartGame(12345, 5);
  window.resize(701, 472);
  window.show();
  QApplication::processEvents();
  const QSize before = window.size();
  window.SetOddsShown(true);
  ASSERT_TRUE(testing::WaitForAnalysis(window));
  int most = 0, widest = 0;
  for (int p = 0; p < PositionCount; ++p) {
    int outcomes = 0;
    for (int o = 0; o < lab::OutcomeCount; ++o) outcomes += window.analysis()->outcomes[p][o] > 0;
    if (outcomes > most) most = outcomes, widest = p;
  }
  ASSERT_GE(most, 20);
  window.Point(Place::ButtonAt(widest));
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

// The lab's analysis, answered after `delay` milliseconds.
Analyst::Work Delayed(const std::atomic<int>& delay) {
  return [&delay](const AnalysisRequest& request, unsigned threads, const Analyst::Job& job) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delay.load()));
    return Analyst::LabAnalysis(request, threads, job);
  };
}

void Spin(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// After a probe the last odds stay on the board, dimmed, until the new ones
// come; a quick answer shows no "working out" text, a slow one does, below
// the odds it will replace.
TEST(Panel, NoFlashWhileTheOddsAreWorkedOut) {
  Recorded record;
  std::atomic<int> delay = 0;
  CoachWindow window(std::make_unique<RecordingFeedback>(record), 4242, 1, Delayed(delay));
  window.StartGame(4242, 4);
  window.SetOddsShown(true);
  ASSERT_TRUE(testing::WaitForAnalysis(window));
  const QString first = window.oddsLabel()->text();
  ASSERT_TRUE(testing::ReadAloud(window.oddsLabel()).startsWith("Layouts that fit: "))
      << first.toStdString();
  const QImage tinted = window.scene();

  delay = 100;
  window.Press(Place::ButtonAt(3));
  ASSERT_TRUE(window.analysisPending());
  EXPECT_NE(window.presenter().shownOdds(), nullptr) << "the tints stay";
  EXPECT_TRUE(window.presenter().oddsStale());
  EXPECT_EQ(window.oddsLabel()->text(), first);
  EXPECT_FALSE(window.oddsLabel()->isEnabled()) << "dimmed";
  const QPoint corner = SceneLayout.Rect(Place::SectorAt(27)).topLeft() + QPoint(1, 1);
  EXPECT_NE(window.scene().pixel(corner), tinted.pixel(corner)) << "dimmed, not gone";
  ASSERT_TRUE(testing::WaitForAnalysis(window));
  EXPECT_FALSE(window.oddsLabel()->text().contains("Working out"));
  EXPECT_TRUE(window.oddsLabel()->isEnabled());
  EXPECT_FALSE(window.presenter().oddsStale());

  delay = 700;
  window.Press(Place::ButtonAt(17));
  Spin(120);
  EXPECT_FALSE(window.oddsLabel()->text().contains("Working out"));
  Spin(300);
  ASSERT_TRUE(window.analysisPending());
  EXPECT_TRUE(testing::ReadAloud(window.oddsLabel())
                  .startsWith("Working out the odds...\nLayouts that fit: "))
      << window.oddsLabel()->text().toStdString();
  ASSERT_TRUE(testing::WaitForAnalysis(window));
  EXPECT_FALSE(window.oddsLabel()->text().contains("Working out"));

  // The verdict, too, comes without "working out" when it is quick.
  delay = 50;
  for (int k = 0; k < 4; ++k) window.Press(Place::SectorAt(k));
  window.Press(Place::DoneButton());
  ASSERT_TRUE(window.game().finished());
  EXPECT_FALSE(window.verdictLabel()->text().contains("Working out"));
  ASSERT_TRUE(testing::WaitForAnalysis(window));
  EXPECT_TRUE(window.verdictLabel()->text().startsWith("At DONE"));
  window.Press(Place::ButtonAt(30));  // free, after DONE
  EXPECT_FALSE(window.verdictLabel()->text().contains("Working out"));
}

}  // namespace
}  // namespace gravlet::coach
