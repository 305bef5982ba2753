// The board painting against a plain image: frame, panels, playfield, stars
// and grid, and the pictures it resets.
#include <gtest/gtest.h>

#include <QImage>

#include "board/star_field.h"
#include "core/board.h"
#include "support/scripted_random.h"
#include "window/board_painting.h"
#include "kit/image_canvas.h"
#include "support/images.h"

namespace gravlet {
namespace {

using gravlet::testing::ScriptedRandom;
using gravlet::testing::SeededAfter;
using gravlet::testing::StarDraw;

// Paints one board onto a fresh image and returns it. The magenta fill matches no colour the tests
// expect, so a pixel DrawBoard leaves out fails its comparison. With no board given, the picture
// resets go to a scratch one. The random source is the caller's own, so its count can be read
// afterwards.
QImage Painted(int width, int height, RandomSource& random, Board* board = nullptr) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::magenta);  // whatever was there before
  ImageCanvas canvas(image);
  Board scratch;
  DrawBoard(canvas, board ? *board : scratch, random);
  return image;
}

// The lines lie at 40 + 35 * i for i from 0 to 8: x = 75 is on one (35 % 35 is 0), x = 76 is not.
// The range check comes first because 355, nine steps on, would pass the remainder test too.
bool OnGrid(int x, int y) {
  const bool inside = x >= 40 && x <= 320 && y >= 40 && y <= 320;
  return inside && ((x - 40) % 35 == 0 || (y - 40) % 35 == 0);
}

// The same square as in OnGrid, outer lines included. All the stars' pixels must fall inside it.
bool InGridSquare(int x, int y) { return x >= 40 && x <= 320 && y >= 40 && y <= 320; }

// The corner pixels decide the loop bounds: white owns the top right and bottom left corners, so
// the white runs start at 0 and stop one short, while the dark runs start at 1 and go to the end.
TEST(DrawBoardTest, FrameIsARaisedBevelThatFollowsTheClientSize) {
  for (const auto& [w, h] : {std::pair{619, 404}, std::pair{700, 451}, std::pair{640, 380}}) {
    SCOPED_TRACE(::testing::Message() << w << " x " << h);
    ScriptedRandom random({}, SeededAfter{});
    const QImage image = Painted(w, h, random);
    // ASSERT rather than EXPECT in the pixel loops: a wrong edge stops at its first bad pixel
    // instead of reporting hundreds.
    for (int x = 0; x < w - 1; ++x) ASSERT_EQ(PixelAt(image, x, 0), colour::White) << x;
    for (int y = 0; y < h - 1; ++y) ASSERT_EQ(PixelAt(image, 0, y), colour::White) << y;
    for (int y = 1; y < h; ++y) ASSERT_EQ(PixelAt(image, w - 1, y), colour::DarkGrey) << y;
    for (int x = 1; x < w; ++x) ASSERT_EQ(PixelAt(image, x, h - 1), colour::DarkGrey) << x;
    EXPECT_EQ(PixelAt(image, w - 1, 0), colour::White);
    EXPECT_EQ(PixelAt(image, 0, h - 1), colour::White);
    // The face inside the bevel, right up to it.
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{w - 2, h - 2}, std::pair{370, 200},
                               std::pair{w - 2, 1}, std::pair{1, h - 2}, std::pair{370, 370}}) {
      EXPECT_EQ(PixelAt(image, x, y), colour::LightGrey) << x << ", " << y;
    }
  }
}

// The reverse of the frame's bevel: dark above and to the left, white below and to the right.
// White again takes the two shared corners, so the dark top ends at 599 and the dark left side one
// row above the bottom.
TEST(DrawBoardTest, PanelsAreSunken) {
  ScriptedRandom random({}, SeededAfter{});
  const QImage image = Painted(619, 404, random);
  for (const auto& [top, bottom] : {std::pair{16, 90}, std::pair{110, 310}}) {
    SCOPED_TRACE(top);
    for (int x = 380; x <= 599; ++x) ASSERT_EQ(PixelAt(image, x, top), colour::DarkGrey) << x;
    for (int y = top; y < bottom; ++y) ASSERT_EQ(PixelAt(image, 380, y), colour::DarkGrey) << y;
    for (int y = top; y <= bottom; ++y) ASSERT_EQ(PixelAt(image, 600, y), colour::White) << y;
    for (int x = 380; x <= 600; ++x) ASSERT_EQ(PixelAt(image, x, bottom), colour::White) << x;
    // The white bottom edge stops on the panel's right edge.
    EXPECT_EQ(PixelAt(image, 601, bottom), colour::LightGrey);
    // One pixel outside the edge and one inside it are both face colour, which holds the edge to a
    // width of one pixel.
    EXPECT_EQ(PixelAt(image, 379, top), colour::LightGrey);
    EXPECT_EQ(PixelAt(image, 381, top + 1), colour::LightGrey);
    EXPECT_EQ(PixelAt(image, 599, bottom - 1), colour::LightGrey);
  }
  EXPECT_EQ(PixelAt(image, 490, 100), colour::LightGrey);  // between the panels
}

TEST(DrawBoardTest, PlayfieldWithGreyCornersAndGridDrawnOverTheStars) {
  ScriptedRandom random({}, SeededAfter{});
  const QImage image = Painted(619, 404, random);
  // Launch-button strips are black, the four corner squares grey.
  for (int v = 5; v <= 355; ++v) {
    // The corner squares cover 5 to 39 and 321 to 355. At v = 39 the point (39, 5) is still grey;
    // at v = 40 the point (40, 5) is strip and black.
    const bool corner = v <= 39 || v >= 321;
    for (const auto& [x, y] : {std::pair{v, 5}, std::pair{v, 355}, std::pair{5, v},
                               std::pair{355, v}, std::pair{v, 39}, std::pair{39, v}}) {
      const bool inCorner = corner && (x <= 39 || x >= 321) && (y <= 39 || y >= 321);
      ASSERT_EQ(PixelAt(image, x, y), inCorner ? colour::LightGrey : colour::Black)
          << x << ", " << y;
    }
  }
  // The playfield spans 5 to 355, so the face must resume at 4 and 356.
  EXPECT_EQ(PixelAt(image, 4, 100), colour::LightGrey);
  EXPECT_EQ(PixelAt(image, 356, 100), colour::LightGrey);
  // Nine lines each way, from 40 to 320 and no further.
  for (int i = 0; i <= 8; ++i) {
    const int line = 40 + 35 * i;
    for (int v = 40; v <= 320; ++v) {
      // The seeded stars are scattered over the square, so an unbroken grey line also shows that
      // the grid is painted after them.
      ASSERT_EQ(PixelAt(image, line, v), colour::GridGrey) << line << ", " << v;
      ASSERT_EQ(PixelAt(image, v, line), colour::GridGrey) << v << ", " << line;
    }
    EXPECT_EQ(PixelAt(image, line, 39), colour::Black);
    EXPECT_EQ(PixelAt(image, line, 321), colour::Black);
    EXPECT_EQ(PixelAt(image, 39, line), colour::Black);
    EXPECT_EQ(PixelAt(image, 321, line), colour::Black);
  }
}

TEST(DrawBoardTest, TakesExactly820NumbersAndResetsOnlyThePictures) {
  // Only the number of draws matters here, so each one gets the same filler.
  ScriptedRandom random({}, 0.25);
  Board board;
  // Values that differ from what the painting should leave: the pictures must change, and the
  // other fields must come through as set.
  board.SectorShows.fill(ImageMark);
  board.ButtonShows.fill(ImageHit);
  board.Score = 725;
  board.BorderUsed.fill(1);
  board.BoardLocked = true;
  board.ReportText = "kept";
  board.Grid(2, 3) = 1;
  Painted(619, 404, random, &board);
  // Two numbers for each of 410 stars: 200 + 100 + 25 + 50 + 25 + 10.
  EXPECT_EQ(random.taken(), 820u);
  for (Image shows : board.SectorShows) EXPECT_EQ(shows, ImageSpace);
  for (Image shows : board.ButtonShows) EXPECT_EQ(shows, ImageButton);
  EXPECT_EQ(board.Score, 725);
  EXPECT_EQ(board.BorderUsed[31], 1);
  EXPECT_TRUE(board.BoardLocked);
  EXPECT_EQ(board.ReportText, "kept");
  EXPECT_TRUE(board.Grid.occupied(2, 3));
}

// Every star of a layer at one point, x drawn first: the point shows that
// layer's colour and shape, and its mirror image stays dark.
TEST(DrawBoardTest, EachLayerHasItsColourAndShapeWithXDrawnFirst) {
  struct LayerCase {
    int count;
    int x, y;
    Rgb colour;
    std::vector<std::pair<int, int>> lit;   // offsets that must show the colour
    std::vector<std::pair<int, int>> dark;  // offsets that must stay black
  };
  const std::vector<std::pair<int, int>> cross = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  // In drawing order, since the script is used up in sequence: swapping two rows with different
  // counts would give stars to the wrong layer. Each coordinate is 17 past a grid line (57 = 40 +
  // 17, 302 = 285 + 17), so shapes reaching 3 pixels out, and the dark pixels at 4, stay clear of
  // the grid.
  const std::vector<LayerCase> layers = {
      {200, 57, 302, colour::White, {{0, 0}}, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}},
      {100, 92, 267, colour::PaleBlue, {{0, 0}}, {{1, 0}, {0, 1}}},
      {25, 127, 232, colour::Pink, {{0, 0}}, {{1, 0}, {0, 1}}},
      {50, 162, 302, colour::White, cross, {{1, 1}, {-1, -1}, {2, 0}, {0, 2}}},
      {25, 197, 57, colour::PaleBlue, cross, {{1, 1}, {-1, 1}, {-2, 0}}},
      {10,
       267,
       127,
       colour::White,
       {{0, 0},
        {-1, -1},
        {1, 1},
        {-1, 1},
        {1, -1},
        {-3, 0},
        {3, 0},
        {0, -3},
        {0, 3},
        {2, 0},
        {0, -2}},
       {{2, 1}, {1, 2}, {-2, -1}, {4, 0}, {0, 4}, {-4, 0}, {0, -4}}},
  };
  std::vector<double> script;
  for (const LayerCase& layer : layers) {
    for (int star = 0; star < layer.count; ++star) {
      script.push_back(StarDraw(layer.x));
      script.push_back(StarDraw(layer.y));
    }
  }
  // A shorter script would send the last stars to the filler's position, and a longer one would
  // leave numbers unread; either way the checks below would mislead.
  ASSERT_EQ(script.size(), static_cast<std::size_t>(StarNumbers));
  ScriptedRandom random(script);
  const QImage image = Painted(619, 404, random);
  for (const LayerCase& layer : layers) {
    SCOPED_TRACE(::testing::Message() << "star at " << layer.x << ", " << layer.y);
    for (const auto& [dx, dy] : layer.lit) {
      EXPECT_EQ(PixelAt(image, layer.x + dx, layer.y + dy), layer.colour) << dx << ", " << dy;
    }
    for (const auto& [dx, dy] : layer.dark) {
      EXPECT_EQ(PixelAt(image, layer.x + dx, layer.y + dy), colour::Black) << dx << ", " << dy;
    }
    // With y drawn first, the star meant for (57, 302) would appear at (302, 57). No layer's point
    // is another's mirror image, so these stay dark.
    EXPECT_EQ(PixelAt(image, layer.y, layer.x), colour::Black) << "mirror image";
  }
}

// The extreme draws put bright stars at 43 and 317: their arms reach the
// outer grid lines, which cover them, and go no further.
TEST(DrawBoardTest, StarsAtTheExtremesStopAtTheGridEdge) {
  for (const double r : {0.0, 0.9999999999}) {
    SCOPED_TRACE(r);
    // One filler serves as both x and y, so the bright stars all sit on the diagonal, at (43, 43)
    // or (317, 317).
    ScriptedRandom random({}, r);
    const QImage image = Painted(619, 404, random);
    const int v = r == 0.0 ? 43 : 317;
    const int edge = r == 0.0 ? 40 : 320;
    const int beyond = r == 0.0 ? 39 : 321;
    // The arms are 3 long, but the third pixel towards the edge (43 - 3 = 40, 317 + 3 = 320)
    // belongs to the grid line, so only 2 are checked as white.
    for (const int d : {-2, -1, 0, 1, 2}) {
      EXPECT_EQ(PixelAt(image, v + d, v), colour::White) << d;
      EXPECT_EQ(PixelAt(image, v, v + d), colour::White) << d;
    }
    EXPECT_EQ(PixelAt(image, edge, v), colour::GridGrey);
    EXPECT_EQ(PixelAt(image, v, edge), colour::GridGrey);
    EXPECT_EQ(PixelAt(image, beyond, v), colour::Black);
    EXPECT_EQ(PixelAt(image, v, beyond), colour::Black);
  }
}

// Two paintings from different numbers: the same everywhere but inside the
// grid square, different star fields, and grid lines grey over any star.
TEST(DrawBoardTest, TwoPaintingsDifferOnlyInTheirStarsInsideTheGrid) {
  // Fixed but different seeds: the two star fields differ from each other, yet come out the same
  // on each run.
  ScriptedRandom first({}, SeededAfter{1});
  ScriptedRandom second({}, SeededAfter{2});
  const QImage a = Painted(619, 404, first);
  const QImage b = Painted(619, 404, second);
  int starPixelsA = 0;
  int differing = 0;
  for (int y = 0; y < 404; ++y) {
    for (int x = 0; x < 619; ++x) {
      const Rgb pa = PixelAt(a, x, y);
      const Rgb pb = PixelAt(b, x, y);
      if (!InGridSquare(x, y)) {
        ASSERT_EQ(pa, pb) << x << ", " << y;
      } else if (OnGrid(x, y)) {
        ASSERT_EQ(pa, colour::GridGrey) << x << ", " << y;
        ASSERT_EQ(pb, colour::GridGrey) << x << ", " << y;
      } else {
        // Inside the cells only the background and the three star colours may appear, so leftover
        // magenta or face grey fails here.
        ASSERT_TRUE(pa == colour::Black || pa == colour::White || pa == colour::PaleBlue ||
                    pa == colour::Pink)
            << x << ", " << y << ": " << pa;
        starPixelsA += pa != colour::Black;
        differing += pa != pb;
      }
    }
  }
  // Loose lower bounds rather than exact counts: grid lines and overlaps hide some of the 410
  // stars, while the larger shapes light several pixels each.
  EXPECT_GT(starPixelsA, 300);
  EXPECT_GT(differing, 300);
}

TEST(ImageCanvasTest, RectanglesIncludeBothCornersAndLinesLeaveOutTheirEnd) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::black);
  ImageCanvas canvas(image);
  const Rgb red{255, 0, 0};
  // Fills columns 2 to 5 and rows 3 to 5, so (6, 5) is the first pixel beyond it.
  canvas.FillRect(5, 5, 2, 3, red);  // corners in either order
  EXPECT_EQ(PixelAt(image, 2, 3), red);
  EXPECT_EQ(PixelAt(image, 5, 5), red);
  EXPECT_EQ(PixelAt(image, 6, 5), colour::Black);
  // Only the border is drawn: row 11 is set at columns 10 and 14 and stays black between them.
  canvas.OutlineRect(10, 10, 14, 12, colour::White);
  EXPECT_EQ(PixelAt(image, 14, 12), colour::White);
  EXPECT_EQ(PixelAt(image, 10, 11), colour::White);
  EXPECT_EQ(PixelAt(image, 12, 11), colour::Black);
  canvas.Line(0, 18, 4, 18, red);
  EXPECT_EQ(PixelAt(image, 0, 18), red);
  EXPECT_EQ(PixelAt(image, 3, 18), red);
  EXPECT_EQ(PixelAt(image, 4, 18), colour::Black);
  // The pixel left out is the end point, not the higher coordinate: going up from 9 to 5 sets rows
  // 9 to 6.
  canvas.Line(19, 9, 19, 5, red);  // upwards
  EXPECT_EQ(PixelAt(image, 19, 6), red);
  EXPECT_EQ(PixelAt(image, 19, 5), colour::Black);
  canvas.Line(15, 0, 18, 3, colour::White);  // diagonal
  EXPECT_EQ(PixelAt(image, 17, 2), colour::White);
  EXPECT_EQ(PixelAt(image, 18, 3), colour::Black);
  // Anything off the image is clipped, not an error.
  canvas.FillRect(-5, -5, 40, 0, colour::White);
  // Column 25 does not exist in an image 20 wide. The line after it starts and ends outside, yet
  // must still fill row 19 up to the last column.
  canvas.SetPixel(25, 3, red);
  canvas.Line(-3, 19, 30, 19, colour::White);
  EXPECT_EQ(PixelAt(image, 19, 0), colour::White);
  EXPECT_EQ(PixelAt(image, 19, 19), colour::White);
  // A rectangle wholly beside or below the image draws nothing.
  const QImage before = image.copy();
  // Clamping both corners into the image would be wrong here: columns 25 to 30 would collapse onto
  // column 19 and paint a strip. The three cases lie to the right, below and to the left, and the
  // deep copy taken before them shows any stray pixel.
  canvas.FillRect(25, 5, 30, 8, red);
  canvas.FillRect(5, 21, 8, 40, red);
  canvas.FillRect(-9, 5, -2, 8, red);
  EXPECT_EQ(image, before);
}

}  // namespace
}  // namespace gravlet
