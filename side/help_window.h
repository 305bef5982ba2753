// The rules window: the rules as a read-only text and a Close button.
#pragma once

#include "side/side_window.h"

class QPlainTextEdit;
class QPushButton;

namespace gravlet {

class Help final : public SideWindow {
  Q_OBJECT

 public:
  Help(QWidget* mainWindow, const QIcon& icon);

 protected:
  WindowPlacement PlacementOn(QSize screen, QMargins frame) const override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Fits the text box and the button to the client area.
  void LayOut();

  QPlainTextEdit* helpText_;
  QPushButton* cmdClose_;
};

}  // namespace gravlet
