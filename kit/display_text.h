// The core ends its lines with CR LF, and a message box's lines with a lone
// CR; Qt breaks lines at '\n'.
#pragma once

#include <string_view>

#include <QString>

namespace gravlet {

// Label text: CR LF starts a new line, so ParaBreak leaves an empty line.
QString LabelText(std::string_view text);
// Message box text: a lone CR starts a new line as well.
QString MessageText(std::string_view text);

}  // namespace gravlet
