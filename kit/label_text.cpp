#include "kit/label_text.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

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

// A label of either program: it is named for what it shows (or by its caption, if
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
  // A message box's labels read as in any other program.
  if (key == QLatin1String("QLabel")) {
    auto* label = static_cast<QLabel*>(object);
    if (qobject_cast<QDialog*>(label->window()) == nullptr) return new LabelAccessible(label);
  }
  return nullptr;
}

}  // namespace

void InstallLabelAccessibility() { QAccessible::installFactory(Factory); }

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

}  // namespace gravlet
