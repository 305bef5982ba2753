#include "kit/field_painting.h"

#include <cmath>
#include <span>

namespace gravlet {
namespace {

struct Offset {
  int dx;
  int dy;
};

constexpr Offset Dot[] = {{0, 0}};
constexpr Offset Cross[] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr Offset BrightStar[] = {{0, 0},  {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1},
                                 {-1, 1}, {1, -1}, {1, 1}, {-2, 0}, {2, 0}, {0, -2},
                                 {0, 2},  {-3, 0}, {3, 0}, {0, -3}, {0, 3}};

struct StarLayer {
  int count;
  Rgb colour;
  std::span<const Offset> shape;
};

// Painted in this order, so later layers cover earlier ones.
constexpr StarLayer StarLayers[] = {
    {200, colour::White, Dot},  {100, colour::PaleBlue, Dot},  {25, colour::Pink, Dot},
    {50, colour::White, Cross}, {25, colour::PaleBlue, Cross}, {10, colour::White, BrightStar},
};
static_assert(
    [] {
      int stars = 0;
      for (const StarLayer& layer : StarLayers) stars += layer.count;
      return stars;
    }() == StarCount,
    "the layers hold every star");

// A whole number from 43 to 317, so that even a bright star's arms stay on
// the grid.
int StarCoordinate(RandomSource& random) {
  return static_cast<int>(std::floor(275.0 * random.Next() + 43.0));
}

}  // namespace

void DrawField(Canvas& canvas, RandomSource& random) {
  canvas.FillRect(5, 5, 355, 355, colour::Black);
  // No launch button stands in the corners of the playfield.
  canvas.FillRect(5, 5, 39, 39, colour::LightGrey);
  canvas.FillRect(5, 321, 39, 355, colour::LightGrey);
  canvas.FillRect(321, 5, 355, 39, colour::LightGrey);
  canvas.FillRect(321, 321, 355, 355, colour::LightGrey);

  for (const StarLayer& layer : StarLayers) {
    for (int star = 0; star < layer.count; ++star) {
      const int x = StarCoordinate(random);
      const int y = StarCoordinate(random);
      for (const Offset& offset : layer.shape) {
        canvas.SetPixel(x + offset.dx, y + offset.dy, layer.colour);
      }
    }
  }

  // After the stars, so that a star on a line turns grid grey.
  for (int x = 40; x <= 352; x += 35) canvas.Line(x, 40, x, 321, colour::GridGrey);
  for (int y = 40; y <= 352; y += 35) canvas.Line(40, y, 321, y, colour::GridGrey);
}

}  // namespace gravlet
