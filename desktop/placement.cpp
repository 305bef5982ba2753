#include "desktop/placement.h"

namespace gravlet {

WindowPlacement Centred(QSize screen, QSize outer, QMargins frame) {
  const int top = (screen.height() - outer.height()) / 2;
  const int left = (screen.width() - outer.width()) / 2;
  const QRect outerRect(QPoint(left, top), outer);
  return {outerRect, outerRect.marginsRemoved(frame)};
}

}  // namespace gravlet
