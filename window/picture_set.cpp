#include "window/picture_set.h"

// The templates are compiled in as XPM arrays and read by Qt's own XPM
// reader: loaded as files they would make Qt look through its image plug-ins
// first, which costs every start-up a few milliseconds.
#include "assets/button.xpm"
#include "assets/button_inv.xpm"
#include "assets/correct.xpm"
#include "assets/done.xpm"
#include "assets/done_inv.xpm"
#include "assets/gravlet.xpm"
#include "assets/hit.xpm"
#include "assets/mark.xpm"
#include "assets/miss.xpm"
#include "assets/probe00.xpm"
#include "assets/probe01.xpm"
#include "assets/probe02.xpm"
#include "assets/probe03.xpm"
#include "assets/probe04.xpm"
#include "assets/probe05.xpm"
#include "assets/probe06.xpm"
#include "assets/probe07.xpm"
#include "assets/probe08.xpm"
#include "assets/probe09.xpm"
#include "assets/probe10.xpm"
#include "assets/probe11.xpm"
#include "assets/probe12.xpm"
#include "assets/probe13.xpm"
#include "assets/reflection.xpm"
#include "assets/space.xpm"

namespace gravlet {
namespace {

struct Template {
  const char* name;
  const char* const* xpm;
};

// In the order of the Image identities.
constexpr Template Templates[ImageCount] = {
    {"space", space_xpm},           {"mark", mark_xpm},
    {"correct", correct_xpm},       {"miss", miss_xpm},
    {"gravlet", gravlet_xpm},       {"button", button_xpm},
    {"button_inv", button_inv_xpm}, {"hit", hit_xpm},
    {"reflection", reflection_xpm}, {"probe00", probe00_xpm},
    {"probe01", probe01_xpm},       {"probe02", probe02_xpm},
    {"probe03", probe03_xpm},       {"probe04", probe04_xpm},
    {"probe05", probe05_xpm},       {"probe06", probe06_xpm},
    {"probe07", probe07_xpm},       {"probe08", probe08_xpm},
    {"probe09", probe09_xpm},       {"probe10", probe10_xpm},
    {"probe11", probe11_xpm},       {"probe12", probe12_xpm},
    {"probe13", probe13_xpm},       {"done", done_xpm},
    {"done_inv", done_inv_xpm},
};

}  // namespace

QString PictureName(Image image) { return QString::fromLatin1(Templates[image].name); }

PictureSet::PictureSet() {
  for (int i = 0; i < ImageCount; ++i) {
    pixmaps_[i] = QPixmap(Templates[i].xpm);
    if (pixmaps_[i].isNull()) qWarning("Gravlet: cannot read the picture %s", Templates[i].name);
  }
  icon_ = QIcon(pixmaps_[ImageGravlet]);
}

}  // namespace gravlet
