// A picture control: shows one template of the picture set, stretched to its
// own size pixel by pixel, and reports press, release and click in that order.
#pragma once

#include <QWidget>

#include "core/board.h"
#include "window/picture_set.h"

namespace gravlet {

class Picture final : public QWidget {
  Q_OBJECT

 public:
  Picture(const PictureSet& pictures, Image shows, QWidget* parent);

  Image shows() const { return shows_; }
  // The shared pixmap being painted; the same object for every control that
  // shows this template.
  const QPixmap& pixmap() const { return pictures_.pixmap(shows_); }
  void ShowTemplate(Image image);

 signals:
  void pressed();   // any mouse button goes down
  void released();  // any mouse button comes up
  void clicked();   // the left button came up over the control

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  const PictureSet& pictures_;
  Image shows_;
};

}  // namespace gravlet
