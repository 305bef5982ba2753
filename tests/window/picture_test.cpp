// The picture set and the picture control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QDialog>
#include <QTest>

#include "window/picture.h"
#include "kit/picture_set.h"
#include "support/images.h"

namespace gravlet {
namespace {

// Each template against its art file as Qt's own XPM reader sees it.
TEST(PictureSetTest, EveryTemplateIsItsArtAndTheyAllDiffer) {
  const PictureSet pictures;
  std::vector<QImage> seen;
  for (int i = 0; i < ImageCount; ++i) {
    const auto image = static_cast<Image>(i);
    SCOPED_TRACE(PictureName(image).toStdString());
    const QPixmap& pixmap = pictures.pixmap(image);
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), QSize(32, 32));
    const QImage pixels = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage art(QStringLiteral(GRAVLET_ASSETS "/%1.xpm").arg(PictureName(image)));
    ASSERT_FALSE(art.isNull());
    EXPECT_EQ(pixels, art.convertToFormat(QImage::Format_ARGB32));
    for (const QImage& other : seen) EXPECT_NE(pixels, other);
    seen.push_back(pixels);
  }
  EXPECT_EQ(PictureName(ImageProbe(7)), "probe07");
  EXPECT_EQ(PictureName(ImageDoneInv), "done_inv");
  EXPECT_FALSE(pictures.icon().isNull());
  EXPECT_EQ(pictures.icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
            seen[ImageGravlet]);
}

// An empty sector must let the stars through; the buttons must cover them.
TEST(PictureSetTest, EmptySpaceIsWhollyTransparentAndButtonsAreOpaque) {
  const PictureSet pictures;
  const auto alphaRange = [&](Image image) {
    const QImage pixels = pictures.pixmap(image).toImage().convertToFormat(QImage::Format_ARGB32);
    int low = 255, high = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        low = std::min(low, qAlpha(pixels.pixel(x, y)));
        high = std::max(high, qAlpha(pixels.pixel(x, y)));
      }
    }
    return std::pair{low, high};
  };
  EXPECT_EQ(alphaRange(ImageSpace), std::pair(0, 0));
  for (Image opaque : {ImageButton, ImageButtonInv, ImageHit, ImageReflection, ImageProbe(0),
                       ImageProbe(13), ImageDone, ImageDoneInv}) {
    EXPECT_EQ(alphaRange(opaque), std::pair(255, 255)) << PictureName(opaque).toStdString();
  }
}

struct PressCase {
  const char* name;
  Qt::MouseButton button;
  QPoint releaseAt;
  std::vector<std::string> expected;
};

// A picture in a small window, with every signal it sends written down.
struct WatchedPicture {
  explicit WatchedPicture(const PictureSet& pictures)
      : picture(new Picture(pictures, ImageButton, &window)) {
    window.resize(100, 100);
    picture->setGeometry(10, 10, 32, 32);
    window.show();
    QObject::connect(picture, &Picture::pressed, [this] { events.push_back("pressed"); });
    QObject::connect(picture, &Picture::released, [this] { events.push_back("released"); });
    QObject::connect(picture, &Picture::clicked, [this] { events.push_back("clicked"); });
  }
  std::vector<std::string> events;  // outlives the window, which may still send
  QWidget window;
  Picture* picture;  // owned by the window
};

TEST(PictureTest, ReportsPressReleaseAndClickInThatOrder) {
  const PictureSet pictures;
  const std::vector<PressCase> cases = {
      {"left inside", Qt::LeftButton, {20, 20}, {"pressed", "released", "clicked"}},
      {"left released outside", Qt::LeftButton, {60, 60}, {"pressed", "released"}},
      {"right", Qt::RightButton, {20, 20}, {"pressed", "released"}},
      {"middle", Qt::MiddleButton, {20, 20}, {"pressed", "released"}},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    WatchedPicture watched(pictures);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&watched.window));
    Picture* picture = watched.picture;
    std::vector<std::string>& events = watched.events;
    QTest::mousePress(picture, c.button, {}, {5, 5});
    QTest::mouseRelease(picture, c.button, {}, c.releaseAt - picture->pos());
    EXPECT_EQ(events, c.expected);
  }
}

// The toolkit can take the mouse from a picture held down: when it is
// hidden or disabled, or a modal box blocks its window. The picture then
// reports the release itself, and a release that still comes clicks nothing.
TEST(PictureTest, APressThatLosesTheMouseIsReleasedWithoutAClick) {
  const PictureSet pictures;
  const struct {
    const char* name;
    void (*takeTheMouse)(Picture*);
  } cases[] = {
      {"hidden",
       [](Picture* picture) {
         picture->hide();
         picture->show();
       }},
      {"disabled",
       [](Picture* picture) {
         picture->setEnabled(false);
         picture->setEnabled(true);
       }},
      {"a box over its window",
       [](Picture* picture) {
         QDialog box(picture->window());
         box.setModal(true);
         box.show();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WatchedPicture watched(pictures);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&watched.window));
    Picture* picture = watched.picture;
    std::vector<std::string>& events = watched.events;
    QTest::mousePress(picture, Qt::LeftButton, {}, {5, 5});
    c.takeTheMouse(picture);
    EXPECT_EQ(events, (std::vector<std::string>{"pressed", "released"}));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(events, (std::vector<std::string>{"pressed", "released"}));
    events.clear();
    QTest::mouseClick(picture, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(events, (std::vector<std::string>{"pressed", "released", "clicked"}));
  }
}

// Every picture pixel covers 2 x 2 screen pixels, with no blending.
TEST(PictureTest, StretchesByNearestNeighbour) {
  const PictureSet pictures;
  QWidget window;
  window.resize(80, 80);
  auto* picture = new Picture(pictures, ImageDone, &window);
  picture->setGeometry(8, 8, 64, 64);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QImage shown = testing::Grab(picture);
  const QImage source = pictures.pixmap(ImageDone).toImage().convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(shown.pixel(x, y), source.pixel(x / 2, y / 2)) << x << ", " << y;
    }
  }
  // Showing another template swaps the shared pixmap, not a copy of it.
  picture->ShowTemplate(ImageDoneInv);
  EXPECT_EQ(picture->shows(), ImageDoneInv);
  EXPECT_EQ(&picture->pixmap(), &pictures.pixmap(ImageDoneInv));
}

}  // namespace
}  // namespace gravlet
