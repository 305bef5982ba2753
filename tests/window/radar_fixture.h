// The game window as its tests start it: a fixed start-up game, recorded
// feedback, and the ways a test reaches its controls.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <QTest>
#include <QTimer>

#include "core/game.h"
#include "core/texts.h"
#include "support/scripted_random.h"
#include "board/star_field.h"
#include "window/board_painting.h"
#include "kit/display_text.h"
#include "window/game_style.h"
#include "kit/image_canvas.h"
#include "window/radar.h"
#include "support/images.h"
#include "support/feedback.h"

namespace gravlet::testing {

// Where the start-up game hides its five Gravlets.
inline const std::vector<int> Hidden = {3, 20, 42, 47, 60};

// The stars first (all at 125, 125), then the Gravlets' cells.
inline std::vector<double> StartUpScript() {
  std::vector<double> script(StarNumbers, 0.3);
  for (int sector : Hidden) {
    const auto [col, row] = SectorToColRow(sector);
    for (double r : ScriptedRandom::Cell(col, row)) script.push_back(r);
  }
  return script;
}

inline std::string Str(const QString& text) { return text.toStdString(); }

class RadarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto feedback = std::make_unique<RecordingFeedback>();
    auto random = std::make_unique<ScriptedRandom>(StartUpScript(), SeededAfter{});
    feedback_ = feedback.get();
    random_ = random.get();
    radar_ = std::make_unique<Radar>(std::move(feedback), std::move(random));
    radar_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(radar_.get()));
  }

  QLabel* Label(const char* name) const {
    auto* label = radar_->findChild<QLabel*>(name);
    EXPECT_NE(label, nullptr) << name;
    return label;
  }
  std::string LabelText(const char* name) const { return Str(Label(name)->text()); }
  QAction* Action(const char* name) const {
    auto* action = radar_->findChild<QAction*>(name);
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
  QWidget* Client() const { return radar_->centralWidget(); }

  static void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(widget, button, {}, widget->rect().center());
  }
  static void Press(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(widget, button, {}, widget->rect().center());
  }
  // Released away from the control: no click follows.
  static void ReleaseOutside(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseRelease(widget, button, {}, QPoint(-20, -20));
  }
  // Through the window, as a real mouse: the toolkit hands every press and
  // release to the control that had the first button down, while it can.
  void PressThroughWindow(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) const {
    QTest::mousePress(radar_->windowHandle(), button, {}, OnWindow(widget));
  }
  void ReleaseThroughWindow(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) const {
    QTest::mouseRelease(radar_->windowHandle(), button, {}, OnWindow(widget));
  }
  QPoint OnWindow(QWidget* widget) const {
    return widget->mapTo(radar_.get(), widget->rect().center());
  }

  // The labels and pictures as they must read for `board`.
  void ExpectShows(const Board& board) const {
    for (int k = 0; k < SectorCount; ++k) {
      EXPECT_EQ(radar_->Sector(k)->shows(), board.SectorShows[k]) << "sector " << k;
    }
    for (int p = 0; p < PositionCount; ++p) {
      EXPECT_EQ(radar_->BorderPic(p)->shows(), board.ButtonShows[p]) << "position " << p;
    }
    EXPECT_EQ(LabelText("lblScore"), std::to_string(board.Score));
    EXPECT_EQ(LabelText("lblProbes"), std::to_string(board.ProbesUsed));
    EXPECT_EQ(LabelText("Label1"), board.ScoreTitle);
    EXPECT_EQ(LabelText("lblReportTitle"), board.ReportTitle);
    EXPECT_EQ(Label("lblReport")->text(), gravlet::LabelText(board.ReportText));
    EXPECT_EQ(radar_->ButtonDone()->isVisible(), board.DoneVisible);
    EXPECT_EQ(Label("lblDone")->isVisible(), board.DoneVisible);
  }

  void MarkHiddenSectors() {
    for (int sector : Hidden) Click(radar_->Sector(sector));
  }

  RecordingFeedback* feedback_ = nullptr;
  ScriptedRandom* random_ = nullptr;
  std::unique_ptr<Radar> radar_;
};

}  // namespace gravlet::testing
