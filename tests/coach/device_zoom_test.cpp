// The board at the screen's scale factor, run once for each factor in
// QT_SCALE_FACTOR (see CMakeLists.txt): every scene pixel a whole block of
// device pixels, the mouse finding the place drawn under it to the pixel, and
// the coordinates beside the ring.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include <QMouseEvent>
#include <QPalette>
#include <QTest>

#include "window_support.h"

namespace gravlet::coach {
namespace {

using testing::Recorded;
using testing::RecordingFeedback;

qreal Factor() { return qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(); }

// The window's device pixels as the toolkit paints them.
QImage Painted(CoachWindow& window) {
  QApplication::processEvents();
  return window.grab().toImage();
}

bool InLabel(QPoint scenePixel) {
  for (const CoordinateLabel& label : CoordinateLabels()) {
    if (label.box.contains(scenePixel)) return true;
  }
  return false;
}

// The view's own coordinates of the top-left corner of a device pixel, as
// the toolkit reports a mouse standing there.
void PointAt(BoardView& view, QPoint devicePixel) {
  const QPointF at = testing::ViewPointOf(view, devicePixel);
  QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&view, &move);
}

class DeviceZoom : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) << "run by ctest with a factor";
    window_.show();
    QApplication::processEvents();
    ASSERT_DOUBLE_EQ(view_->devicePixelRatioF(), Factor());
  }

  // Sizes the view to `logical` and says the zoom it should have: the most
  // whole device pixels per scene pixel that fit.
  int Resize(QSize logical) {
    view_->setFixedSize(logical);
    window_.resize(window_.minimumSizeHint().expandedTo(window_.size()));
    QApplication::processEvents();
    const int across = static_cast<int>(logical.width() * Factor()) / PictureRect.width();
    const int down = static_cast<int>(logical.height() * Factor()) / PictureRect.height();
    return std::min(across, down);
  }

  Recorded record_;
  CoachWindow window_{std::make_unique<RecordingFeedback>(record_), 4, 1};
  BoardView* view_ = window_.boardView();
};

TEST_F(DeviceZoom, EveryScenePixelIsAWholeBlock) {
  window_.session().StartGame(4711, 4);
  window_.session().SetOddsShown(true);  // tints and figures, drawn with smoothing into the scene
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window_.session().analysisPending(); }, 30000));
  for (const QSize logical : {PictureRect.size(), PictureRect.size() * 2 + QSize(7, 3)}) {
    const int k = Resize(logical);
    EXPECT_EQ(view_->zoom(), k) << logical.width() << "x" << logical.height();
    const QImage shot = Painted(window_);
    const QImage& scene = window_.scene();
    const QPoint origin = view_->sceneOrigin();
    ASSERT_TRUE(shot.rect().contains(QRect(origin, scene.size() * k))) << "zoom " << k;
    long blocks = 0, uniform = 0;
    for (int y = 0; y < scene.height(); ++y) {
      for (int x = 0; x < scene.width(); ++x) {
        if (InLabel({x, y})) continue;
        ++blocks;
        bool same = true;
        for (int dy = 0; dy < k && same; ++dy) {
          for (int dx = 0; dx < k && same; ++dx) {
            same = shot.pixel(origin + QPoint(x * k + dx, y * k + dy)) == scene.pixel(x, y);
          }
        }
        uniform += same;
      }
    }
    EXPECT_EQ(uniform, blocks) << "zoom " << k << ": " << 100.0 * uniform / blocks
                               << " % of the scene pixels are whole blocks";
  }
}

// The first and the last device pixel of a place point at it; the pixel
// beyond either, and the coordinates, point at nothing; a click on the last
// pixel of a launch button launches from it.
TEST_F(DeviceZoom, MouseFindsThePlaceToThePixel) {
  window_.session().StartGame(4711, 4);
  for (const QSize logical : {PictureRect.size(), PictureRect.size() * 2 + QSize(5, 9)}) {
    const int k = Resize(logical);
    const QPoint origin = view_->sceneOrigin();
    for (const Place place : {Place::ButtonAt(0), Place::ButtonAt(13), Place::ButtonAt(31),
                              Place::SectorAt(0), Place::SectorAt(63), Place::DoneButton()}) {
      const QRect r = SceneLayout.Rect(place);
      const QPoint first = origin + r.topLeft() * k;
      const QPoint last = origin + (r.bottomRight() + QPoint(1, 1)) * k - QPoint(1, 1);
      const struct {
        QPoint at;
        bool hits;
      } cases[] = {{first, true},
                   {last, true},
                   {first - QPoint(1, 0), false},
                   {first - QPoint(0, 1), false},
                   {last + QPoint(1, 0), false},
                   {last + QPoint(0, 1), false}};
      // What a screen reader is told of the place's extent holds its pixels.
      const QRectF told(view_->PlaceRect(place));
      EXPECT_TRUE(told.contains(testing::ViewPointOf(*view_, first)));
      EXPECT_TRUE(told.contains(testing::ViewPointOf(*view_, last + QPoint(1, 1))));
      for (const auto& c : cases) {
        PointAt(*view_, c.at);
        EXPECT_EQ(window_.session().ui().pointed == place, c.hits)
            << "zoom " << k << " place " << place.index << " kind " << static_cast<int>(place.kind)
            << " device " << c.at.x() << "," << c.at.y();
      }
    }
    for (const CoordinateLabel& label : CoordinateLabels()) {
      PointAt(*view_, origin + label.box.center() * k);
      EXPECT_EQ(window_.session().ui().pointed, std::nullopt) << label.text.toStdString();
    }
  }
  const QRect button = SceneLayout.Rect(Place::ButtonAt(13));
  const QPointF last = testing::ViewPointOf(
      *view_,
      view_->sceneOrigin() + (button.bottomRight() + QPoint(1, 1)) * view_->zoom() - QPoint(1, 1));
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, last, view_->mapToGlobal(last), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(view_, &event);
  }
  ASSERT_EQ(window_.session().game().probes().size(), 1u);
  EXPECT_EQ(window_.session().game().probes()[0].position, 13);
}

// The letters above and below the ring, the numbers left and right of it:
// each the same at both ends of its column or row, no two columns or rows
// alike, centred on its column or row, and black on the board's grey under
// a dark desktop palette as under a light one.
TEST_F(DeviceZoom, CoordinatesBesideTheRing) {
  const auto labels = CoordinateLabels();
  for (int i = 0; i < FieldSize; ++i) {
    const QRect top = SceneLayout.Rect(Place::ButtonAt(i));
    const QRect left = SceneLayout.Rect(Place::ButtonAt(4 * FieldSize - 1 - i));
    EXPECT_EQ(labels[i].text, QString(QChar(u'A' + i)));
    EXPECT_EQ(labels[FieldSize + i].text, labels[i].text);
    EXPECT_EQ(labels[2 * FieldSize + i].text, QString::number(i + 1));
    EXPECT_EQ(labels[3 * FieldSize + i].text, labels[2 * FieldSize + i].text);
    EXPECT_LT(labels[i].box.bottom(), top.top()) << "above the top ring";
    EXPECT_EQ(labels[i].box.center().x(), top.center().x());
    EXPECT_LT(labels[2 * FieldSize + i].box.right(), left.left()) << "left of the left ring";
    EXPECT_EQ(labels[2 * FieldSize + i].box.center().y(), left.center().y());
  }
  for (const CoordinateLabel& label : labels) {
    EXPECT_TRUE(PictureRect.contains(label.box)) << label.text.toStdString();
    for (int k = 0; k < SectorCount; ++k) {
      EXPECT_FALSE(label.box.intersects(SceneLayout.Rect(Place::SectorAt(k))));
    }
    for (int p = 0; p < PositionCount; ++p) {
      EXPECT_FALSE(label.box.intersects(SceneLayout.Rect(Place::ButtonAt(p))));
    }
    EXPECT_FALSE(label.box.intersects(SceneLayout.Rect(Place::DoneButton())));
  }

  const int k = Resize(PictureRect.size() * 2);
  const auto drawn = [&](const QImage& shot) {
    std::vector<QImage> out;
    for (const CoordinateLabel& label : labels) {
      out.push_back(
          shot.copy(QRect(view_->sceneOrigin() + label.box.topLeft() * k, label.box.size() * k)));
    }
    return out;
  };
  const std::vector<QImage> light = drawn(Painted(window_));
  for (int i = 0; i < 4 * FieldSize; ++i) {
    const QImage& glyph = light[i];
    QRect ink;
    for (int y = 0; y < glyph.height(); ++y) {
      for (int x = 0; x < glyph.width(); ++x) {
        if (qGray(glyph.pixel(x, y)) < 64) ink |= QRect(x, y, 1, 1);
      }
    }
    ASSERT_FALSE(ink.isEmpty()) << labels[i].text.toStdString() << " not drawn";
    // The ink's middle within a scene pixel of the box's.
    EXPECT_LE(std::abs(ink.left() + ink.right() + 1 - glyph.width()), 2 * k) << i;
    EXPECT_LE(std::abs(ink.top() + ink.bottom() + 1 - glyph.height()), 2 * k) << i;
    EXPECT_EQ(glyph.pixel(0, 0), qRgb(192, 192, 192)) << "the board's grey round it";
  }
  for (int i = 0; i < FieldSize; ++i) {
    EXPECT_EQ(light[FieldSize + i], light[i]) << "column " << i;
    EXPECT_EQ(light[3 * FieldSize + i], light[2 * FieldSize + i]) << "row " << i;
    for (int j = 0; j < i; ++j) {
      EXPECT_NE(light[i], light[j]) << "columns " << j << " and " << i;
      EXPECT_NE(light[2 * FieldSize + i], light[2 * FieldSize + j]) << "rows " << j << ", " << i;
    }
  }

  QPalette dark;
  dark.setColor(QPalette::Window, QColor(35, 38, 41));
  dark.setColor(QPalette::WindowText, QColor(239, 240, 241));
  dark.setColor(QPalette::Base, QColor(27, 30, 32));
  dark.setColor(QPalette::Text, QColor(239, 240, 241));
  const QPalette before = QApplication::palette();
  QApplication::setPalette(dark);
  view_->update();
  const std::vector<QImage> darkened = drawn(Painted(window_));
  QApplication::setPalette(before);
  for (int i = 0; i < 4 * FieldSize; ++i) EXPECT_EQ(darkened[i], light[i]) << i;
}

}  // namespace
}  // namespace gravlet::coach
