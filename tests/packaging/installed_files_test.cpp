// What `cmake --install` puts in a prefix: the game, its desktop entry, the
// icon at every hicolor size and the metainfo, naming each other correctly.
// The prefix comes in GRAVLET_STAGE (CTest installs into it first).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QXmlStreamReader>

namespace {

const QString AppId = QStringLiteral("org.example.gravlet");

QString Staged(const QString& path) {
  return qEnvironmentVariable("GRAVLET_STAGE") + QLatin1Char('/') + path;
}

QString ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

TEST(InstalledFilesTest, TheGameStandsInBinAsAnExecutable) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("GRAVLET_STAGE"));
  const QFileInfo game(Staged(QStringLiteral("bin/gravlet")));
  EXPECT_TRUE(game.isFile() && game.isExecutable()) << game.filePath().toStdString();
}

// Nearest neighbour: every icon pixel is, unblended, one of the art pixels
// its own square overlaps. At 64 and up that is exactly one (whole blocks); at
// 16 and 24 it is the choice among two or four.
class IconTest : public ::testing::TestWithParam<int> {};

TEST_P(IconTest, IsTheArtScaledPixelByPixel) {
  const int size = GetParam();
  const QImage art = QImage(QStringLiteral(GRAVLET_ART)).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(art.size(), QSize(32, 32));
  const QString path =
      Staged(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(AppId));
  const QImage icon = QImage(path).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(icon.isNull()) << path.toStdString();
  ASSERT_EQ(icon.size(), QSize(size, size));

  const auto same = [](QRgb a, QRgb b) { return a == b || (qAlpha(a) == 0 && qAlpha(b) == 0); };
  int wrong = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The art pixels under [x, x + 1) scaled to the art: from x * 32 / size
      // up to but not including (x + 1) * 32 / size.
      const int x0 = x * 32 / size, x1 = ((x + 1) * 32 + size - 1) / size;
      const int y0 = y * 32 / size, y1 = ((y + 1) * 32 + size - 1) / size;
      bool found = false;
      for (int ay = y0; ay < y1 && !found; ++ay) {
        for (int ax = x0; ax < x1 && !found; ++ax)
          found = same(icon.pixel(x, y), art.pixel(ax, ay));
      }
      if (!found && ++wrong <= 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(HicolorSizes, IconTest, ::testing::Values(16, 24, 32, 48, 64, 128, 256),
                         [](const auto& info) { return std::to_string(info.param); });

// The menus find the game through the entry: Exec must start the installed
// binary and Icon must name the installed icon.
TEST(InstalledFilesTest, DesktopEntryStartsTheGameWithItsIcon) {
  const QString text = ReadText(Staged(QStringLiteral("share/applications/%1.desktop").arg(AppId)));
  ASSERT_FALSE(text.isEmpty());
  std::map<QString, QString> entry;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals > 0) entry[line.left(equals)] = line.mid(equals + 1);
  }
  EXPECT_EQ(entry["Type"].toStdString(), "Application");
  EXPECT_EQ(entry["Name"].toStdString(), "Gravlet");
  EXPECT_EQ(entry["Categories"].toStdString(), "Game;LogicGame;");
  EXPECT_TRUE(QFileInfo(Staged(QStringLiteral("bin/") + entry["Exec"])).isExecutable())
      << entry["Exec"].toStdString();
  EXPECT_EQ(entry["Icon"], AppId) << entry["Icon"].toStdString();
}

TEST(InstalledFilesTest, MetainfoNamesTheEntryAndKeepsOneWebAddress) {
  QFile file(Staged(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId)));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  std::map<std::string, std::string> text;  // element or element/type -> its text
  const std::set<QString> wanted = {QStringLiteral("id"), QStringLiteral("launchable"),
                                    QStringLiteral("url"), QStringLiteral("image")};
  std::string contentRating;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QString name = xml.name().toString();
    const QString type = xml.attributes().value(QStringLiteral("type")).toString();
    if (name == QLatin1String("content_rating")) contentRating = type.toStdString();
    if (!wanted.count(name)) continue;
    const QString key = type.isEmpty() ? name : name + QLatin1Char('/') + type;
    text[key.toStdString()] = xml.readElementText().toStdString();
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  const std::string id = AppId.toStdString();
  EXPECT_EQ(text["id"], id);
  EXPECT_EQ(text["launchable/desktop-id"], id + ".desktop");
  EXPECT_EQ(contentRating, "oars-1.1");
  const std::string home = text["url/homepage"];
  const std::string image = text["image/source"];
  EXPECT_EQ(home.rfind("https://", 0), 0u) << home;
  EXPECT_EQ(image.rfind(home, 0), 0u) << image;
  EXPECT_TRUE(image.size() > 4 && image.substr(image.size() - 4) == ".png") << image;
}

}  // namespace
