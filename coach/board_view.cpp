#include "coach/board_view.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "coach/coach_window.h"
#include "coach/presenter.h"
#include "coach/scene.h"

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

BoardView::BoardView(CoachWindow& window) : QWidget(&window), window_(window) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setMinimumSize(PictureRect.size());
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAccessibleName(QStringLiteral("Board"));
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
  if (click_.Cancel()) window_.SetMousePressed(std::nullopt);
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

  painter.drawImage(QPoint(0, 0), window_.scene());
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
    case Qt::Key_Left: return window_.Move(Direction::Left);
    case Qt::Key_Right: return window_.Move(Direction::Right);
    case Qt::Key_Up: return window_.Move(Direction::Up);
    case Qt::Key_Down: return window_.Move(Direction::Down);
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: return window_.PressCursor();
    case Qt::Key_N: return window_.StartNewGame();
    case Qt::Key_3:
    case Qt::Key_4:
    case Qt::Key_5: return window_.StartNewGame(event->key() - Qt::Key_0);
    case Qt::Key_O: return window_.SetOddsShown(!window_.oddsShown());
    case Qt::Key_W: return window_.AskWhy();
    case Qt::Key_H: return window_.ShowHistory();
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
    window_.SetMousePressed(click_.pressed());
  }
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
  const std::optional<Place> pressed = click_.pressed();
  switch (click_.Up(event->button(), PlaceUnder(event->position()))) {
    case ClickRule::Ignored: return;
    case ClickRule::Released: window_.SetMousePressed(std::nullopt); return;
    case ClickRule::Clicked:
      window_.SetMousePressed(std::nullopt);
      window_.Press(*pressed);
      return;
  }
}

void BoardView::mouseMoveEvent(QMouseEvent* event) { window_.Point(PlaceUnder(event->position())); }

void BoardView::leaveEvent(QEvent*) { window_.Point(std::nullopt); }
void BoardView::focusInEvent(QFocusEvent*) { window_.SetCursorShown(true); }
void BoardView::focusOutEvent(QFocusEvent*) { window_.SetCursorShown(false); }

}  // namespace gravlet::coach
