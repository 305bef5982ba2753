// Where a top-level window goes by its outer size. Plain arithmetic on the
// screen size and the window manager's frame, so it can be checked without a
// screen.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace gravlet {

// A top-level window's outer rectangle (frame included) and the client
// rectangle inside it, both in screen coordinates.
struct WindowPlacement {
  QRect outer;
  QRect client;
};

// An outer size centred on the screen: the left edge at the half of the free
// width, the top at the half of the free height, remainders dropped; the
// client area is what the frame leaves inside it.
WindowPlacement Centred(QSize screen, QSize outer, QMargins frame);

}  // namespace gravlet
