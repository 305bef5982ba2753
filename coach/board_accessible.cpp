#include "coach/board_accessible.h"

#include <array>
#include <memory>
#include <optional>

#include <QApplication>
#include <QMetaObject>
#include <QPointer>

#include "coach/coach_window.h"

namespace gravlet::coach {
namespace {

constexpr int ChildCount = PositionCount + SectorCount + 1;

Spot SpotOfChild(int index) {
  if (index < PositionCount) return Spot::ButtonAt(index);
  if (index < PositionCount + SectorCount) return Spot::SectorAt(index - PositionCount);
  return Spot::DoneButton();
}

QString Shows(Image image) {
  switch (image) {
    case ImageButton: return QStringLiteral("unused");
    case ImageHit: return QStringLiteral("captured");
    case ImageReflection: return QStringLiteral("sent back");
    case ImageMark: return QStringLiteral("marked");
    case ImageCorrect: return QStringLiteral("marked, a Gravlet");
    case ImageMiss: return QStringLiteral("marked, empty");
    case ImageGravlet: return QStringLiteral("a Gravlet, not marked");
    case ImageSpace: return QStringLiteral("empty");
    default:
      if (IsProbeTile(image))
        return QStringLiteral("exit pair %1").arg(image - ImageProbeFirst + 1);
      return {};
  }
}

class SpotAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  SpotAccessible(BoardView& view, CoachWindow& window, QAccessibleInterface* board, int index)
      : view_(view), window_(window), board_(board), index_(index), spot_(SpotOfChild(index)) {}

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
      case QAccessible::Name:
        switch (spot_.kind) {
          case Spot::Button: return QStringLiteral("Launch position %1").arg(spot_.index);
          case Spot::Sector: {
            const ColRow c = SectorToColRow(spot_.index);
            return QStringLiteral("Sector column %1 row %2").arg(c.col + 1).arg(c.row + 1);
          }
          case Spot::Done: return QStringLiteral("DONE");
        }
        return {};
      // AT-SPI passes on the description, not the value: what the picture
      // shows must be in both.
      case QAccessible::Value:
      case QAccessible::Description: return Shown();
      default: return {};
    }
  }

  QRect rect() const override {
    const QRect scene = view_.sceneRect();
    const int zoom = view_.zoom();
    const QRect r = SpotRect(spot_);
    const QRect local(scene.topLeft() + r.topLeft() * zoom, r.size() * zoom);
    return QRect(view_.mapToGlobal(local.topLeft()), local.size());
  }

  QAccessible::Role role() const override {
    return spot_.kind == Spot::Sector ? QAccessible::CheckBox : QAccessible::Button;
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    s.focusable = true;
    s.focused = view_.hasFocus() && window_.game().cursor() == spot_;
    const Board& board = window_.game().board();
    if (spot_.kind == Spot::Sector) {
      s.checkable = true;
      s.checked = board.SectorShows[spot_.index] == ImageMark;
      s.disabled = board.BoardLocked;
    } else if (spot_.kind == Spot::Button) {
      s.disabled = board.BorderUsed[spot_.index] != 0;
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
    return {spot_.kind == Spot::Sector ? toggleAction() : pressAction()};
  }
  void doAction(const QString& name) override {
    if (name != pressAction() && name != toggleAction()) return;
    // Later, from the event loop, as a click comes: the caller returns at
    // once even when the press opens the wrong-count box, and a press
    // under that box is lost as a click would be.
    QPointer<BoardView> view(&view_);
    const Spot spot = spot_;
    QMetaObject::invokeMethod(
        view,
        [view, spot] {
          QWidget* modal = QApplication::activeModalWidget();
          if (modal != nullptr && modal != view->window()) return;
          if (auto* window = qobject_cast<CoachWindow*>(view->window())) window->Press(spot);
        },
        Qt::QueuedConnection);
  }
  QStringList keyBindingsForAction(const QString&) const override {
    return {QStringLiteral("Space")};
  }

 private:
  QString Shown() const {
    const CoachGame& game = window_.game();
    const Board& board = game.board();
    switch (spot_.kind) {
      case Spot::Button: {
        const Image image = board.ButtonShows[spot_.index];
        const std::optional<int> partner =
            IsProbeTile(image) ? game.Partner(spot_.index) : std::nullopt;
        if (partner) return QStringLiteral("exit pair with position %1").arg(*partner);
        return Shows(image);
      }
      case Spot::Sector: return Shows(board.SectorShows[spot_.index]);
      case Spot::Done: return {};
    }
    return {};
  }

  BoardView& view_;
  CoachWindow& window_;
  QAccessibleInterface* board_;
  int index_;
  Spot spot_;
};

class BoardAccessible final : public QAccessibleWidget {
 public:
  explicit BoardAccessible(BoardView* view)
      : QAccessibleWidget(view, QAccessible::Table, QStringLiteral("Board")), view_(*view) {}
  ~BoardAccessible() override {
    for (QAccessible::Id id : ids_) {
      if (id != 0) QAccessible::deleteAccessibleInterface(id);
    }
  }

  int childCount() const override { return ChildCount; }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= ChildCount) return nullptr;
    if (ids_[index] == 0) {
      auto* window = qobject_cast<CoachWindow*>(view_.window());
      if (!window) return nullptr;
      ids_[index] = QAccessible::registerAccessibleInterface(
          new SpotAccessible(view_, *window, const_cast<BoardAccessible*>(this), index));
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
      QAccessibleInterface* spot = child(i);
      if (!spot) return;
      const Said now{spot->text(QAccessible::Description), spot->state()};
      Said& before = said_[i];
      if (known_) {
        if (now.description != before.description) {
          QAccessibleEvent event(spot, QAccessible::DescriptionChanged);
          QAccessible::updateAccessibility(&event);
        }
        // One state to an event: AT-SPI passes on only the first it finds.
        if (now.state.checked != before.state.checked) {
          QAccessible::State changes;
          changes.checked = true;
          QAccessibleStateChangeEvent event(spot, changes);
          QAccessible::updateAccessibility(&event);
        }
        if (now.state.disabled != before.state.disabled) {
          QAccessible::State changes;
          changes.disabled = true;
          QAccessibleStateChangeEvent event(spot, changes);
          QAccessible::updateAccessibility(&event);
        }
        if (now.state.invisible != before.state.invisible) {
          QAccessibleEvent event(
              spot, now.state.invisible ? QAccessible::ObjectHide : QAccessible::ObjectShow);
          QAccessible::updateAccessibility(&event);
        }
      }
      before = now;
    }
    known_ = true;
  }

  QAccessibleInterface* focusChild() const override {
    auto* window = qobject_cast<CoachWindow*>(view_.window());
    if (!window || !view_.hasFocus()) return nullptr;
    return child(AccessibleChildIndex(window->game().cursor()));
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

int AccessibleChildIndex(const Spot& spot) {
  switch (spot.kind) {
    case Spot::Button: return spot.index;
    case Spot::Sector: return PositionCount + spot.index;
    case Spot::Done: return PositionCount + SectorCount;
  }
  return 0;
}

void AnnounceBoardChanges(BoardView* view) {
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
