// What the rules window and the About window share: a window beside the main
// window that is deleted when closed, goes when the main window goes, and is
// placed by its outer size before it first appears.
#pragma once

#include <QMargins>
#include <QWidget>

#include "desktop/look.h"
#include "side/side_geometry.h"

class QIcon;
class QPlainTextEdit;

namespace gravlet {

class FramePlacer;

class SideWindow : public QWidget {
  Q_OBJECT

 public:
  enum class Kind {
    // An ordinary window of its own: the window manager keeps it neither
    // above the game nor tied to it.
    Ordinary,
    // A tool window of the main window: a narrow title bar, kept above it.
    Tool,
  };

  // The window shares the main window's screen and is deleted with it.
  SideWindow(QWidget* mainWindow, const QIcon& icon, Kind kind);

 protected:
  virtual WindowPlacement PlacementOn(QSize screen, QMargins frame) const = 0;

  // Puts the title bar of our own above the children, where the compositor
  // draws none, then sizes and centres the window for the frame the window
  // manager will give it, and again for a frame it is shown in later. Call
  // once the children are in place.
  void Place();

 private:
  FramePlacer* placer_;
};

// Makes `box` a text to read: read-only, yet selectable and movable through
// by mouse and keys, wrapped at its width, with a vertical scroll bar always
// there, in Arial bold of `pixelSize`.
void MakeReadingBox(QPlainTextEdit& box, int pixelSize);

}  // namespace gravlet
