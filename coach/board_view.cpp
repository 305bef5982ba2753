#include "coach/board_view.h"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "coach/board_accessible.h"

namespace gravlet::coach {

namespace {

constexpr QColor Face(192, 192, 192);

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

int Zoom(qreal deviceWidth, qreal deviceHeight) {
  // A hair of slack, so that a size worked out as a product is not lost to
  // rounding.
  const int across = static_cast<int>(std::floor(deviceWidth / PictureRect.width() + 1e-9));
  const int down = static_cast<int>(std::floor(deviceHeight / PictureRect.height() + 1e-9));
  return std::max(1, std::min(across, down));
}

// A point the toolkit gives in logical pixels lies in this device pixel. The
// slack takes in the rounding of the way there and back.
int DevicePixel(qreal device) { return static_cast<int>(std::floor(device + 1.0 / 1024)); }

}  // namespace

BoardView::BoardView(const CoachSession& session, const PictureSet& pictures, QWidget* parent)
    : QWidget(parent), session_(&session), renderer_(pictures) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setMinimumSize(PictureRect.size());
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAccessibleName(QStringLiteral("Board"));
  connect(&session, &CoachSession::Changed, this, &BoardView::Redraw);
  connect(&session, &CoachSession::CursorMoved, this, &BoardView::AnnounceCursor);
  // A press of the mouse on the old board must not click on the new one.
  connect(&session, &CoachSession::GameStarted, this, [this] { click_.Cancel(); });
  Redraw();
}

void BoardView::Redraw() {
  if (!session_) return;
  renderer_.Render(session_->game(), session_->sceneState(), scene_);
  const QString pointed = session_->presenter().PointedText();
  if (accessibleDescription() != pointed) setAccessibleDescription(pointed);
  AnnounceBoardChanges(this);
  update();
}

void BoardView::AnnounceCursor() {
  if (!session_ || !hasFocus()) return;
  QAccessibleEvent event(this, QAccessible::Focus);
  event.setChild(AccessibleChildIndex(session_->ui().cursor));
  QAccessible::updateAccessibility(&event);
}

QSize BoardView::sizeHint() const { return PictureRect.size() * 2; }

QSize BoardView::FittingSize(QSize room, qreal devicePixelRatio) {
  const int zoom = Zoom(room.width() * devicePixelRatio, room.height() * devicePixelRatio);
  // One logical pixel more, as the view may start part of the way into one.
  const auto logical = [&](int scene) {
    return static_cast<int>(std::ceil(scene * zoom / devicePixelRatio)) + 1;
  };
  return {logical(PictureRect.width()), logical(PictureRect.height())};
}

QPointF BoardView::DeviceOffset() const {
  return QPointF(mapTo(window(), QPoint(0, 0))) * devicePixelRatioF();
}

QRect BoardView::DeviceArea() const {
  // The whole device pixels the view covers, which at some scale factors
  // begin and end part of the way into a logical pixel.
  const qreal ratio = devicePixelRatioF();
  const QPointF offset = DeviceOffset();
  const QPoint topLeft(static_cast<int>(std::ceil(offset.x() - 1e-9)),
                       static_cast<int>(std::ceil(offset.y() - 1e-9)));
  const QPoint end(static_cast<int>(std::floor(offset.x() + width() * ratio + 1e-9)),
                   static_cast<int>(std::floor(offset.y() + height() * ratio + 1e-9)));
  return {topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())};
}

int BoardView::zoom() const {
  const QRect area = DeviceArea();
  return Zoom(area.width(), area.height());
}

QPoint BoardView::sceneOrigin() const {
  // The picture centred in the view.
  const QRect area = DeviceArea();
  const int k = zoom();
  const QPoint corner(area.left() + (area.width() - PictureRect.width() * k) / 2,
                      area.top() + (area.height() - PictureRect.height() * k) / 2);
  return corner - PictureRect.topLeft() * k;
}

QRect BoardView::PlaceRect(Place place) const {
  const int k = zoom();
  const QRect r = SceneLayout.Rect(place);
  const QPointF device = QPointF(sceneOrigin() + r.topLeft() * k) - DeviceOffset();
  const qreal ratio = devicePixelRatioF();
  return QRectF(device / ratio, QSizeF(r.size() * k) / ratio).toAlignedRect();
}

void BoardView::CancelPress() {
  if (click_.Cancel()) emit MousePressed(std::nullopt);
}

bool BoardView::event(QEvent* event) {
  // As the game's pictures do: the toolkit sends no more mouse events to a
  // hidden or disabled view, nor to one under a modal box.
  switch (event->type()) {
    case QEvent::Hide:
    case QEvent::WindowBlocked: CancelPress(); break;
    case QEvent::EnabledChange:
      if (!isEnabled()) CancelPress();
      break;
    default: break;
  }
  return QWidget::event(event);
}

void BoardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Face);
  // From here on one unit is one scene pixel, and it covers whole device
  // pixels: k of them each way, from a whole pixel on.
  const int k = zoom();
  const QTransform toDevice = painter.deviceTransform();
  const QPointF at = QPointF(sceneOrigin()) - DeviceOffset() + toDevice.map(QPointF(0, 0));
  const QTransform scene(k, 0, 0, k, std::round(at.x()), std::round(at.y()));
  painter.setWorldTransform(scene * toDevice.inverted());
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);

  painter.drawImage(QPoint(0, 0), scene_);
  // A raised bevel round the picture, as round the game's client area.
  const QRect frame = PictureRect;
  painter.fillRect(QRect(frame.left(), frame.top(), frame.width(), 1), Qt::white);
  painter.fillRect(QRect(frame.left(), frame.top(), 1, frame.height()), Qt::white);
  painter.fillRect(QRect(frame.left() + 1, frame.bottom(), frame.width() - 1, 1),
                   QColor(96, 96, 96));
  painter.fillRect(QRect(frame.right(), frame.top() + 1, 1, frame.height() - 1),
                   QColor(96, 96, 96));

  // The coordinates, drawn at the device's own resolution: black on the
  // board's grey, which keeps its colours under any theme, as the scene does.
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const CoordinateLabel& label : CoordinateLabels()) {
    painter.drawText(label.box, Qt::AlignCenter, label.text);
  }
}

std::optional<Place> BoardView::PlaceUnder(QPointF widgetPoint) const {
  const QPointF device = widgetPoint * devicePixelRatioF() + DeviceOffset();
  const QPoint fromOrigin =
      QPoint(DevicePixel(device.x()), DevicePixel(device.y())) - sceneOrigin();
  const int k = zoom();
  return SceneLayout.At({FloorDiv(fromOrigin.x(), k), FloorDiv(fromOrigin.y(), k)});
}

void BoardView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left: return emit Moved(Direction::Left);
    case Qt::Key_Right: return emit Moved(Direction::Right);
    case Qt::Key_Up: return emit Moved(Direction::Up);
    case Qt::Key_Down: return emit Moved(Direction::Down);
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: return emit CursorPressed();
    default: QWidget::keyPressEvent(event);
  }
}

void BoardView::mousePressEvent(QMouseEvent* event) {
  const std::optional<Place> under = PlaceUnder(event->position());
  // A first button down over no place is a press on the view's own face:
  // it holds no place, and the buttons after it join nothing.
  if (!under) {
    if (event->buttons() == event->button()) CancelPress();
    return;
  }
  if (click_.Press(*under, event->button(), event->buttons())) {
    emit MousePressed(click_.pressed());
  }
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
  const std::optional<Place> pressed = click_.pressed();
  switch (click_.Up(event->button(), PlaceUnder(event->position()))) {
    case ClickRule::Ignored: return;
    case ClickRule::Released: emit MousePressed(std::nullopt); return;
    case ClickRule::Clicked:
      emit MousePressed(std::nullopt);
      emit Clicked(*pressed);
      return;
  }
}

void BoardView::mouseMoveEvent(QMouseEvent* event) { emit Pointed(PlaceUnder(event->position())); }

void BoardView::leaveEvent(QEvent*) { emit Pointed(std::nullopt); }

void BoardView::focusInEvent(QFocusEvent*) {
  emit FocusChanged(true);
  // After the toolkit has announced the focus on the board itself, so that
  // the cursor's place is what a screen reader speaks last.
  QMetaObject::invokeMethod(this, &BoardView::AnnounceCursor, Qt::QueuedConnection);
}
void BoardView::focusOutEvent(QFocusEvent*) { emit FocusChanged(false); }

}  // namespace gravlet::coach
