/*
 * Paints by writing 32-bit pixels straight into the image's scan lines. Rectangles are clipped
 * once and then filled row by row, and outlines are built from such fills; lines go through
 * SetPixel, which drops each pixel that falls outside.
 */
#include "kit/image_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace gravlet {
namespace {

QRgb ToQRgb(Rgb colour) { return qRgb(colour.red, colour.green, colour.blue); }

}  // namespace

void ImageCanvas::FillRect(int x1, int y1, int x2, int y2, Rgb colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, Width() - 1);
  y2 = std::min(y2, Height() - 1);
  // Clamping leaves such a rectangle crossed: on a width of 100, x from 120 to 130 becomes 120 to
  // 99.
  if (x1 > x2 || y1 > y2) return;  // wholly off the image
  const QRgb value = ToQRgb(colour);
  for (int y = y1; y <= y2; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
    // One past x2, since std::fill leaves out its end and the rectangle includes x2.
    std::fill(row + x1, row + x2 + 1, value);
  }
}

void ImageCanvas::OutlineRect(int x1, int y1, int x2, int y2, Rgb colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  FillRect(x1, y1, x2, y1, colour);
  FillRect(x1, y2, x2, y2, colour);
  FillRect(x1, y1, x1, y2, colour);
  FillRect(x2, y1, x2, y2, colour);
}

void ImageCanvas::Line(int x1, int y1, int x2, int y2, Rgb colour) {
  // Bresenham from the start point, stopping one step short of the end point.
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  int x = x1;
  int y = y1;
  // Equal end points paint nothing. From (0, 0) to (2, 1), error starts at 1 and the pixels are
  // (0, 0) and (1, 1).
  while (x != x2 || y != y2) {
    SetPixel(x, y, colour);
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

void ImageCanvas::SetPixel(int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = ToQRgb(colour);
}

Rgb PixelAt(const QImage& image, int x, int y) {
  const QRgb value = image.pixel(x, y);
  return {static_cast<std::uint8_t>(qRed(value)), static_cast<std::uint8_t>(qGreen(value)),
          static_cast<std::uint8_t>(qBlue(value))};
}

}  // namespace gravlet
