#include "kit/picture_set.h"

#include <cstdio>
#include <cstring>

// The templates are compiled in as XPM arrays. Loaded as files they would
// make Qt look through its image plug-ins first, and even Qt's own XPM reader
// spends a few milliseconds of every start-up on them; ReadTemplate below
// reads the simple form they are all written in.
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

// Reads an XPM array with one character a pixel and every colour written
// "#RRGGBB" or "None" (transparent). Anything else gives a null image.
QImage ReadTemplate(const char* const* xpm) {
  int width = 0, height = 0, colours = 0, perPixel = 0;
  if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 ||
      perPixel != 1 || width <= 0 || height <= 0 || colours <= 0 || colours > 256) {
    return {};
  }
  std::array<QRgb, 256> table{};
  std::array<bool, 256> known{};
  bool transparent = false;
  for (int c = 0; c < colours; ++c) {
    const char* line = xpm[1 + c];
    const auto key = static_cast<unsigned char>(line[0]);
    if (key == 0 || std::strncmp(line + 1, " c ", 3) != 0) return {};
    const char* value = line + 4;
    unsigned rgb = 0;
    int used = 0;
    if (std::strcmp(value, "None") == 0) {
      table[key] = 0;
      transparent = true;
    } else if (std::sscanf(value, "#%6x%n", &rgb, &used) == 1 && used == 7 && value[7] == 0) {
      table[key] = 0xFF000000u | rgb;
    } else {
      return {};
    }
    known[key] = true;
  }
  QImage image(width, height, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    const char* row = xpm[1 + colours + y];
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const auto key = static_cast<unsigned char>(row[x]);
      if (!known[key]) return {};  // also the end of a short row
      out[x] = table[key];
    }
    if (row[width] != 0) return {};
  }
  return image;
}

}  // namespace

QString PictureName(Image image) { return QString::fromLatin1(Templates[image].name); }

PictureSet::PictureSet() {
  for (int i = 0; i < ImageCount; ++i) {
    pixmaps_[i] = QPixmap::fromImage(ReadTemplate(Templates[i].xpm));
    if (pixmaps_[i].isNull()) qWarning("Gravlet: cannot read the picture %s", Templates[i].name);
  }
  icon_ = QIcon(pixmaps_[ImageGravlet]);
}

}  // namespace gravlet
