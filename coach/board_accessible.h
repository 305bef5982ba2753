// The board as screen readers see it: one child for every launch button,
// sector and DONE, named for what it shows, the keyboard cursor's child
// focused, each pressable.
#pragma once

#include <QAccessibleWidget>

#include "coach/cursor.h"

namespace gravlet::coach {

class BoardView;

// The factory that QAccessible::installFactory takes: an interface for
// every BoardView.
QAccessibleInterface* BoardAccessibleFactory(const QString& className, QObject* object);

// Tells screen readers which launch buttons, sectors and DONE changed what
// they show, or their state, since the last call.
void AnnounceBoardChanges(BoardView* view);

// The child index of a spot: the 32 launch buttons, the 64 sectors, DONE.
int AccessibleChildIndex(const Spot& spot);

}  // namespace gravlet::coach
