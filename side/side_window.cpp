#include "side/side_window.h"

#include <QIcon>
#include <QPlainTextEdit>
#include <QScreen>

#include "desktop/frame_extents.h"
#include "desktop/frame_placer.h"
#include "desktop/title_bar.h"

namespace gravlet {
namespace {

// A title bar with a close box and nothing else the user could resize or
// maximise with.
constexpr Qt::WindowFlags TitleAndCloseBox =
    Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

}  // namespace

SideWindow::SideWindow(QWidget* mainWindow, const QIcon& icon, Kind kind)
    // A parent would make the window transient for the game on X11, and
    // window managers keep such a window above it; an ordinary window has
    // none and is deleted with the game below instead.
    : QWidget(kind == Kind::Tool ? mainWindow : nullptr,
              kind == Kind::Tool ? Qt::Tool | TitleAndCloseBox
                                 : Qt::Window | TitleAndCloseBox | Qt::WindowSystemMenuHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  placer_ = new FramePlacer(
      *this, [this](QSize screen, QMargins frame) { return PlacementOn(screen, frame).outer; });
  KeepLightColours(*this);
  setWindowIcon(icon);
  if (mainWindow != nullptr) {
    if (QScreen* screen = mainWindow->screen()) setScreen(screen);
    if (kind == Kind::Ordinary) {
      connect(mainWindow, &QObject::destroyed, this, [this] { delete this; });
    }
  }
  // A tool window keeps out of the task bar by its kind; an ordinary one asks.
  if (kind == Kind::Ordinary) KeepOutOfTaskBar(*this);
}

void SideWindow::Place() {
  AddTitleBarWhereNeeded(*this, TitleButtons::Close);
  placer_->Place();
  KeepUnmaximised(*this);
}

void MakeReadingBox(QPlainTextEdit& box, int pixelSize) {
  box.setReadOnly(true);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.setLineWrapMode(QPlainTextEdit::WidgetWidth);
  box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  box.setFont(BoldArial(pixelSize));
}

}  // namespace gravlet
