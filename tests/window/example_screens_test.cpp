// The Help menu's example screens, sample run and side windows, driven
// through the menu entries of a headless game window.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QAction>
#include <QLabel>
#include <QTest>

#include "core/game.h"
#include "core/texts.h"
#include "side/side_window_set.h"
#include "window/radar.h"
#include "support/images.h"
#include "support/feedback.h"
#include "support/scripted_random.h"

namespace gravlet {
namespace {

using gravlet::testing::RecordingFeedback;
using gravlet::testing::ScriptedRandom;
using gravlet::testing::SeededAfter;

class ExampleScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    auto feedback = std::make_unique<RecordingFeedback>();
    feedback_ = feedback.get();
    radar_ = std::make_unique<Radar>(
        std::move(feedback),
        std::make_unique<ScriptedRandom>(std::vector<double>{}, SeededAfter{}));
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
    const int beeps = feedback_->record().beeps;
    QTest::mouseClick(radar_->BorderPic(5), Qt::LeftButton);
    QTest::mouseClick(radar_->Sector(20), Qt::LeftButton);
    EXPECT_EQ(feedback_->record().beeps, beeps + 2);
    EXPECT_EQ(radar_->board().ButtonShows, before.ButtonShows);
    EXPECT_EQ(radar_->board().SectorShows, before.SectorShows);
    EXPECT_EQ(radar_->board().Score, before.Score);
  }

  RecordingFeedback* feedback_ = nullptr;
  std::unique_ptr<Radar> radar_;
};

// The seven fixed examples as the player must see them, written out here on
// their own rather than taken from the code's diagram data, so that a changed
// word, a moved stroke or a wrong marker fails.
const Rgb Red{255, 0, 0}, Yellow{255, 255, 0}, Blue{0, 0, 255};

// One line from (x1, y1) to (x2, y2), each stroke being two or three of
// them side by side.
struct Line {
  Rgb colour;
  int x1, y1, x2, y2;
};

// A horizontal stroke is two lines on rows y and y + 1; a vertical one three
// lines on columns x, x + 1 and x + 2.
std::vector<Line> Across(Rgb colour, int x1, int x2, int y) {
  return {{colour, x1, y, x2, y}, {colour, x1, y + 1, x2, y + 1}};
}
std::vector<Line> Down(Rgb colour, int x, int y1, int y2) {
  return {{colour, x, y1, x, y2}, {colour, x + 1, y1, x + 1, y2}, {colour, x + 2, y1, x + 2, y2}};
}
std::vector<Line> Strokes(std::initializer_list<std::vector<Line>> strokes) {
  std::vector<Line> lines;
  for (const auto& stroke : strokes) lines.insert(lines.end(), stroke.begin(), stroke.end());
  return lines;
}

struct ExpectedExample {
  const char* action;
  std::vector<int> gravlets;
  std::map<int, Image> markers;  // launch position, picture; the rest stay raised
  std::vector<Line> lines;
  QString text;  // the paragraphs as the label shows them
};

std::vector<ExpectedExample> ExpectedExamples() {
  const Image hit = ImageHit, back = ImageReflection;
  // The diversion's probe from position 30, down to row 5 in column 6.
  const auto diverted = [](Rgb c, int lastDownTo) {
    return Strokes({Across(c, 40, 129, 92), Down(c, 127, 92, 233), Across(c, 127, 199, 232),
                    Down(c, 197, 92, 233), Across(c, 199, 267, 92), Down(c, 267, 92, lastDownTo)});
  };
  std::vector<Line> diversion = diverted(Blue, 233);
  for (const auto& stroke :
       {Across(Blue, 267, 321, 232), Across(Blue, 40, 56, 302), Down(Blue, 54, 302, 320)}) {
    diversion.insert(diversion.end(), stroke.begin(), stroke.end());
  }
  std::vector<Line> origin = diverted(Yellow, 249);
  for (const Line& line : Down(Yellow, 267, 286, 321)) origin.push_back(line);

  return {
      {"mnuDirect",
       {27},
       {{3, hit}, {20, hit}, {11, hit}, {28, hit}},
       Strokes({Across(Red, 40, 145, 162), Across(Red, 180, 321, 162), Down(Red, 161, 40, 145),
                Down(Red, 161, 180, 321)}),
       "These are direct hits.\n\n"
       "Your probes are captured by the Gravlet directly on their path."},
      {"mnuIndirect",
       {10, 22},
       {{20, hit}},
       Strokes({Down(Red, 162, 128, 321), Across(Red, 162, 250, 128)}),
       "This is an indirect hit.\n\n"
       "Your probe is captured by the Gravlet on the right.\n\n"
       "See how your probe's path is diverted by the Gravlet on the left."},
      {"mnuEdge",
       {24, 32, 7},
       {{27, hit}, {28, hit}, {26, back}, {29, back}, {7, hit}, {8, hit}, {6, back}, {9, back}},
       {},
       "These are special edge effects.\n\n"
       "Your probes are captured by the Gravlets directly on their path.(Red)\n\n"
       "The probes on the sides of the Gravlets return to their point of origin.(Yellow)"},
      {"mnuDiversion",
       {3, 7, 49, 53},
       {{30, ImageProbe(0)}, {13, ImageProbe(0)}, {23, ImageProbe(2)}, {24, ImageProbe(2)}},
       diversion,
       "These probes are diverted by gravitational effects before exiting the quadrant.\n\n"
       "The entry and exit points get matching blue markers."},
      {"mnuOrigin",
       {3, 7, 49, 53, 55},
       {{30, back}, {17, back}},
       origin,
       "These probes turn 180 degrees and return to their point of origin.\n\n"
       "Notice the indirect path of the probe on the left."},
      {"mnuMiss",
       {0, 28, 42, 58},
       {{6, ImageProbe(4)}, {17, ImageProbe(4)}},
       Down(Blue, 266, 41, 320),
       "This probe does not encounter any Gravlets so there are no gravitational effects to "
       "change it's path."},
      {"mnuHidden",
       {10, 18, 26, 42, 51, 58, 44},
       {{10, hit}, {29, hit}, {25, back}, {14, ImageProbe(6)}, {18, ImageProbe(6)}},
       Strokes({Across(Red, 40, 110, 128), Across(Red, 145, 321, 128), Across(Yellow, 40, 110, 267),
                Across(Blue, 232, 321, 267), Down(Blue, 232, 267, 320)}),
       "In the upper group, the center Gravlet has the strongest attraction.\n\n"
       "In the lower group, the center Gravlet is hidden from your probes."},
  };
}

// The pixels the lines set: the canvas leaves out a line's end point.
std::map<std::pair<int, int>, Rgb> Pixels(const std::vector<Line>& lines) {
  std::map<std::pair<int, int>, Rgb> pixels;
  for (const Line& line : lines) {
    for (int x = line.x1; x <= line.x2; ++x) {
      for (int y = line.y1; y <= line.y2; ++y) {
        if (x != line.x2 || y != line.y2) pixels[{x, y}] = line.colour;
      }
    }
  }
  return pixels;
}

TEST_F(ExampleScreens, EachFixedExampleLaysOutItsDiagramOverTheInterruptedGame) {
  // A game under way: one probe out, settings at four Gravlets.
  Choose("mnu4");
  QTest::mouseClick(radar_->BorderPic(0), Qt::LeftButton);
  const Board game = radar_->board();

  for (const ExpectedExample& expected : ExpectedExamples()) {
    SCOPED_TRACE(expected.action);
    Choose(expected.action);
    const Board& board = radar_->board();

    EXPECT_TRUE(board.BoardLocked);
    EXPECT_FALSE(board.DoneVisible);
    EXPECT_FALSE(radar_->ButtonDone()->isVisible());
    EXPECT_TRUE(std::all_of(board.BorderUsed.begin(), board.BorderUsed.end(),
                            [](int16_t used) { return used != 0; }));
    EXPECT_EQ(Shown("lblReportTitle"), "Example:");
    EXPECT_EQ(Shown("lblReport").toStdString(), expected.text.toStdString());
    for (int k = 0; k < SectorCount; ++k) {
      const bool gravlet = std::count(expected.gravlets.begin(), expected.gravlets.end(), k) > 0;
      EXPECT_EQ(radar_->Sector(k)->shows(), gravlet ? ImageGravlet : ImageSpace) << "sector " << k;
    }
    for (int p = 0; p < PositionCount; ++p) {
      const auto marker = expected.markers.find(p);
      const Image image = marker != expected.markers.end() ? marker->second : ImageButton;
      EXPECT_EQ(radar_->BorderPic(p)->shows(), image) << "position " << p;
      // What the button shows on the screen: the opaque picture itself.
      EXPECT_EQ(radar_->BorderPic(p)->grab().toImage().convertToFormat(QImage::Format_RGB32),
                radar_->pictures().pixmap(image).toImage().convertToFormat(QImage::Format_RGB32))
          << "position " << p;
    }
    // Every pixel of every line in its colour, and no other pixel of the
    // field in a path colour: a stroke one pixel longer, shorter or aside
    // fails. The stars are white, pale blue and pink, never a path colour.
    const auto pixels = Pixels(expected.lines);
    for (const auto& [point, colour] : pixels) {
      ASSERT_EQ(Backing(point.first, point.second), colour)
          << "at " << point.first << "," << point.second;
    }
    for (int x = 0; x < 340; ++x) {
      for (int y = 0; y < 340; ++y) {
        const Rgb shown = Backing(x, y);
        if (shown != Red && shown != Yellow && shown != Blue) continue;
        ASSERT_EQ(pixels.count({x, y}), 1u) << "a path colour at " << x << "," << y;
      }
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
  const int beepsBefore = feedback_->record().beeps;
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
  EXPECT_EQ(Shown("lblReport"),
            "This random sample run shows the hidden locations and probe results.\n\n"
            "You can repeat this and study the different gravitational effects to learn how to "
            "analyze your probe findings.");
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
  EXPECT_EQ(feedback_->record().beeps - beepsBefore, probeTiles / 2);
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
