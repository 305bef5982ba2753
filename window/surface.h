// The client area: a persistent backing image that everything is drawn into
// and that every control stands on. Painting only copies the image, so
// covering or minimising the window never repaints the board itself.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include "kit/image_canvas.h"

namespace gravlet {

// Draws into the backing image and keeps the bounds of what it drew since it
// was last asked, so that only that part of the window is painted again.
class TrackingCanvas final : public Canvas {
 public:
  explicit TrackingCanvas(QImage& image) : image_(image), bounds_(image.rect()) {}

  int Width() const override { return image_.Width(); }
  int Height() const override { return image_.Height(); }
  void FillRect(int x1, int y1, int x2, int y2, Rgb colour) override;
  void OutlineRect(int x1, int y1, int x2, int y2, Rgb colour) override;
  void Line(int x1, int y1, int x2, int y2, Rgb colour) override;
  void SetPixel(int x, int y, Rgb colour) override;

  // The bounds of everything drawn since the last call; empty when nothing was.
  QRect TakeDrawn();

 private:
  void Touch(int x1, int y1, int x2, int y2);

  ImageCanvas image_;
  QRect bounds_;
  QRect drawn_;
};

class Surface final : public QWidget {
  Q_OBJECT

 public:
  Surface(QSize size, QWidget* parent);

  Canvas& canvas() { return canvas_; }
  const QImage& image() const { return image_; }
  // Schedules the repaint of what was drawn on the canvas since the last
  // call, and of the controls standing on it; nothing when nothing was.
  void ShowDrawing();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  TrackingCanvas canvas_{image_};
};

}  // namespace gravlet
