#include "side/about_window.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>

#include "core/texts.h"
#include "core/version.h"
#include "side/side_text.h"

namespace gravlet {
namespace {

// A picture stretched to its box pixel by pixel, so the 32 x 32 icon stays
// crisp at 64 x 64 instead of blurring.
class StretchedPicture final : public QWidget {
 public:
  StretchedPicture(const QPixmap& picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(rect(), picture_);
  }

 private:
  QPixmap picture_;
};

// The icon at its own size: asking for 64 x 64 would let QIcon smooth it.
QPixmap NativePixmap(const QIcon& icon) {
  const QList<QSize> sizes = icon.availableSizes();
  const QSize size = sizes.isEmpty() ? QSize(32, 32) : sizes.constFirst();
  return icon.pixmap(size, 1.0);
}

QLabel* AddLabel(QWidget* window, const QString& name, QPoint position, int pixelSize) {
  auto* label = new QLabel(window);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setFont(BoldArial(pixelSize));
  label->move(position);
  return label;
}

// Black text straight on the window, the label as large as its caption.
void ShowCaption(QLabel* label, const QString& caption) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  label->setText(caption);
  label->adjustSize();
}

}  // namespace

About::About(QWidget* mainWindow, const QIcon& icon)
    : SideWindow(mainWindow, icon, Kind::Tool), text1_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("About"));
  // The title bar shows no text. An empty title would not do: Qt puts the
  // application's name in its place.
  setWindowTitle(QStringLiteral(" "));

  auto* image1 = new StretchedPicture(NativePixmap(icon), this);
  image1->setObjectName(QStringLiteral("Image1"));
  image1->setAccessibleName(ToQString(text::ProgramTitle));
  image1->setGeometry(7, 0, 64, 64);

  QLabel* lblTitle = AddLabel(this, QStringLiteral("lblTitle"), {112, 7}, 21);
  QLabel* lblVer = AddLabel(this, QStringLiteral("lblVer"), {112, 35}, 13);
  QLabel* lblDate = AddLabel(this, QStringLiteral("lblDate"), {112, 56}, 13);
  QLabel* lblAuthor = AddLabel(this, QStringLiteral("lblAuthor"), {14, 84}, 13);

  QLabel* label2 = AddLabel(this, QStringLiteral("Label2"), {14, 112}, 13);
  label2->resize(260, 22);
  label2->setText(ToQString(text::ToolsCaption));
  QLabel* label1 = AddLabel(this, QStringLiteral("Label1"), {21, 154}, 11);
  label1->resize(162, 15);
  label1->setText(ToQString(text::CommentsCaption));

  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setAccessibleName(ToQString(text::CommentsCaption));
  text1_->setGeometry(21, 168, 281, 92);
  MakeReadingBox(*text1_, 11);

  // Filled in at every load, in this order.
  ShowCaption(lblTitle, ToQString(text::ProgramTitle));
  ShowCaption(lblVer, QString::fromStdString(
                          text::VersionCaption(VersionMajor, VersionMinor, VersionRevision)));
  ShowCaption(lblDate, ToQString(text::ReleaseDate));
  ShowCaption(lblAuthor, ToQString(text::AuthorPrefix) + ToQString(text::AuthorName));
  text1_->clear();
  for (std::string_view line : text::AboutComments) {
    text1_->moveCursor(QTextCursor::End);
    text1_->insertPlainText(ForTextBox(std::string(line) + "\r\n"));
  }
  text1_->moveCursor(QTextCursor::Start);
  Place();
}

WindowPlacement About::PlacementOn(QSize screen, QMargins frame) const {
  return AboutPlacement(screen, frame);
}

}  // namespace gravlet
