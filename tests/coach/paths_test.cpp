// After DONE every probe's path is drawn from the cells the core traced.
#include <gtest/gtest.h>

#include <cmath>

#include <map>

#include "window_support.h"
#include "kit/image_canvas.h"

namespace gravlet::coach {
namespace {

using testing::LayoutOf;
using testing::Recorded;
using testing::RecordingFeedback;

// The middle of a cell, where its row and column strokes cross.
QPoint Middle(ColRow cell) { return {57 + 35 * cell.col, 57 + 35 * cell.row}; }

bool IsPathColour(Rgb rgb) {
  for (int i = 0; i < 8; ++i) {
    if (rgb == PathColour(i)) return true;
  }
  return false;
}

double Luminance(Rgb rgb) {
  auto linear = [](int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb.red) + 0.7152 * linear(rgb.green) + 0.0722 * linear(rgb.blue);
}

// Eight probes in a row each get a colour of their own, far apart from the
// others, and each stands out on the black field (contrast of at least 3:1).
TEST(ReplayedPaths, ColoursTellCrossingPathsApart) {
  for (int i = 0; i < 8; ++i) {
    const Rgb a = PathColour(i);
    EXPECT_GE((Luminance(a) + 0.05) / 0.05, 3.0) << "probe " << i;
    for (int j = i + 1; j < 8; ++j) {
      const Rgb b = PathColour(j);
      const int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
      EXPECT_GE(std::sqrt(dr * dr + dg * dg + db * db), 100.0) << "probes " << i << ", " << j;
    }
  }
}

// Every position launched, the true layout marked, DONE: each cell a probe
// crossed shows the colour of the last probe through it, and no other cell
// shows a path colour. Several games, so turns, captures after turns and
// returns all appear.
TEST(ReplayedPaths, FollowTheTracedCells) {
  for (GameNumber number : {7u, 99u, 2026u, 424242u}) {
    Recorded record;
    CoachWindow window(std::make_unique<RecordingFeedback>(record), number, 1);
    for (int p = 0; p < 32; ++p) {
      if (window.session().game().board().BorderUsed[p] == 0)
        window.session().Press(Place::ButtonAt(p));
    }
    const lab::Layout truth = LayoutOf(window.session().game().board());
    for (int k = 0; k < 64; ++k) {
      if (truth >> k & 1) window.session().Press(Place::SectorAt(k));
    }
    std::map<int, Rgb> lastColour;  // sector -> colour of the last probe through it
    const auto& probes = window.session().game().probes();
    for (std::size_t i = 0; i < probes.size(); ++i) {
      for (const ColRow& cell : probes[i].path) {
        lastColour[SectorIndex(cell.col, cell.row)] = PathColour(static_cast<int>(i));
      }
    }
    // No path before DONE.
    for (const auto& [sector, colour] : lastColour) {
      EXPECT_FALSE(IsPathColour(PixelAt(window.scene(), Middle(SectorToColRow(sector)).x(),
                                        Middle(SectorToColRow(sector)).y())));
    }
    window.session().Press(Place::DoneButton());
    ASSERT_TRUE(window.session().game().finished()) << "game " << number;
    ASSERT_FALSE(lastColour.empty());
    for (int k = 0; k < 64; ++k) {
      const QPoint middle = Middle(SectorToColRow(k));
      const Rgb shown = PixelAt(window.scene(), middle.x(), middle.y());
      const auto crossed = lastColour.find(k);
      if (crossed != lastColour.end()) {
        EXPECT_EQ(window.session().game().board().SectorShows[k], ImageSpace);
        EXPECT_EQ(shown, crossed->second) << "game " << number << " sector " << k;
      } else if (window.session().game().board().SectorShows[k] == ImageSpace) {
        // Other pictures lie over the lines and have colours of their own.
        EXPECT_FALSE(IsPathColour(shown)) << "game " << number << " sector " << k;
      }
    }
  }
}

// One probe in an empty field: a straight line from edge to edge, two pixel
// rows high, reaching the outer grid lines and no further.
TEST(ReplayedPaths, StrokeLooksLikeTheExampleScreens) {
  QImage image(SceneWidth, SceneHeight, QImage::Format_RGB32);
  image.fill(Qt::black);
  ImageCanvas canvas(image);
  ProbeRecord across{27, ProbeOutcome::ExitElsewhere, 12, {}, false, ImageProbe(0)};
  for (int col = 0; col < 8; ++col) across.path.push_back({col, 4});
  DrawPath(canvas, across, PathColour(2));
  const int y = 57 + 35 * 4;
  for (int x : {40, 200, 320}) {
    EXPECT_EQ(PixelAt(image, x, y), PathColour(2)) << x;
    EXPECT_EQ(PixelAt(image, x, y + 1), PathColour(2)) << x;
    EXPECT_EQ(PixelAt(image, x, y - 1), colour::Black) << x;
    EXPECT_EQ(PixelAt(image, x, y + 2), colour::Black) << x;
  }
  EXPECT_EQ(PixelAt(image, 39, y), colour::Black);
  EXPECT_EQ(PixelAt(image, 321, y), colour::Black);

  // Down column 2 from the top, caught by a Gravlet in row 5: three pixel
  // columns, ending before the grid line above the Gravlet's cell.
  image.fill(Qt::black);
  ProbeRecord caught{2,     ProbeOutcome::Hit, -1, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}},
                     false, ImageHit};
  DrawPath(canvas, caught, PathColour(0));
  const int x = 56 + 35 * 2;
  for (int dx = 0; dx < 3; ++dx) {
    EXPECT_EQ(PixelAt(image, x + dx, 40), PathColour(0));
    EXPECT_EQ(PixelAt(image, x + dx, 40 + 35 * 5 - 1), PathColour(0));
    EXPECT_EQ(PixelAt(image, x + dx, 40 + 35 * 5), colour::Black);
  }
  EXPECT_EQ(PixelAt(image, x - 1, 100), colour::Black);
  EXPECT_EQ(PixelAt(image, x + 3, 100), colour::Black);
}

}  // namespace
}  // namespace gravlet::coach
