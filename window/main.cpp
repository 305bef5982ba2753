#include <QApplication>

#include "window/radar.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Gravlet"));
  gravlet::Radar radar;  // the start-up steps run before the window shows
  radar.show();
  return QApplication::exec();
}
