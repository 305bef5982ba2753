#include "window/surface.h"

#include <algorithm>
#include <utility>

#include <QPaintEvent>
#include <QPainter>

namespace gravlet {

void TrackingCanvas::Touch(int x1, int y1, int x2, int y2) {
  const QRect box =
      QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)))
          .intersected(bounds_);
  drawn_ = drawn_.united(box);
}

void TrackingCanvas::FillRect(int x1, int y1, int x2, int y2, Rgb colour) {
  image_.FillRect(x1, y1, x2, y2, colour);
  Touch(x1, y1, x2, y2);
}

void TrackingCanvas::OutlineRect(int x1, int y1, int x2, int y2, Rgb colour) {
  image_.OutlineRect(x1, y1, x2, y2, colour);
  Touch(x1, y1, x2, y2);
}

void TrackingCanvas::Line(int x1, int y1, int x2, int y2, Rgb colour) {
  image_.Line(x1, y1, x2, y2, colour);
  Touch(x1, y1, x2, y2);
}

void TrackingCanvas::SetPixel(int x, int y, Rgb colour) {
  image_.SetPixel(x, y, colour);
  Touch(x, y, x, y);
}

QRect TrackingCanvas::TakeDrawn() { return std::exchange(drawn_, QRect()); }

Surface::Surface(QSize size, QWidget* parent)
    : QWidget(parent), image_(size, QImage::Format_RGB32) {
  image_.fill(Qt::lightGray);
  setFixedSize(size);
  setAttribute(Qt::WA_OpaquePaintEvent);  // the image covers every pixel
}

void Surface::ShowDrawing() {
  const QRect drawn = canvas_.TakeDrawn();
  if (!drawn.isEmpty()) update(drawn);
}

void Surface::paintEvent(QPaintEvent* event) {
  // Nearest neighbour when the screen scales the window: each pixel of the
  // board becomes a block of whole device pixels, never a blur.
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(event->rect(), image_, event->rect());
}

}  // namespace gravlet
