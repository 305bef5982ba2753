// The coach's one question to the player: a modal Yes/No box, asked before
// it throws a game with probes away. No is the default, so that Enter or
// Space on the box keeps the game.
#pragma once

#include <QString>

class QWidget;

namespace gravlet::coach {

// Over `owner`, titled as its window; true for Yes.
bool AskYesNo(QWidget* owner, const QString& text);

}  // namespace gravlet::coach
