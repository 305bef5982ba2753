// The drawing surface that the board painting and the example screens draw
// on: the client area in pixels, origin top-left, y downwards.
#pragma once

#include <cstdint>

namespace gravlet {

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  bool operator==(const Rgb&) const = default;
};

namespace colour {
inline constexpr Rgb LightGrey{192, 192, 192};
inline constexpr Rgb DarkGrey{96, 96, 96};
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Black{0, 0, 0};
inline constexpr Rgb GridGrey{128, 128, 128};
inline constexpr Rgb PaleBlue{192, 192, 255};
inline constexpr Rgb Pink{255, 128, 128};
}  // namespace colour

// Every primitive is one pixel wide, solid and opaque, and clipped to the
// surface. Rectangles take both corner points, in either order, and include
// both. A line leaves out its end point, so that a line drawn one pixel
// beyond a corner ends exactly on it.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void FillRect(int x1, int y1, int x2, int y2, Rgb colour) = 0;
  virtual void OutlineRect(int x1, int y1, int x2, int y2, Rgb colour) = 0;
  virtual void Line(int x1, int y1, int x2, int y2, Rgb colour) = 0;
  virtual void SetPixel(int x, int y, Rgb colour) = 0;
};

}  // namespace gravlet
