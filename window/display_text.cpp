#include "window/display_text.h"

namespace gravlet {

QString LabelText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
      .replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString MessageText(std::string_view text) {
  return LabelText(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace gravlet
