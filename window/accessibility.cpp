#include "window/accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "window/picture.h"

namespace gravlet {
namespace {

// The words of a table cell.
QString CellText(const QTextTableCell& cell) {
  QTextCursor cursor = cell.firstCursorPosition();
  cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
  return cursor.selectedText().trimmed();
}

// What a label shows of `text`: rich text is read as the words it draws, not
// its markup, a table one row to a line with its cells apart by commas.
QString ShownText(const QLabel* label, const QString& text) {
  const bool rich = label->textFormat() == Qt::RichText ||
                    (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
  if (!rich) return text;
  QTextDocument document;
  document.setHtml(text);
  QStringList lines;
  for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
    if (const auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
      for (int row = 0; row < table->rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columns(); ++column) {
          const QString cell = CellText(table->cellAt(row, column));
          if (!cell.isEmpty()) cells << cell;
        }
        if (!cells.isEmpty()) lines << cells.join(QStringLiteral(", "));
      }
    } else if (it.currentBlock().isValid() && !it.currentBlock().text().isEmpty()) {
      lines << it.currentBlock().text();
    }
  }
  return lines.join(u'\n');
}

// A sector, a launch button or DONE: a button that says what it shows and
// whose press is the left click.
class PictureAccessible final : public QAccessibleWidget {
 public:
  explicit PictureAccessible(Picture* picture) : QAccessibleWidget(picture, QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Description) return QAccessibleWidget::text(t);
    const std::optional<Place> place = picture()->place();
    const Board* board = picture()->board();
    if (!place || board == nullptr || place->kind == Place::Done) {
      return QAccessibleWidget::text(t);
    }
    // The board already holds what the next ShowBoard() shows, so the other
    // end of a pair is known even before its picture changes.
    return PlaceDescription(*place, picture()->shows(), *board);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    const Image shows = picture()->shows();
    state.pressed = ShowsPressed(shows);
    if (picture()->place() && picture()->place()->kind == Place::Sector) {
      state.checkable = true;
      state.checked = shows == ImageMark;
    }
    return state;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  void doAction(const QString& action) override {
    if (action != pressAction()) return;
    // Later, from the event loop, as a click comes: the assistive
    // technology's call returns at once, and a message box that the click
    // opens does not run inside that call.
    QPointer<Picture> target = picture();
    QMetaObject::invokeMethod(
        target,
        [target] {
          if (!target || !target->isVisible() || !target->isEnabled()) return;
          // A modal box takes every click meant for the window beneath it.
          QWidget* modal = QApplication::activeModalWidget();
          if (modal != nullptr && modal != target->window() && !modal->isAncestorOf(target)) return;
          target->Click();
        },
        Qt::QueuedConnection);
  }

 private:
  Picture* picture() const { return static_cast<Picture*>(widget()); }
};

// A label of the game: it is named for what it shows (or by its caption, if
// it has no name of its own) and gives its text through the text interface,
// line breaks and empty lines between paragraphs included.
class LabelAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit LabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    const QString name = widget()->accessibleName();
    switch (t) {
      case QAccessible::Name: return name.isEmpty() ? Shown() : name;
      case QAccessible::Value: return Shown();
      case QAccessible::Description: return name.isEmpty() ? QString() : Shown();
      default: return QAccessibleWidget::text(t);
    }
  }

  // Read-only text: no caret and no selection to offer.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override {
    const QString shown = Shown();
    if (end < 0 || end > shown.size()) end = static_cast<int>(shown.size());
    start = qBound(0, start, end);
    return shown.mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(Shown().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  QString Shown() const {
    const auto* label = static_cast<const QLabel*>(widget());
    if (label->buddy() == nullptr) return ShownText(label, label->text());
    // A caption's mnemonic shows as an underline: "&&" is the one '&' shown.
    QString shown;
    const QString text = label->text();
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (text[i] == u'&' && i + 1 < text.size()) ++i;
      shown += text[i];
    }
    return shown;
  }
};

// The program reads on the accessibility bus by its main window's title
// ("Gravlet"), not by the application name, which is the desktop entry's id
// that the X11 class and the Wayland app_id carry.
class ApplicationAccessible final : public QAccessibleApplication {
 public:
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(window) != nullptr) return window->windowTitle();
      }
    }
    return QAccessibleApplication::text(t);
  }
};

QAccessibleInterface* Factory(const QString& key, QObject* object) {
  if (key == QLatin1String("QApplication")) return new ApplicationAccessible;
  if (key == QLatin1String("gravlet::Picture")) {
    return new PictureAccessible(static_cast<Picture*>(object));
  }
  // A message box's labels read as in any other program.
  if (key == QLatin1String("QLabel")) {
    auto* label = static_cast<QLabel*>(object);
    if (qobject_cast<QDialog*>(label->window()) == nullptr) return new LabelAccessible(label);
  }
  return nullptr;
}

}  // namespace

void InstallAccessibility() { QAccessible::installFactory(Factory); }

void SetLabelText(QLabel* label, const QString& text) {
  const QString before = label->text();
  if (before == text) return;
  label->setText(text);
  if (!QAccessible::isActive()) return;  // nobody listening: build nothing
  QAccessibleTextUpdateEvent update(label, 0, ShownText(label, before), ShownText(label, text));
  QAccessible::updateAccessibility(&update);
  QAccessibleEvent changed(label, label->accessibleName().isEmpty()
                                      ? QAccessible::NameChanged
                                      : QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&changed);
}

void AnnouncePictureChange(QWidget* picture, Image before, Image now) {
  if (!QAccessible::isActive() || before == now) return;
  QAccessibleEvent description(picture, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&description);
  QAccessible::State changes;
  changes.pressed = ShowsPressed(before) != ShowsPressed(now);
  changes.checked = (before == ImageMark) != (now == ImageMark);
  if (changes.pressed || changes.checked) {
    QAccessibleStateChangeEvent state(picture, changes);
    QAccessible::updateAccessibility(&state);
  }
}

}  // namespace gravlet
