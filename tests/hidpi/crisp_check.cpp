// Checks a screenshot of the game window drawn at twice the size
// (QT_SCALE_FACTOR=2) for what a player sees as crisp:
// - outside the labels every client pixel is an exact 2 x 2 block, so the
//   board painting and the pictures were scaled by nearest neighbour, never
//   blended;
// - each launch button is one of the opaque pictures in assets/, each of its
//   pixels exactly 2 x 2 device pixels, and DONE is its picture at 4 x 4;
// - the texts were drawn at the device resolution: glyph edges cut through
//   the 2 x 2 blocks, which no enlarged 1x text does.
//   crisp_check shot.png client-x client-y assets-folder
// (client-x, client-y) is the top-left device pixel of the client area.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

namespace {

constexpr int Scale = 2;
int failures = 0;

void Fail(const char* what, int x, int y) {
  if (++failures <= 20) std::printf("FAIL: %s at client (%d, %d)\n", what, x, y);
}

// The label boxes, in client pixels: their text is not block-scaled.
const QRect Labels[] = {
    {385, 28, 127, 22},  {518, 21, 71, 29},   {420, 63, 92, 22},
    {525, 56, 57, 29},   {385, 119, 120, 15}, {399, 147, 197, 162},
    {420, 350, 106, 36}, {77, 371, 169, 29},  {238, 364, 64, 29},
};

QPoint BorderPicPosition(int p) {
  switch (p / 8) {
    case 0: return {42 + 35 * p, 7};
    case 1: return {322, 42 + 35 * (p - 8)};
    case 2: return {42 + 35 * (23 - p), 322};
    default: return {7, 42 + 35 * (31 - p)};
  }
}

class Shot {
 public:
  Shot(const QImage& image, QPoint client) : image_(image), client_(client) {}
  // Device pixel (dx, dy) of client pixel (x, y).
  QRgb At(int x, int y, int dx = 0, int dy = 0) const {
    return image_.pixel(client_.x() + Scale * x + dx, client_.y() + Scale * y + dy) & 0xFFFFFF;
  }
  bool Uniform(int x, int y) const {
    const QRgb c = At(x, y);
    return At(x, y, 1, 0) == c && At(x, y, 0, 1) == c && At(x, y, 1, 1) == c;
  }
  // Whether the device square at client `at`, `factor` device pixels for each
  // picture pixel, shows `art` exactly.
  bool Shows(const QImage& art, QPoint at, int factor) const {
    for (int y = 0; y < art.height() * factor; ++y) {
      for (int x = 0; x < art.width() * factor; ++x) {
        const QRgb device =
            image_.pixel(client_.x() + Scale * at.x() + x, client_.y() + Scale * at.y() + y) &
            0xFFFFFF;
        if (device != (art.pixel(x / factor, y / factor) & 0xFFFFFF)) return false;
      }
    }
    return true;
  }

 private:
  QImage image_;
  QPoint client_;
};

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s shot.png client-x client-y assets-folder\n", argv[0]);
    return 2;
  }
  const QImage image =
      QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
  const QPoint client(std::atoi(argv[2]), std::atoi(argv[3]));
  const QDir assets(QString::fromLocal8Bit(argv[4]));
  if (image.isNull() || client.x() < 0 || client.y() < 0 ||
      client.x() + Scale * 619 > image.width() || client.y() + Scale * 404 > image.height()) {
    std::printf("FAIL: the client area is not inside the screenshot\n");
    return 1;
  }
  const Shot shot(image, client);

  // Nearest neighbour everywhere but in the labels.
  for (int y = 0; y < 404; ++y) {
    for (int x = 0; x < 619; ++x) {
      bool inLabel = false;
      for (const QRect& box : Labels) inLabel = inLabel || box.contains(x, y);
      if (!inLabel && !shot.Uniform(x, y)) Fail("a blended 2 x 2 block", x, y);
    }
  }

  // The launch buttons and DONE, pixel for pixel.
  std::vector<QImage> opaque;
  for (const QString& name : assets.entryList({QStringLiteral("*.xpm")})) {
    const QImage art = QImage(assets.filePath(name)).convertToFormat(QImage::Format_ARGB32);
    if (art.isNull()) continue;
    bool solid = true;
    for (int y = 0; y < art.height() && solid; ++y)
      for (int x = 0; x < art.width() && solid; ++x) solid = qAlpha(art.pixel(x, y)) == 255;
    if (solid) opaque.push_back(art);
  }
  if (opaque.size() < 18) {
    std::printf("FAIL: only %zu opaque pictures in %s\n", opaque.size(), argv[4]);
    return 1;
  }
  for (int p = 0; p < 32; ++p) {
    bool any = false;
    for (const QImage& art : opaque) any = any || shot.Shows(art, BorderPicPosition(p), Scale);
    if (!any)
      Fail("a launch button that is no picture doubled", BorderPicPosition(p).x(),
           BorderPicPosition(p).y());
  }
  const QImage done = QImage(assets.filePath(QStringLiteral("done.xpm")));
  if (!shot.Shows(done, {539, 329}, 2 * Scale)) Fail("DONE not its picture at 4 x 4", 539, 329);

  // Text at the device resolution: of the blocks a label's text touches,
  // many are cut by a glyph edge.
  for (const QRect& box : Labels) {
    std::map<QRgb, int> count;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) ++count[shot.At(x, y)];
    QRgb background = 0;
    int most = 0;
    for (const auto& [colour, n] : count) {
      if (n > most) std::tie(background, most) = std::pair(colour, n);
    }
    int inked = 0;
    int cut = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) {
        const bool uniform = shot.Uniform(x, y);
        if (uniform && shot.At(x, y) == background) continue;
        ++inked;
        cut += !uniform;
      }
    }
    std::printf("label at (%d, %d): %d blocks with text, %d cut by a glyph edge\n", box.x(),
                box.y(), inked, cut);
    if (inked == 0)
      Fail("a label shows no text", box.x(), box.y());
    else if (cut * 4 < inked)
      Fail("text enlarged from a smaller drawing", box.x(), box.y());
  }

  if (failures > 0) std::printf("%d failures\n", failures);
  return failures == 0 ? 0 : 1;
}
