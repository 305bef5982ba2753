#include "window/surface.h"

#include <QPaintEvent>
#include <QPainter>

namespace gravlet {

Surface::Surface(QSize size, QWidget* parent)
    : QWidget(parent), image_(size, QImage::Format_RGB32) {
  image_.fill(Qt::lightGray);
  setFixedSize(size);
  setAttribute(Qt::WA_OpaquePaintEvent);  // the image covers every pixel
}

void Surface::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.drawImage(event->rect(), image_, event->rect());
}

}  // namespace gravlet
