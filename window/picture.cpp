#include "window/picture.h"

#include <QMouseEvent>
#include <QPainter>

namespace gravlet {

Picture::Picture(const PictureSet& pictures, Image shows, QWidget* parent)
    : QWidget(parent), pictures_(pictures), shows_(shows) {
  setFocusPolicy(Qt::NoFocus);
}

void Picture::ShowTemplate(Image image) {
  if (image == shows_) return;
  shows_ = image;
  update();
}

void Picture::paintEvent(QPaintEvent*) {
  // No smoothing: a stretched picture keeps its hard pixel edges, and the
  // transparent pixels leave the backing image showing.
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawPixmap(rect(), pixmap());
}

void Picture::mousePressEvent(QMouseEvent* event) {
  event->accept();
  emit pressed();
}

void Picture::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  emit released();
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}

}  // namespace gravlet
