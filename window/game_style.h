// The game's own style: the application's style with one thing left out,
// the icon of the menu bar's overflow button. A menu bar as short as the
// game's never shows that button, yet the toolkit loads its icon as the menu
// bar is made, and to do so opens every image plug-in on the machine: a few
// milliseconds and half a megabyte of every start-up.
#pragma once

#include <QProxyStyle>

namespace gravlet {

class GameStyle final : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                     const QWidget* widget) const override;
};

}  // namespace gravlet
