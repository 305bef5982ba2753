// The colours and pictures the window tests compare: a colour printed in a
// failure, the draw that puts a star on a pixel, a widget as the screen shows it.
#pragma once

#include <ostream>

#include <QImage>
#include <QWidget>

#include "kit/canvas.h"

namespace gravlet {

inline std::ostream& operator<<(std::ostream& out, Rgb c) {
  return out << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}

}  // namespace gravlet

namespace gravlet::testing {

// The number for Int(275 r + 43) == v, for placing a star at pixel v.
inline double StarDraw(int v) { return (v - 43 + 0.5) / 275.0; }

// A widget as painted on screen, children and backing image included.
inline QImage Grab(QWidget* widget) {
  return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace gravlet::testing
