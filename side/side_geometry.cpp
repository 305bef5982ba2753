#include "side/side_geometry.h"

namespace gravlet {
namespace {

// Centres an outer size on the screen, dropping remainders, and finds the
// client area that the frame leaves inside it.
WindowPlacement Centred(QSize screen, QSize outer, QMargins frame) {
  const int top = (screen.height() - outer.height()) / 2;
  const int left = (screen.width() - outer.width()) / 2;
  const QRect outerRect(QPoint(left, top), outer);
  return {outerRect, outerRect.marginsRemoved(frame)};
}

}  // namespace

QRect CentredClient(QSize screen, QSize client, QMargins frame) {
  return Centred(screen, client.grownBy(frame), frame).client;
}

WindowPlacement RulesPlacement(QSize screen, QMargins frame) {
  return Centred(screen, QSize(screen.width() / 2, screen.height() / 2), frame);
}

WindowPlacement AboutPlacement(QSize screen, QMargins frame) {
  return Centred(screen, AboutOuterSize, frame);
}

RulesLayout LayOutRules(QSize client) {
  const int buttonTop = client.height() - CloseButtonSize.height() - 2;
  const int buttonLeft = client.width() - CloseButtonSize.width() - 2;
  return {QRect(0, 0, client.width(), client.height() - CloseButtonSize.height() - 4),
          QRect(QPoint(buttonLeft, buttonTop), CloseButtonSize)};
}

}  // namespace gravlet
