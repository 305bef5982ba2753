// The core writes line breaks as the game always has; Qt wants '\n'.
#pragma once

#include <string_view>

#include <QString>

namespace gravlet {

// Label text: CR LF starts a new line, so ParaBreak leaves an empty line.
QString LabelText(std::string_view text);
// Message box text: a lone CR starts a new line as well.
QString MessageText(std::string_view text);

}  // namespace gravlet
