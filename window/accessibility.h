// What the game tells assistive technology (screen readers, over AT-SPI on
// Linux): every sector, launch button and DONE is a button named by where it
// stands, described by what it shows and pressed by its standard action;
// every label gives the text it shows. Nothing here changes what a sighted
// player sees or does.
#pragma once

#include <QString>

#include "board/names.h"
#include "core/board.h"
#include "kit/label_text.h"

class QWidget;

namespace gravlet {

// Gives the game's pictures and labels their accessible interfaces. Safe to
// call more than once; the main window calls it as it is built.
void InstallAccessibility();

// Tells assistive technology that a picture control shows another template:
// its description, and perhaps its pressed or marked state, changed.
void AnnouncePictureChange(QWidget* picture, Image before, Image now);

}  // namespace gravlet
