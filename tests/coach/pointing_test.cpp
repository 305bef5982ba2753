// What pointing shows, and the board drawn crisp at any whole zoom.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "support/place_words.h"
#include "window_support.h"
#include "kit/image_canvas.h"

namespace gravlet::coach {
namespace {

using testing::Recorded;
using testing::RecordingFeedback;

bool Outlined(const QImage& scene, Place spot, Rgb colour) {
  const QRect r = SceneLayout.Rect(spot);
  return PixelAt(scene, r.left() + 1, r.center().y()) == colour;
}

constexpr Rgb Cyan{0, 255, 255};

// Pointing at one end of a blue pair lights the other; pointing at an
// unused button tints the lane it fires into, and only that lane.
TEST(Pointing, PartnerAndLane) {
  Recorded record;
  CoachWindow window(std::make_unique<RecordingFeedback>(record), 3, 1);
  window.session().StartGame(3, 3);
  int entry = -1;
  for (int p = 0; p < 32 && entry < 0; ++p) {
    if (window.session().game().board().BorderUsed[p]) continue;
    window.session().Press(Place::ButtonAt(p));
    if (window.session().game().probes().back().outcome == ProbeOutcome::ExitElsewhere) entry = p;
  }
  ASSERT_GE(entry, 0);
  const int exit = window.session().game().probes().back().exit;
  window.session().Point(Place::ButtonAt(exit));
  EXPECT_TRUE(Outlined(window.scene(), Place::ButtonAt(entry), Cyan));
  EXPECT_FALSE(Outlined(window.scene(), Place::ButtonAt(exit), Cyan));
  EXPECT_EQ(window.pointLabel()->text(), gravlet::testing::LaunchButtonWords(exit) +
                                             ": exit of the probe from " +
                                             gravlet::testing::LaunchButtonWords(entry));
  window.session().Point(std::nullopt);
  EXPECT_FALSE(Outlined(window.scene(), Place::ButtonAt(entry), Cyan));

  int unused = 0;
  while (window.session().game().board().BorderUsed[unused]) ++unused;
  const QImage before = window.scene();
  window.session().Point(Place::ButtonAt(unused));
  const ColRow cell = EntryCell(unused), step = EntryStep(unused);
  for (int k = 0; k < 64; ++k) {
    const ColRow c = SectorToColRow(k);
    const bool inLane = step.col == 0 ? c.col == cell.col : c.row == cell.row;
    const QPoint corner = SceneLayout.Rect(Place::SectorAt(k)).topLeft() + QPoint(1, 1);
    if (window.session().game().board().SectorShows[k] != ImageSpace) continue;
    EXPECT_EQ(window.scene().pixel(corner) != before.pixel(corner), inLane) << "sector " << k;
  }
  // What the panel says of a sector is the presenter's (presenter_test).
  window.session().Point(Place::SectorAt(10));
  EXPECT_EQ(window.pointLabel()->text(), window.session().presenter().PointedText());
}

// The view scales the scene by the largest whole number that fits, every
// scene pixel a solid square of view pixels.
TEST(BoardZoom, WholeNumberAndCrisp) {
  Recorded record;
  CoachWindow window(std::make_unique<RecordingFeedback>(record), 8, 1);
  window.show();
  for (int zoom : {1, 2, 3}) {
    BoardView* view = window.boardView();
    view->setFixedSize(PictureRect.width() * zoom + 20, PictureRect.height() * zoom + 7);
    QApplication::processEvents();
    ASSERT_EQ(view->zoom(), zoom);
    const QImage shot = view->grab().toImage();
    const QPoint origin = view->sceneOrigin() - view->mapTo(&window, QPoint());
    for (QPoint at : {QPoint(100, 100), QPoint(57, 57), QPoint(200, 380), QPoint(7, 7)}) {
      const QRgb want = window.scene().pixel(at);
      for (int dy = 0; dy < zoom; ++dy) {
        for (int dx = 0; dx < zoom; ++dx) {
          EXPECT_EQ(shot.pixel(origin + at * zoom + QPoint(dx, dy)), want)
              << "zoom " << zoom << " at " << at.x() << "," << at.y();
        }
      }
    }
  }
}

// Mouse play: a press shows the button held down, the release launches.
TEST(MousePlay, PressThenRelease) {
  Recorded record;
  CoachWindow window(std::make_unique<RecordingFeedback>(record), 9, 1);
  window.show();
  BoardView* view = window.boardView();
  view->setFixedSize(PictureRect.size() * 2);
  QApplication::processEvents();
  const QPoint centre =
      testing::ViewPointOfScene(*view, SceneLayout.Rect(Place::ButtonAt(4)).center()).toPoint();
  QTest::mousePress(view, Qt::LeftButton, {}, centre);
  EXPECT_TRUE(window.session().game().probes().empty());
  QTest::mouseRelease(view, Qt::LeftButton, {}, centre);
  ASSERT_EQ(window.session().game().probes().size(), 1u);
  EXPECT_EQ(window.session().game().probes()[0].position, 4);
  QTest::mouseClick(view, Qt::LeftButton, {}, centre);
  EXPECT_EQ(record.beeps, 1);
}

// The game's click rule: a press released over another place, or over none,
// does nothing and costs nothing, and the button held down comes back up.
TEST(MousePlay, ReleasedElsewhereDoesNothing) {
  Recorded record;
  CoachWindow window(std::make_unique<RecordingFeedback>(record), 9, 1);
  window.show();
  BoardView* view = window.boardView();
  view->setFixedSize(PictureRect.size() * 2);
  QApplication::processEvents();
  const auto centre = [view](Place place) {
    return testing::ViewPointOfScene(*view, SceneLayout.Rect(place).center()).toPoint();
  };
  const QImage plain = window.scene();
  const struct {
    Place pressed;
    QPoint released;
  } cases[] = {
      {Place::ButtonAt(3), centre(Place::ButtonAt(5))},
      {Place::ButtonAt(3), centre(Place::SectorAt(20))},
      {Place::SectorAt(20), centre(Place::ButtonAt(3))},
      {Place::ButtonAt(3), testing::ViewPointOfScene(*view, {1, 1}).toPoint()},  // on no place
  };
  for (const auto& c : cases) {
    QTest::mousePress(view, Qt::LeftButton, {}, centre(c.pressed));
    if (c.pressed.kind == Place::LaunchButton) {
      EXPECT_NE(window.scene(), plain) << "no press shown";
    }
    QTest::mouseMove(view, c.released);
    QTest::mouseRelease(view, Qt::LeftButton, {}, c.released);
    EXPECT_TRUE(window.session().game().probes().empty());
    EXPECT_EQ(window.session().game().board().ProbesUsed, 0);
    EXPECT_EQ(window.session().game().markers(), 0);
    EXPECT_EQ(record.beeps, 0);
    window.session().Point(std::nullopt);
    EXPECT_EQ(window.scene(), plain) << "still held down";
  }
}

}  // namespace
}  // namespace gravlet::coach
