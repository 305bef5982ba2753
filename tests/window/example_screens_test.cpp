// The Help menu's example screens, sample run and side windows, driven
// through the menu entries of a headless game window.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include <QAction>
#include <QLabel>
#include <QTest>

#include "core/game.h"
#include "core/texts.h"
#include "side/side_windows.h"
#include "window/display_text.h"
#include "window/example_diagrams.h"
#include "window/radar.h"
#include "window_support.h"

namespace gravlet {
namespace {

using gravlet::testing::RecordingFeedback;
using gravlet::testing::ScriptThenSeeded;

class ExampleScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    auto feedback = std::make_unique<RecordingFeedback>();
    feedback_ = feedback.get();
    radar_ = std::make_unique<Radar>(std::move(feedback), std::make_unique<ScriptThenSeeded>());
    radar_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(radar_.get()));
  }
  void TearDown() override { CloseSideWindows(); }

  void Choose(const char* entry) {
    auto* action = radar_->findChild<QAction*>(entry);
    ASSERT_NE(action, nullptr) << entry;
    action->trigger();
  }
  QString Shown(const char* name) const { return radar_->findChild<QLabel*>(name)->text(); }
  Rgb Backing(int x, int y) const {
    const QRgb pixel = radar_->backingImage().pixel(x, y);
    return {static_cast<uint8_t>(qRed(pixel)), static_cast<uint8_t>(qGreen(pixel)),
            static_cast<uint8_t>(qBlue(pixel))};
  }
  // Every launch button and sector click is refused with a beep.
  void ExpectNothingPlayable() {
    const Board before = radar_->board();
    const int beeps = feedback_->beeps();
    QTest::mouseClick(radar_->BorderPic(5), Qt::LeftButton);
    QTest::mouseClick(radar_->Sector(20), Qt::LeftButton);
    EXPECT_EQ(feedback_->beeps(), beeps + 2);
    EXPECT_EQ(radar_->board().ButtonShows, before.ButtonShows);
    EXPECT_EQ(radar_->board().SectorShows, before.SectorShows);
    EXPECT_EQ(radar_->board().Score, before.Score);
  }

  RecordingFeedback* feedback_ = nullptr;
  std::unique_ptr<Radar> radar_;
};

Rgb Colour(PathColour colour) {
  switch (colour) {
    case PathColour::Red: return {255, 0, 0};
    case PathColour::Yellow: return {255, 255, 0};
    case PathColour::Blue: return {0, 0, 255};
  }
  return {};
}

struct Entry {
  const char* action;
  FixedExample example;
};

TEST_F(ExampleScreens, EachFixedExampleLaysOutItsDiagramOverTheInterruptedGame) {
  const Entry entries[] = {
      {"mnuDirect", FixedExample::DirectHit}, {"mnuIndirect", FixedExample::IndirectHit},
      {"mnuEdge", FixedExample::EdgeEffects}, {"mnuDiversion", FixedExample::Diversion},
      {"mnuOrigin", FixedExample::Origin},    {"mnuMiss", FixedExample::Miss},
      {"mnuHidden", FixedExample::Hidden},
  };
  // A game under way: one probe out, settings at four Gravlets.
  Choose("mnu4");
  QTest::mouseClick(radar_->BorderPic(0), Qt::LeftButton);
  const Board game = radar_->board();

  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.action);
    Choose(entry.action);
    const ExampleDiagram& diagram = Diagram(entry.example);
    const Board& board = radar_->board();

    EXPECT_TRUE(board.BoardLocked);
    EXPECT_FALSE(board.DoneVisible);
    EXPECT_FALSE(radar_->ButtonDone()->isVisible());
    EXPECT_TRUE(std::all_of(board.BorderUsed.begin(), board.BorderUsed.end(),
                            [](int16_t used) { return used != 0; }));
    EXPECT_EQ(Shown("lblReportTitle"), "Example:");
    EXPECT_EQ(Shown("lblReport"), gravlet::LabelText(diagram.text()));
    for (int k = 0; k < SectorCount; ++k) {
      const bool gravlet = std::count(diagram.gravlets.begin(), diagram.gravlets.end(), k) > 0;
      EXPECT_EQ(radar_->Sector(k)->shows(), gravlet ? ImageGravlet : ImageSpace) << "sector " << k;
    }
    std::map<int, Image> markers(diagram.markers.begin(), diagram.markers.end());
    for (int p = 0; p < PositionCount; ++p) {
      const Image expected = markers.count(p) ? markers[p] : ImageButton;
      EXPECT_EQ(radar_->BorderPic(p)->shows(), expected) << "position " << p;
    }
    // Each line in its colour, the later over the earlier; a line leaves
    // out its end point.
    std::map<std::pair<int, int>, Rgb> drawn;
    for (const PathLine& line : diagram.lines) {
      for (int x = line.x1; x <= line.x2; ++x) {
        for (int y = line.y1; y <= line.y2; ++y) {
          if (x == line.x2 && y == line.y2) continue;
          drawn[{x, y}] = Colour(line.colour);
        }
      }
    }
    for (const auto& [point, colour] : drawn) {
      ASSERT_EQ(Backing(point.first, point.second), colour)
          << "at " << point.first << "," << point.second;
    }

    // The interrupted game's hidden state and counters stay as they were.
    EXPECT_EQ(board.Grid.cells, game.Grid.cells);
    EXPECT_EQ(board.NumGravlets, 4);
    EXPECT_EQ(board.Score, game.Score);
    EXPECT_EQ(board.ProbesUsed, game.ProbesUsed);
    EXPECT_EQ(board.MarkerIndex, game.MarkerIndex);
    EXPECT_EQ(Shown("lblScore"), QString::number(game.Score));
    EXPECT_EQ(Shown("Label1"), "Current Score");
    EXPECT_EQ(Shown("lblNumGravlets"), "4");
    ExpectNothingPlayable();
  }
}

TEST_F(ExampleScreens, NextExampleLeavesNothingOfTheLastOne) {
  Choose("mnuDirect");
  ASSERT_EQ(Backing(100, 162), (Rgb{255, 0, 0}));
  Choose("mnuEdge");
  EXPECT_NE(Backing(100, 162), (Rgb{255, 0, 0}));
  EXPECT_NE(Backing(162, 100), (Rgb{255, 0, 0}));
  EXPECT_EQ(radar_->Sector(27)->shows(), ImageSpace);
  EXPECT_EQ(radar_->BorderPic(3)->shows(), ImageButton);
  EXPECT_EQ(radar_->Sector(24)->shows(), ImageGravlet);
}

TEST_F(ExampleScreens, ExampleAfterDoneKeepsTheFinalScore) {
  for (int k : {0, 1, 2, 3, 4}) QTest::mouseClick(radar_->Sector(k), Qt::LeftButton);
  QTest::mouseClick(radar_->ButtonDone(), Qt::LeftButton);
  ASSERT_EQ(Shown("Label1"), "Final Score");
  const QString finalScore = Shown("lblScore");
  Choose("mnuMiss");
  EXPECT_EQ(Shown("Label1"), "Final Score");
  EXPECT_EQ(Shown("lblScore"), finalScore);
  EXPECT_EQ(Shown("lblReportTitle"), "Example:");
}

TEST_F(ExampleScreens, SampleRunLaunchesEveryPositionOfAFreshGameOfFive) {
  Choose("mnu3");
  const int beepsBefore = feedback_->beeps();
  Choose("mnuSample");
  const Board& board = radar_->board();

  EXPECT_EQ(board.NumGravlets, 5);
  EXPECT_EQ(Shown("lblNumGravlets"), "5");
  EXPECT_TRUE(radar_->findChild<QAction*>("mnu5")->isChecked());
  EXPECT_FALSE(radar_->findChild<QAction*>("mnu3")->isChecked());
  EXPECT_EQ(Shown("lblScore"), "200");
  EXPECT_EQ(Shown("lblProbes"), "32");
  EXPECT_EQ(Shown("Label1"), "Current Score");
  EXPECT_EQ(Shown("lblReportTitle"), "Example:");
  EXPECT_EQ(Shown("lblReport"), gravlet::LabelText(text::SampleRunExample()));
  EXPECT_TRUE(board.BoardLocked);
  EXPECT_FALSE(radar_->ButtonDone()->isVisible());

  // The five Gravlets revealed where they lie, every button an outcome, and
  // a beep for each probe that left elsewhere (its exit's turn is refused).
  int revealed = 0;
  for (int k = 0; k < SectorCount; ++k) {
    const auto [col, row] = SectorToColRow(k);
    EXPECT_EQ(radar_->Sector(k)->shows() == ImageGravlet, board.Grid.occupied(row, col)) << k;
    revealed += radar_->Sector(k)->shows() == ImageGravlet;
  }
  EXPECT_EQ(revealed, 5);
  int probeTiles = 0;
  for (int p = 0; p < PositionCount; ++p) {
    const Image shows = radar_->BorderPic(p)->shows();
    EXPECT_TRUE(shows == ImageHit || shows == ImageReflection || IsProbeTile(shows)) << p;
    probeTiles += IsProbeTile(shows);
  }
  EXPECT_EQ(feedback_->beeps() - beepsBefore, probeTiles / 2);
  ExpectNothingPlayable();

  Choose("mnuNew");
  EXPECT_EQ(radar_->board().NumGravlets, 5);
  EXPECT_EQ(Shown("lblScore"), "1000");
  EXPECT_TRUE(radar_->ButtonDone()->isVisible());
}

TEST_F(ExampleScreens, HelpEntriesOpenOneSideWindowEachAndClosingTheGameClosesThem) {
  Choose("mnuRules");
  Choose("mnuAbout");
  QWidget* rules = RulesWindow();
  ASSERT_NE(rules, nullptr);
  ASSERT_NE(AboutWindow(), nullptr);
  Choose("mnuRules");
  EXPECT_EQ(RulesWindow(), rules);
  EXPECT_TRUE(rules->isVisible());

  radar_->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(RulesWindow(), nullptr);
  EXPECT_EQ(AboutWindow(), nullptr);
}

}  // namespace
}  // namespace gravlet
