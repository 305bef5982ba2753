#include "side/side_window.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPlainTextEdit>
#include <QScreen>

namespace gravlet {

QMargins FrameMargins(const QWidget& window) {
  const QRect outer = window.frameGeometry();
  const QRect client = window.geometry();
  return {client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
          outer.bottom() - client.bottom()};
}

SideWindow::SideWindow(QWidget* mainWindow, const QIcon& icon)
    // A tool window keeps out of the task bar and stays above the game; the
    // hints leave a title bar with a close box only.
    : QWidget(mainWindow, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowCloseButtonHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(icon);
  if (mainWindow != nullptr) {
    if (QScreen* screen = mainWindow->screen()) setScreen(screen);
    if (mainWindow->isVisible()) placedFor_ = FrameMargins(*mainWindow);
  }
}

void SideWindow::Place() { Place(placedFor_); }

void SideWindow::Place(QMargins frame) {
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect screenRect = screen->geometry();
  const WindowPlacement placement = PlacementOn(screenRect.size(), frame);
  placedFor_ = frame;
  setFixedSize(placement.client.size());
  setGeometry(placement.client.translated(screenRect.topLeft()));
}

bool SideWindow::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // The window manager frames a window only after it is shown; once the real
  // frame is known and differs from the guess, place the window again so
  // that its outer size and position come out as intended.
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
      if (isVisible()) {
        const QMargins frame = FrameMargins(*this);
        if (frame != placedFor_ && !frame.isNull()) Place(frame);
      }
      break;
    default: break;
  }
  return handled;
}

void MakeReadingBox(QPlainTextEdit& box, int pixelSize) {
  box.setReadOnly(true);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.setLineWrapMode(QPlainTextEdit::WidgetWidth);
  box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box.setFont(BoldArial(pixelSize));
}

QFont BoldArial(int pixelSize) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixelSize);
  font.setBold(true);
  return font;
}

}  // namespace gravlet
