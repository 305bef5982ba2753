// Screen readers see every launch button, sector and DONE, with the
// keyboard cursor as the focused one, and can press them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QListWidget>
#include <QTest>

#include "coach/board_accessible.h"
#include "support/place_words.h"
#include "window_support.h"

namespace gravlet::coach {
namespace {

using testing::Recorded;
using testing::RecordingFeedback;

TEST(BoardAccessibility, CursorIsFocusAndEverySpotActs) {
  Recorded record;
  CoachWindow window(std::make_unique<RecordingFeedback>(record), 321, 1);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  BoardView* view = window.boardView();
  view->setFocus();
  QAccessibleInterface* board = QAccessible::queryAccessibleInterface(view);
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->childCount(), 97);
  // A role whose interfaces the board has: a table would need the table's.
  EXPECT_EQ(board->role(), QAccessible::Grouping);

  struct Expected {
    Place spot;
    QString name;
    QAccessible::Role role;
  };
  for (const Expected& e : {Expected{Place::ButtonAt(0), "Top A", QAccessible::Button},
                            Expected{Place::ButtonAt(31), "Left 1", QAccessible::Button},
                            Expected{Place::SectorAt(10), "C2", QAccessible::CheckBox},
                            Expected{Place::DoneButton(), "Done", QAccessible::Button}}) {
    QAccessibleInterface* child = board->child(AccessibleChildIndex(e.spot));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->text(QAccessible::Name), e.name);
    EXPECT_EQ(child->role(), e.role) << e.name.toStdString();
    EXPECT_EQ(board->indexOfChild(child), AccessibleChildIndex(e.spot));
    EXPECT_TRUE(child->rect().intersects(QRect(view->mapToGlobal(QPoint(0, 0)), view->size())));
  }

  // The cursor and the focused child move together.
  EXPECT_EQ(board->focusChild(), board->child(0));
  EXPECT_TRUE(board->child(0)->state().focused);
  QTest::keyClick(view, Qt::Key_Right);
  QTest::keyClick(view, Qt::Key_Down);
  const int sector = AccessibleChildIndex(Place::SectorAt(1));
  EXPECT_EQ(board->focusChild(), board->child(sector));
  EXPECT_FALSE(board->child(0)->state().focused);

  // Pressing through the action: a launch, a marker.
  QAccessibleInterface* button = board->child(5);
  ASSERT_NE(button->actionInterface(), nullptr);
  EXPECT_EQ(button->text(QAccessible::Description), "unused");
  // The action returns at once; the press follows from the event loop.
  button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(window.session().game().probes().empty());
  QCoreApplication::processEvents();
  ASSERT_EQ(window.session().game().probes().size(), 1u);
  EXPECT_TRUE(button->state().disabled);
  EXPECT_NE(button->text(QAccessible::Description), "unused");
  QAccessibleInterface* cell = board->child(sector);
  EXPECT_FALSE(cell->state().checked);
  cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  QCoreApplication::processEvents();
  EXPECT_TRUE(cell->state().checked);
  EXPECT_EQ(cell->text(QAccessible::Description), "marked");
  EXPECT_EQ(window.session().game().markers(), 1);
}

// Every place is named by the letters and numbers drawn round the board, a
// blue pair names its partner the same way, and the panel's tables read as
// words, not markup.
TEST(BoardAccessibility, NamedAsTheBoardIsLabelled) {
  Recorded record;
  CoachWindow window(std::make_unique<RecordingFeedback>(record), 7, 1);
  window.session().StartGame(7, 3);  // Gravlets at B2, C5 and H8: Top A leaves by Left 1
  window.show();
  QAccessibleInterface* board = QAccessible::queryAccessibleInterface(window.boardView());
  ASSERT_NE(board, nullptr);
  for (int p = 0; p < PositionCount; ++p) {
    EXPECT_EQ(board->child(AccessibleChildIndex(Place::ButtonAt(p)))->text(QAccessible::Name),
              gravlet::testing::LaunchButtonWords(p));
  }
  for (int k = 0; k < SectorCount; ++k) {
    EXPECT_EQ(board->child(AccessibleChildIndex(Place::SectorAt(k)))->text(QAccessible::Name),
              gravlet::testing::SectorWords(k));
  }

  window.session().Press(Place::ButtonAt(0));
  EXPECT_EQ(board->child(AccessibleChildIndex(Place::ButtonAt(0)))->text(QAccessible::Description),
            "exit pair with Left 1");
  EXPECT_EQ(board->child(AccessibleChildIndex(Place::ButtonAt(31)))->text(QAccessible::Description),
            "exit pair with Top A");
  EXPECT_EQ(window.probeList()->item(0)->text(), "Top A: exit Left 1");

  window.session().SetOddsShown(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.session().analysisPending(); }, 30000));
  window.session().Point(Place::ButtonAt(1));
  const QString pointed = testing::ReadAloud(window.pointLabel());
  EXPECT_TRUE(pointed.startsWith("Top B (")) << pointed.toStdString();
  EXPECT_TRUE(pointed.contains("\ncaptured, ")) << pointed.toStdString();
  const QString odds = testing::ReadAloud(window.oddsLabel());
  EXPECT_TRUE(odds.contains("Best positions:\n")) << odds.toStdString();
  EXPECT_FALSE(odds.contains('<') || pointed.contains('<')) << "markup read aloud";
}

}  // namespace
}  // namespace gravlet::coach
