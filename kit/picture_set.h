// The 25 template pictures, each loaded once. Controls refer to a template by
// its identity and paint the one shared pixmap.
#pragma once

#include <array>

#include <QIcon>
#include <QPixmap>

#include "core/board.h"

namespace gravlet {

class PictureSet {
 public:
  PictureSet();  // needs a QGuiApplication

  const QPixmap& pixmap(Image image) const { return pixmaps_.at(image); }
  // The window icon: the Gravlet picture.
  const QIcon& icon() const { return icon_; }

 private:
  std::array<QPixmap, ImageCount> pixmaps_;
  QIcon icon_;
};

// The name of a template, e.g. "probe07" for the art in assets/probe07.xpm.
QString PictureName(Image image);

}  // namespace gravlet
