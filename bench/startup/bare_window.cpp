// The yardstick for the game's start-up: the least a Qt Widgets program can
// show, one window with one label.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("Gravlet"));
  label.show();
  return QApplication::exec();
}
