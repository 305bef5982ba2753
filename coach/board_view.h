// The coach's board on screen: the scene scaled by a whole number, and the
// mouse and keys on it turned into the window's actions. A click follows the
// game's rule: the left button goes down and comes up on the same place.
#pragma once

#include <optional>

#include <QWidget>

#include "board/click.h"
#include "board/place.h"

namespace gravlet::coach {

class CoachWindow;

class BoardView final : public QWidget {
  Q_OBJECT

 public:
  explicit BoardView(CoachWindow& window);

  // The zoom: how many device pixels wide and high each scene pixel is
  // drawn, a whole number at any scale factor of the screen.
  int zoom() const;
  // The device pixel, counted in the window's device pixels, where scene
  // pixel (0, 0) is drawn; always a whole pixel.
  QPoint sceneOrigin() const;
  // Where a place is drawn, in the view's own coordinates.
  QRect PlaceRect(Place place) const;
  QSize sizeHint() const override;
  // The size the view needs for the largest zoom whose picture fits `room`
  // (both in the toolkit's logical pixels) on a screen of this ratio.
  static QSize FittingSize(QSize room, qreal devicePixelRatio);
  // Ends a press of the mouse without a click: the board it began on is
  // gone, or the mouse was taken away.
  void CancelPress();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The window's device pixels where the view's own (0, 0) stands: a
  // fraction at some scale factors.
  QPointF DeviceOffset() const;
  // The whole device pixels the view covers, in the window's.
  QRect DeviceArea() const;
  std::optional<Place> PlaceUnder(QPointF widgetPoint) const;

  CoachWindow& window_;
  ClickRule click_;
};

}  // namespace gravlet::coach
