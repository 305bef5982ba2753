#include "window/picture_set.h"

#include <QtGlobal>

namespace gravlet {

QString PicturePath(Image image) {
  static constexpr const char* Names[ImageProbeFirst] = {
      "space", "mark", "correct", "miss", "gravlet", "button", "button_inv", "hit", "reflection",
  };
  QString name;
  if (image < ImageProbeFirst) {
    name = QString::fromLatin1(Names[image]);
  } else if (IsProbeTile(image)) {
    name = QStringLiteral("probe%1").arg(image - ImageProbeFirst, 2, 10, QLatin1Char('0'));
  } else {
    name = image == ImageDone ? QStringLiteral("done") : QStringLiteral("done_inv");
  }
  return QStringLiteral(":/pictures/%1.xpm").arg(name);
}

PictureSet::PictureSet() {
  for (int i = 0; i < ImageCount; ++i) {
    const auto image = static_cast<Image>(i);
    if (!pixmaps_[i].load(PicturePath(image))) {
      qWarning("Gravlet: cannot load the picture %s", qPrintable(PicturePath(image)));
    }
  }
  icon_ = QIcon(pixmaps_[ImageGravlet]);
}

}  // namespace gravlet
