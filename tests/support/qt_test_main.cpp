// GoogleTest inside a QApplication, for every test program that shows
// widgets. Without a platform chosen from outside (as at test discovery) the
// tests run offscreen.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

// The offscreen platform says, for every side window shown, that it cannot
// raise it or pass on its size hints; thousands of those lines would bury
// whatever else the tests have to say.
QtMessageHandler toolkitHandler = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) {
    return;
  }
  toolkitHandler(type, context, message);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  toolkitHandler = qInstallMessageHandler(QuietHandler);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
