// The About window: the program's picture, title, version, date, author and
// a short mission text. Closed with its close box only.
#pragma once

#include "side/side_window.h"

class QPlainTextEdit;

namespace gravlet {

class About final : public SideWindow {
  Q_OBJECT

 public:
  About(QWidget* mainWindow, const QIcon& icon);

 protected:
  WindowPlacement PlacementOn(QSize screen, QMargins frame) const override;

 private:
  QPlainTextEdit* text1_;
};

}  // namespace gravlet
