// A Canvas that draws straight into a QImage: the window's backing image, or
// a plain image in tests.
#pragma once

#include <QImage>

#include "kit/canvas.h"

namespace gravlet {

class ImageCanvas final : public Canvas {
 public:
  // Draws into `image`, which must outlive the canvas and stay 32-bit RGB.
  explicit ImageCanvas(QImage& image) : image_(image) {}

  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }
  void FillRect(int x1, int y1, int x2, int y2, Rgb colour) override;
  void OutlineRect(int x1, int y1, int x2, int y2, Rgb colour) override;
  void Line(int x1, int y1, int x2, int y2, Rgb colour) override;
  void SetPixel(int x, int y, Rgb colour) override;

 private:
  QImage& image_;
};

// The colour of one pixel of a 32-bit image, for comparisons.
Rgb PixelAt(const QImage& image, int x, int y);

}  // namespace gravlet
