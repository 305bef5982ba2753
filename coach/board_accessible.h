// The board as screen readers see it: one child for every launch button,
// sector and DONE, named by the coordinates drawn round the board ("Top C",
// "C5") and described as the game describes its controls, the keyboard
// cursor's child focused, each pressable.
#pragma once

#include <QAccessibleWidget>

#include "board/place.h"

namespace gravlet::coach {

class BoardView;

// The factory that QAccessible::installFactory takes: an interface for
// every BoardView.
QAccessibleInterface* BoardAccessibleFactory(const QString& className, QObject* object);

// Tells screen readers which launch buttons, sectors and DONE changed what
// they show, or their state, since the last call.
void AnnounceBoardChanges(BoardView* view);

// The child index of a place: the 32 launch buttons, the 64 sectors, DONE.
int AccessibleChildIndex(const Place& place);

}  // namespace gravlet::coach
