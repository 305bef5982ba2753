// gravlet-coach: the game with keys, odds and its paths replayed.
#include <QApplication>

#include "coach/coach_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The desktop entry's id names the program to the desktop: X11 class and Wayland app_id.
  QApplication::setApplicationName(QStringLiteral("org.example.gravlet.coach"));
  QApplication::setDesktopFileName(QApplication::applicationName());
  gravlet::coach::CoachWindow window;
  window.session().KeepHistory();  // $XDG_DATA_HOME/gravlet
  window.show();
  return QApplication::exec();
}
