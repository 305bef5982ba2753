#include "side/side_text.h"

#include <QFile>

// The resource lives in a static library, so nothing would pull in its
// initialiser unless it is named.
static void InitSideResources() { Q_INIT_RESOURCE(side); }

namespace gravlet {

QByteArray RulesText() {
  InitSideResources();
  QFile file(QStringLiteral(":/gravlet/rules.txt"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QString ForTextBox(std::string_view crlfText) {
  QString text = ToQString(crlfText);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

}  // namespace gravlet
