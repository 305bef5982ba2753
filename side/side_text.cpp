#include "side/side_text.h"

#include <QFile>

namespace gravlet {

QByteArray RulesText() {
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
