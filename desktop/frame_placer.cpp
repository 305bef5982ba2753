#include "desktop/frame_placer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "desktop/frame_extents.h"

namespace gravlet {
namespace {

QRect ScreenOf(const QWidget& window) {
  QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry() : QRect();
}

}  // namespace

FramePlacer::FramePlacer(QWidget& window, Wanted wanted)
    : QObject(&window), window_(window), wanted_(std::move(wanted)) {
  window_.installEventFilter(this);
  QCoreApplication::instance()->installNativeEventFilter(this);
}

void FramePlacer::Place() {
  // The frame depends on the window being of a fixed size, so fix one first.
  const QRect screen = ScreenOf(window_);
  window_.setFixedSize(wanted_(screen.size(), {}).size());
  PlaceFor(ExpectedFrame(window_));
}

void FramePlacer::PlaceFor(QMargins frame) {
  const QRect screen = ScreenOf(window_);
  if (screen.isNull()) return;
  const QRect client = wanted_(screen.size(), frame).marginsRemoved(frame);
  placedFor_ = frame;
  window_.setFixedSize(client.size());
  // The client rectangle, not the frame's corner: the window manager then
  // puts the frame round it wherever it is in its framing. Moving by the
  // corner would go through Qt's own idea of the frame, which lags behind.
  window_.setGeometry(client.translated(screen.topLeft()));
}

bool FramePlacer::eventFilter(QObject* watched, QEvent* event) {
  // A window manager that could not tell the frame beforehand frames the
  // window only once it is shown.
  if (watched == &window_) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::WindowActivate: QueueFollow(); break;
      default: break;
    }
  }
  return QObject::eventFilter(watched, event);
}

bool FramePlacer::nativeEventFilter(const QByteArray&, void*, qintptr*) {
  // The frame may come without a move, a resize or an activation after it:
  // a window manager that frames late and activated the window before. On
  // X11 the frame comes as the window's own events (reparented, its frame
  // extents set).
  QueueFollow();
  return false;
}

void FramePlacer::QueueFollow() {
  if (settled_ || !window_.isVisible() || followQueued_) return;
  followQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        followQueued_ = false;
        Follow();
      },
      Qt::QueuedConnection);
}

void FramePlacer::Follow() {
  if (settled_ || !window_.isVisible()) return;
  const QMargins frame = CurrentFrame(window_);
  if (frame.isNull()) return;  // not framed yet
  // A first frame other than the one told beforehand: placed for it, and
  // settled once the window is seen in it.
  if (frame != placedFor_) {
    PlaceFor(frame);
    return;
  }
  Settle();
}

void FramePlacer::Settle() {
  settled_ = true;
  window_.removeEventFilter(this);
  QCoreApplication::instance()->removeNativeEventFilter(this);
}

}  // namespace gravlet
