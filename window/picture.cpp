#include "window/picture.h"

#include "window/accessibility.h"

#include <QMouseEvent>
#include <QPainter>

namespace gravlet {

Picture::Picture(const PictureSet& pictures, Image shows, QWidget* parent,
                 std::optional<Place> place, const Board* board)
    : QWidget(parent), pictures_(pictures), shows_(shows), place_(place), board_(board) {
  setFocusPolicy(Qt::NoFocus);
}

void Picture::ShowTemplate(Image image) {
  if (image == shows_) return;
  const Image before = shows_;
  shows_ = image;
  AnnouncePictureChange(this, before, image);
  update();
}

void Picture::CancelPress() {
  if (click_.Cancel()) emit released();
}

void Picture::Click() {
  emit pressed();
  emit released();
  emit clicked();
}

bool Picture::event(QEvent* event) {
  // The toolkit sends no more mouse events to a control that is hidden or
  // disabled, nor to one under a modal box: each ends the press here and
  // now. A window that merely loses the focus keeps its mouse, and the
  // release that comes still clicks.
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

void Picture::paintEvent(QPaintEvent*) {
  // No smoothing: a stretched picture keeps its hard pixel edges, and the
  // transparent pixels leave the backing image showing.
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawPixmap(rect(), pixmap());
}

void Picture::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // The toolkit sends the releases to the control that had the first button
  // down. A button that goes down here while another is held elsewhere (whose
  // control vanished under it) would never come up here: no press of ours.
  if (click_.Press(this, event->button(), event->buttons())) emit pressed();
}

void Picture::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const bool over = rect().contains(event->position().toPoint());
  const auto release =
      click_.Up(event->button(), over ? std::optional<const Picture*>(this) : std::nullopt);
  if (release == ClickRule::Ignored) return;  // its press was cancelled
  emit released();
  if (release == ClickRule::Clicked) emit clicked();
}

}  // namespace gravlet
