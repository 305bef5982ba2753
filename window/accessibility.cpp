#include "window/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMetaObject>
#include <QPointer>

#include "kit/label_text.h"
#include "window/picture.h"

namespace gravlet {
namespace {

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

QAccessibleInterface* Factory(const QString& key, QObject* object) {
  if (key == QLatin1String("gravlet::Picture")) {
    return new PictureAccessible(static_cast<Picture*>(object));
  }
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  InstallLabelAccessibility();
  QAccessible::installFactory(Factory);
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
