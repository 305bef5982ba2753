// The client area: a persistent backing image that everything is drawn into
// and that every control stands on. Painting only copies the image, so
// covering or minimising the window never repaints the board itself.
#pragma once

#include <QImage>
#include <QWidget>

#include "window/image_canvas.h"

namespace gravlet {

class Surface final : public QWidget {
  Q_OBJECT

 public:
  Surface(QSize size, QWidget* parent);

  Canvas& canvas() { return canvas_; }
  const QImage& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
  ImageCanvas canvas_{image_};
};

}  // namespace gravlet
