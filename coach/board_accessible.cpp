#include "coach/board_accessible.h"

#include <array>
#include <memory>
#include <optional>

#include <QApplication>
#include <QMetaObject>
#include <QPointer>

#include "coach/coordinates.h"
#include "board/names.h"
#include "coach/board_view.h"

namespace gravlet::coach {
namespace {

constexpr int ChildCount = PositionCount + SectorCount + 1;

Place PlaceOfChild(int index) {
  if (index < PositionCount) return Place::ButtonAt(index);
  if (index < PositionCount + SectorCount) return Place::SectorAt(index - PositionCount);
  return Place::DoneButton();
}

class PlaceAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  PlaceAccessible(BoardView& view, QAccessibleInterface* board, int index)
      : view_(view), board_(board), index_(index), place_(PlaceOfChild(index)) {}

  bool isValid() const override { return true; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return board_->window(); }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return board_; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name: return PlaceCoordinate(place_);
      // AT-SPI passes on the description, not the value: what the picture
      // shows must be in both.
      case QAccessible::Value:
      case QAccessible::Description: return Shown();
      default: return {};
    }
  }

  QRect rect() const override {
    const QRect local = view_.PlaceRect(place_);
    return QRect(view_.mapToGlobal(local.topLeft()), local.size());
  }

  QAccessible::Role role() const override {
    return place_.kind == Place::Sector ? QAccessible::CheckBox : QAccessible::Button;
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    s.focusable = true;
    const CoachSession* session = view_.session();
    if (!session) return s;
    s.focused = view_.hasFocus() && session->ui().cursor == place_;
    const Board& board = session->game().board();
    if (place_.kind == Place::Sector) {
      s.checkable = true;
      s.checked = board.SectorShows[place_.index] == ImageMark;
      s.disabled = board.BoardLocked;
    } else if (place_.kind == Place::LaunchButton) {
      s.disabled = board.BorderUsed[place_.index] != 0;
    } else {
      s.invisible = !board.DoneVisible;
      s.disabled = board.BoardLocked;
    }
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }
  QStringList actionNames() const override {
    return {place_.kind == Place::Sector ? toggleAction() : pressAction()};
  }
  void doAction(const QString& name) override {
    if (name != pressAction() && name != toggleAction()) return;
    // Later, from the event loop, as a click comes: the caller returns at
    // once even when the press opens the wrong-count box, and a press
    // under that box is lost as a click would be.
    QPointer<BoardView> view(&view_);
    const Place place = place_;
    QMetaObject::invokeMethod(
        view,
        [view, place] {
          QWidget* modal = QApplication::activeModalWidget();
          if (modal != nullptr && modal != view->window()) return;
          view->PressPlace(place);
        },
        Qt::QueuedConnection);
  }
  QStringList keyBindingsForAction(const QString&) const override {
    return {QStringLiteral("Space")};
  }

 private:
  QString Shown() const {
    const CoachSession* session = view_.session();
    if (!session) return {};
    const Board& board = session->game().board();
    switch (place_.kind) {
      case Place::LaunchButton:
        return PlaceDescription(place_, board.ButtonShows[place_.index], board,
                                LaunchButtonCoordinate);
      case Place::Sector: return PlaceDescription(place_, board.SectorShows[place_.index], board);
      case Place::Done: return {};
    }
    return {};
  }

  BoardView& view_;
  QAccessibleInterface* board_;
  int index_;
  Place place_;
};

class BoardAccessible final : public QAccessibleWidget {
 public:
  explicit BoardAccessible(BoardView* view)
      : QAccessibleWidget(view, QAccessible::Grouping, QStringLiteral("Board")), view_(*view) {}
  ~BoardAccessible() override {
    for (QAccessible::Id id : ids_) {
      if (id != 0) QAccessible::deleteAccessibleInterface(id);
    }
  }

  int childCount() const override { return ChildCount; }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= ChildCount) return nullptr;
    if (ids_[index] == 0) {
      ids_[index] = QAccessible::registerAccessibleInterface(
          new PlaceAccessible(view_, const_cast<BoardAccessible*>(this), index));
    }
    return QAccessible::accessibleInterface(ids_[index]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < ChildCount; ++i) {
      if (ids_[i] != 0 && QAccessible::accessibleInterface(ids_[i]) == child) return i;
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < ChildCount; ++i) {
      QAccessibleInterface* c = child(i);
      if (c && c->rect().contains(x, y)) return c;
    }
    return nullptr;
  }
  // Tells screen readers about every child whose description or state
  // changed since the last call.
  void AnnounceChanges() {
    for (int i = 0; i < ChildCount; ++i) {
      QAccessibleInterface* place = child(i);
      if (!place) return;
      const Said now{place->text(QAccessible::Description), place->state()};
      Said& before = said_[i];
      if (known_) {
        if (now.description != before.description) {
          QAccessibleEvent event(place, QAccessible::DescriptionChanged);
          QAccessible::updateAccessibility(&event);
        }
        // One state to an event: AT-SPI passes on only the first it finds.
        if (now.state.checked != before.state.checked) {
          QAccessible::State changes;
          changes.checked = true;
          QAccessibleStateChangeEvent event(place, changes);
          QAccessible::updateAccessibility(&event);
        }
        if (now.state.disabled != before.state.disabled) {
          QAccessible::State changes;
          changes.disabled = true;
          QAccessibleStateChangeEvent event(place, changes);
          QAccessible::updateAccessibility(&event);
        }
        if (now.state.invisible != before.state.invisible) {
          QAccessibleEvent event(
              place, now.state.invisible ? QAccessible::ObjectHide : QAccessible::ObjectShow);
          QAccessible::updateAccessibility(&event);
        }
      }
      before = now;
    }
    known_ = true;
  }

  QAccessibleInterface* focusChild() const override {
    const CoachSession* session = view_.session();
    if (!session || !view_.hasFocus()) return nullptr;
    return child(AccessibleChildIndex(session->ui().cursor));
  }

 private:
  struct Said {
    QString description;
    QAccessible::State state;
  };

  BoardView& view_;
  mutable std::array<QAccessible::Id, ChildCount> ids_{};
  std::array<Said, ChildCount> said_;
  bool known_ = false;
};

}  // namespace

int AccessibleChildIndex(const Place& place) {
  switch (place.kind) {
    case Place::LaunchButton: return place.index;
    case Place::Sector: return PositionCount + place.index;
    case Place::Done: return PositionCount + SectorCount;
  }
  return 0;
}

namespace {

// When a screen reader starts listening, what every board shows is taken
// down at once, so that the very next change is told.
class BaselineObserver final : public QAccessible::ActivationObserver {
 public:
  void accessibilityActiveChanged(bool active) override {
    if (!active) return;
    for (QWidget* widget : QApplication::allWidgets()) {
      if (auto* view = qobject_cast<BoardView*>(widget)) AnnounceBoardChanges(view);
    }
  }
};

}  // namespace

void AnnounceBoardChanges(BoardView* view) {
  // One observer for the program's life, installed on first use; a static
  // object, so that nothing is left on the heap at exit.
  static BaselineObserver observer;
  static const bool watching = [] {
    QAccessible::installActivationObserver(&observer);
    return true;
  }();
  Q_UNUSED(watching);
  if (!QAccessible::isActive()) return;  // nobody listening: build nothing
  if (auto* board = dynamic_cast<BoardAccessible*>(QAccessible::queryAccessibleInterface(view))) {
    board->AnnounceChanges();
  }
}

QAccessibleInterface* BoardAccessibleFactory(const QString&, QObject* object) {
  if (auto* view = qobject_cast<BoardView*>(object)) return new BoardAccessible(view);
  return nullptr;
}

}  // namespace gravlet::coach
