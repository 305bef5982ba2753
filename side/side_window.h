// What the rules window and the About window share: a tool window beside the
// main window that is deleted when closed and placed by its outer size.
#pragma once

#include <QFont>
#include <QMargins>
#include <QWidget>

#include "side/side_geometry.h"

class QIcon;
class QPlainTextEdit;

namespace gravlet {

class SideWindow : public QWidget {
  Q_OBJECT

 public:
  // The window shares the main window's screen and, until the window manager
  // has framed it, borrows the main window's frame as a guess at its own.
  SideWindow(QWidget* mainWindow, const QIcon& icon);

 protected:
  virtual WindowPlacement PlacementOn(QSize screen, QMargins frame) const = 0;

  // Sizes and centres the window for the frame it has (or is guessed to have).
  void Place();

  bool event(QEvent* event) override;

 private:
  void Place(QMargins frame);

  QMargins placedFor_;
};

// Arial bold by pixel size, so that the layout does not move with the dpi.
QFont BoldArial(int pixelSize);

// Makes `box` a text to read: read-only, yet selectable and movable through
// by mouse and keys, wrapped at its width, with a vertical scroll bar always
// there, in Arial bold of `pixelSize`.
void MakeReadingBox(QPlainTextEdit& box, int pixelSize);

// The frame a window manager has put round a top-level widget; zero until
// the widget is framed, and always zero without a window manager.
QMargins FrameMargins(const QWidget& window);

}  // namespace gravlet
