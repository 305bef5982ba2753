// A whole game played with the keyboard alone, as the keys reach the board.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QDeadlineTimer>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include "coach/history_view.h"
#include "core/texts.h"
#include "window_support.h"
#include "kit/display_text.h"

namespace gravlet::coach {
namespace {

using testing::LayoutOf;
using testing::Questions;
using testing::Recorded;
using testing::RecordingFeedback;

class KeyboardGame : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<CoachWindow>(std::make_unique<RecordingFeedback>(record_), 4711, 1);
    window_->session().SetAsk(questions_.Ask());
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    view_ = window_->boardView();
    view_->setFocus();
  }
  void Key(Qt::Key key, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(view_, key);
  }
  // Walks the cursor inside the field to sector k, row first then column.
  void GoToSector(int k) {
    const Place at = window_->session().ui().cursor;
    ASSERT_EQ(at.kind, Place::Sector);
    const ColRow from = SectorToColRow(at.index), to = SectorToColRow(k);
    Key(to.row > from.row ? Qt::Key_Down : Qt::Key_Up, std::abs(to.row - from.row));
    Key(to.col > from.col ? Qt::Key_Right : Qt::Key_Left, std::abs(to.col - from.col));
    ASSERT_EQ(window_->session().ui().cursor, Place::SectorAt(k));
  }

  Place cursor() const { return window_->session().ui().cursor; }

  Recorded record_;
  Questions questions_;
  std::unique_ptr<CoachWindow> window_;
  BoardView* view_ = nullptr;
};

TEST_F(KeyboardGame, PlayedToTheEndByKeys) {
  const CoachGame& game = window_->session().game();
  EXPECT_EQ(cursor(), Place::ButtonAt(0));
  // Up from the top row leads nowhere and costs nothing.
  Key(Qt::Key_Up);
  EXPECT_EQ(cursor(), Place::ButtonAt(0));
  EXPECT_EQ(record_.beeps, 0);

  // Launch from 0 and from 31 (round the corner), then try 0 again.
  Key(Qt::Key_Space);
  Key(Qt::Key_Left);
  EXPECT_EQ(cursor(), Place::ButtonAt(31));
  Key(game.board().BorderUsed[31] ? Qt::Key_Down : Qt::Key_Return);  // 31 may be 0's exit
  Key(Qt::Key_Up, 2);
  EXPECT_EQ(cursor(), Place::ButtonAt(0));
  const int score = game.board().Score;
  Key(Qt::Key_Enter);
  EXPECT_EQ(record_.beeps, 1) << "a used position is refused";
  EXPECT_EQ(game.board().Score, score);
  EXPECT_EQ(window_->probeList()->count(), static_cast<int>(game.probes().size()));
  EXPECT_EQ(window_->probeList()->item(0)->text(), DescribeProbe(game.probes()[0]));

  // One marker, then DONE: the core's wrong-count message, nothing changes.
  Key(Qt::Key_Down);
  EXPECT_EQ(cursor(), Place::SectorAt(0));
  Key(Qt::Key_Space);
  EXPECT_EQ(window_->markersLabel()->text(), "Markers 1 / 5");
  Key(Qt::Key_Down, 8);
  EXPECT_EQ(cursor(), Place::ButtonAt(23));
  Key(Qt::Key_Down);
  EXPECT_EQ(cursor(), Place::DoneButton());
  Key(Qt::Key_Space);
  EXPECT_EQ(record_.beeps, 2);
  ASSERT_EQ(record_.messages.size(), 1);
  EXPECT_EQ(record_.messages[0], MessageText(text::WrongCountMessage(1, 5)));
  EXPECT_FALSE(game.finished());

  // Back up into the field, take the marker off and mark the hidden layout.
  Key(Qt::Key_Up);
  EXPECT_EQ(cursor(), Place::ButtonAt(23));
  Key(Qt::Key_Up);
  EXPECT_EQ(cursor(), Place::SectorAt(56));
  GoToSector(0);
  Key(Qt::Key_Space);
  const lab::Layout truth = LayoutOf(game.board());
  for (int k = 0; k < 64; ++k) {
    if (truth >> k & 1) {
      GoToSector(k);
      Key(Qt::Key_Space);
    }
  }
  EXPECT_EQ(window_->markersLabel()->text(), "Markers 5 / 5");

  // Down to the bottom edge, onto the ring, DONE.
  const ColRow here = SectorToColRow(cursor().index);
  Key(Qt::Key_Down, FieldSize - here.row);
  Key(Qt::Key_Down);
  ASSERT_EQ(cursor(), Place::DoneButton());
  Key(Qt::Key_Return);
  ASSERT_TRUE(game.finished());
  EXPECT_EQ(record_.beeps, 2);
  EXPECT_EQ(game.board().ScoreTitle, text::FinalScore);
  const int probesUsed = game.board().ProbesUsed;
  EXPECT_EQ(game.board().Score, 1000 - 25 * probesUsed);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->session().analysisPending(); }, 30000));
  EXPECT_TRUE(window_->verdictLabel()->text().contains("The chance that your marking was right"))
      << window_->verdictLabel()->text().toStdString();

  // A key for a game of three: fresh board, a new number, the count shown.
  const GameNumber number = game.number();
  Key(Qt::Key_3);
  EXPECT_FALSE(game.finished());
  EXPECT_EQ(game.gravlets(), 3);
  EXPECT_NE(game.number(), number);
  EXPECT_EQ(window_->markersLabel()->text(), "Markers 0 / 3");
  EXPECT_EQ(window_->probeList()->count(), 0);
  EXPECT_EQ(window_->numberEdit()->text(), QStringLiteral("3-%1").arg(game.number()));
}

// Clicking the panel's controls leaves the keyboard with the board; after
// DONE the cursor stands on a place the board still shows.
TEST_F(KeyboardGame, BoardKeepsTheKeyboard) {
  auto* odds = window_->findChild<QCheckBox*>();
  ASSERT_NE(odds, nullptr);
  QTest::mouseClick(odds, Qt::LeftButton, {}, QPoint(6, odds->height() / 2));
  EXPECT_TRUE(window_->session().oddsShown());
  EXPECT_TRUE(view_->hasFocus());
  Key(Qt::Key_O);
  EXPECT_FALSE(window_->session().oddsShown()) << "O still reaches the board";

  window_->session().Press(Place::ButtonAt(2));
  QListWidget* list = window_->probeList();
  const QRect item = list->visualItemRect(list->item(0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
  EXPECT_TRUE(view_->hasFocus());

  const int gravlets = window_->session().game().gravlets();
  for (int k = 0; k < gravlets; ++k) window_->session().Press(Place::SectorAt(k));
  Key(Qt::Key_Down, 10);
  Key(Qt::Key_Right);
  EXPECT_EQ(window_->session().ui().cursor, Place::DoneButton());
  Key(Qt::Key_Space);
  ASSERT_TRUE(window_->session().game().finished());
  EXPECT_EQ(window_->session().ui().cursor.kind, Place::LaunchButton);
  Key(Qt::Key_Down, 3);
  EXPECT_NE(window_->session().ui().cursor, Place::DoneButton()) << "DONE is no longer shown";
}

// N, 3, 4 and 5 ask before they throw away a game with probes in it.
TEST_F(KeyboardGame, AsksBeforeThrowingAGameAway) {
  Key(Qt::Key_4);
  EXPECT_TRUE(questions_.asked.isEmpty()) << "nothing to lose yet";
  ASSERT_EQ(window_->session().game().gravlets(), 4);
  // A fixed game, where the probe from 5 leaves 9 free.
  window_->session().StartGame(4711, 4);
  window_->session().Press(Place::ButtonAt(5));
  window_->session().Press(Place::ButtonAt(9));
  ASSERT_EQ(window_->session().game().probes().size(), 2u);
  const GameNumber number = window_->session().game().number();
  questions_.answer = false;
  Key(Qt::Key_N);
  Key(Qt::Key_3);
  EXPECT_EQ(questions_.asked, QStringList({"Throw away this game and its 2 probes?",
                                           "Throw away this game and its 2 probes?"}));
  EXPECT_EQ(window_->session().game().number(), number);
  // A typed number and a replay from the history ask the same, and a game
  // kept stays in the field.
  QLineEdit* edit = window_->numberEdit();
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "3-77");
  QTest::keyClick(edit, Qt::Key_Return);
  const QTemporaryDir data;
  window_->session().KeepHistory(data.path());
  Key(Qt::Key_H);
  ASSERT_NE(window_->historyView(), nullptr);
  emit window_->historyView()->ReplayRequested(77, 3);
  EXPECT_EQ(questions_.asked.size(), 4);
  EXPECT_EQ(window_->session().game().number(), number);
  EXPECT_EQ(window_->session().game().probes().size(), 2u);
  EXPECT_EQ(edit->text(), QStringLiteral("4-%1").arg(number));
  EXPECT_EQ(window_->session().game().probes().size(), 2u);
  questions_.answer = true;
  Key(Qt::Key_5);
  EXPECT_EQ(questions_.asked.size(), 5);
  EXPECT_EQ(window_->session().game().gravlets(), 5);
  EXPECT_TRUE(window_->session().game().probes().empty());
}

// The number typed in replays the layout and the star field of that game.
TEST_F(KeyboardGame, TypedNumberReplaysTheGame) {
  QLineEdit* edit = window_->numberEdit();
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "12345");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(window_->session().game().number(), 12345u);
  EXPECT_EQ(LayoutOf(window_->session().game().board()), LayoutOf(CoachGame(12345, 5).board()));
  EXPECT_TRUE(view_->hasFocus());

  view_->clearFocus();  // the cursor is not part of the game
  Recorded other;
  CoachWindow second(std::make_unique<RecordingFeedback>(other), 12345, 1);
  EXPECT_EQ(second.scene(), window_->scene());
  CoachWindow third(std::make_unique<RecordingFeedback>(other), 12346, 1);
  EXPECT_NE(third.scene(), window_->scene());

  // Too large for a game number: refused, the shown number put back.
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "9999999999");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(record_.beeps, 1);
  EXPECT_EQ(window_->session().game().number(), 12345u);
  EXPECT_EQ(edit->text(), "5-12345");

  // The count travels with the number; the bounds of a number both play.
  struct Typed {
    const char* text;
    int gravlets;
    GameNumber number;
  };
  for (const Typed& typed : {Typed{"3-12345", 3, 12345u}, Typed{"4-4294967295", 4, 4294967295u},
                             Typed{"0", 5, 0u}, Typed{"5-77", 5, 77u}}) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed.text);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(window_->session().game().gravlets(), typed.gravlets) << typed.text;
    EXPECT_EQ(window_->session().game().number(), typed.number) << typed.text;
    EXPECT_EQ(edit->text(), QStringLiteral("%1-%2").arg(typed.gravlets).arg(typed.number));
  }
  EXPECT_EQ(LayoutOf(window_->session().game().board()), LayoutOf(CoachGame(77, 5).board()));
  EXPECT_EQ(record_.beeps, 1);

  // Typed but left without Enter: the field shows the game being played.
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "999");
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_FALSE(edit->hasFocus());
  EXPECT_EQ(window_->session().game().number(), 77u);
  EXPECT_EQ(edit->text(), "5-77");

  // A key the field cannot take is answered with a beep, not dropped.
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "42949672950");
  EXPECT_EQ(edit->text(), "4294967295");
  EXPECT_EQ(record_.beeps, 2);
}

// Presses `key` where the keyboard is in the first message box to open, from
// the event loop the box runs; a box the key leaves open fails the test.
void AnswerWhenAsked(Qt::Key key, QString& asked, QDeadlineTimer deadline) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr) {
    if (deadline.hasExpired()) return;
    QTimer::singleShot(1, [key, &asked, deadline] { AnswerWhenAsked(key, asked, deadline); });
    return;
  }
  asked = box->text();
  QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
  if (box->isVisible()) {
    ADD_FAILURE() << "the key left the question open";
    box->reject();
  }
}

// Enter or Space on the question keeps the game: a key meant for the board
// must not throw a game away.
TEST(ThrowAwayQuestion, EnterOrSpaceKeepsTheGame) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    SCOPED_TRACE(key);
    Recorded record;
    CoachWindow window(std::make_unique<RecordingFeedback>(record), 4711, 1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.session().Press(Place::ButtonAt(5));
    QString asked;
    QTimer::singleShot(0, [key, &asked] { AnswerWhenAsked(key, asked, QDeadlineTimer(30000)); });
    QTest::keyClick(window.boardView(), Qt::Key_N);
    EXPECT_EQ(asked, "Throw away this game and its probe?");
    EXPECT_EQ(window.session().game().number(), 4711u);
    EXPECT_EQ(window.session().game().probes().size(), 1u);
  }
}

}  // namespace
}  // namespace gravlet::coach
