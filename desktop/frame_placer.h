// Placing a top-level window by its outer size: once before it first appears,
// for the frame the window manager says it will give, and once more if the
// window manager frames it differently when it first shows. After that the
// window is the player's: a later frame change (decorations switched, a new
// theme, the window manager restarted) or a move never brings it back.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace gravlet {

class FramePlacer final : public QObject, public QAbstractNativeEventFilter {
 public:
  // Where the window's outer rectangle goes on a screen of size `screen`,
  // with `frame` round the window; screen coordinates from the screen's
  // top-left corner.
  using Wanted = std::function<QRect(QSize screen, QMargins frame)>;

  // Goes with `window`.
  FramePlacer(QWidget& window, Wanted wanted);

  // Fixes the window's size and places it for the frame the window manager
  // will give it. Set the window's flags first: the frame depends on them.
  void Place();

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceFor(QMargins frame);
  // Looks at the frame once the toolkit has taken in the events that may
  // have brought it.
  void QueueFollow();
  void Follow();
  // Stops watching the window: it stands in the frame it was placed for.
  void Settle();

  QWidget& window_;
  Wanted wanted_;
  QMargins placedFor_;
  bool followQueued_ = false;
  bool settled_ = false;
};

}  // namespace gravlet
