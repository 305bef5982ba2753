// The coach's board on screen: the session's scene scaled by a whole number,
// and the mouse and the arrow keys on it turned into signals the window hands
// to the session. A click follows the game's rule: the left button goes down
// and comes up on the same place. It reads the session, and holds nothing of
// the window.
#pragma once

#include <optional>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "board/click.h"
#include "board/place.h"
#include "coach/scene.h"
#include "coach/session.h"

namespace gravlet {
class PictureSet;
}

namespace gravlet::coach {

class BoardView final : public QWidget {
  Q_OBJECT

 public:
  // Draws `session`'s game with `pictures`, which outlive it.
  BoardView(const CoachSession& session, const PictureSet& pictures, QWidget* parent);

  // The session shown; null once it is gone (as the window closes).
  const CoachSession* session() const { return session_; }
  // The scene as last drawn, at the game's own pixel size.
  const QImage& scene() const { return scene_; }
  // A press that is no click: a screen reader's press action.
  void PressPlace(Place place) { emit Clicked(place); }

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

 signals:
  void Clicked(Place place);
  void Moved(Direction direction);
  void CursorPressed();  // Space or Enter
  void Pointed(std::optional<Place> place);
  void MousePressed(std::optional<Place> place);  // nothing: released
  void FocusChanged(bool focused);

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
  void Redraw();          // the scene as the session has it now
  void AnnounceCursor();  // tells screen readers where the cursor is

  QPointer<const CoachSession> session_;
  SceneRenderer renderer_;
  QImage scene_;
  ClickRule click_;
};

}  // namespace gravlet::coach
