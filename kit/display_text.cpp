/*
 * Line ends become '\n' in two steps, CR LF pairs first, so a pair never gives two breaks.
 */
#include "kit/display_text.h"

#include "desktop/look.h"

namespace gravlet {

QString LabelText(std::string_view text) {
  return ToQString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString MessageText(std::string_view text) {
  return LabelText(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace gravlet
