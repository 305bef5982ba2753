#include "side/look.h"

#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace gravlet {

QFont BoldArial(int pixelSize) {
  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  font.setBold(true);
  font.setItalic(false);
  return font;
}

QString ToQString(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void KeepLightColours(QWidget& window) { window.setPalette(window.style()->standardPalette()); }

}  // namespace gravlet
