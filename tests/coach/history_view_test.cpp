// The history as the player reads it, and asking for a game again.
#include "coach/history_view.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QPointer>

#include <QDateTime>
#include <QLabel>
#include <QTimeZone>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace gravlet::coach {
namespace {

GameRecord Game(GameNumber number, int gravlets, int score, std::string verdict, int probes) {
  GameRecord game;
  game.number = number;
  game.gravlets = gravlets;
  for (int p = 0; p < probes; ++p) game.probes.push_back({p, ProbeOutcome::Hit, -1, false});
  game.probes.push_back({31, ProbeOutcome::Reflection, -1, true});  // free, after DONE
  game.score = score;
  game.accomplished = verdict == "Mission Accomplished!";
  game.verdict = std::move(verdict);
  game.finished = "2026-12-14T19:04:22Z";
  return game;
}

QStringList Row(QTableWidget* table, int row) {
  QStringList cells;
  for (int column = 0; column < table->columnCount(); ++column) {
    cells << (table->item(row, column) ? table->item(row, column)->text() : QString("(none)"));
  }
  return cells;
}

QStringList Headers(QTableWidget* table) {
  QStringList headers;
  for (int column = 0; column < table->columnCount(); ++column) {
    headers << table->horizontalHeaderItem(column)->text();
  }
  return headers;
}

struct Shown {
  HistoryView view;
  QTableWidget* summaries = view.findChild<QTableWidget*>("Summaries");
  QTableWidget* games = view.findChild<QTableWidget*>("Games");
  QPushButton* replay = view.findChild<QPushButton*>("Replay");
  QLabel* message = view.findChild<QLabel*>("Message");
};

TEST(HistoryView, ShowsSummariesAndGamesNewestFirst) {
  Shown shown;
  ASSERT_TRUE(shown.summaries && shown.games && shown.replay && shown.message);
  shown.view.SetHistory({Game(12345, 5, 800, "Mission Accomplished!", 8),
                         Game(77, 3, 0, "Total Mission Failure!", 2),
                         Game(12345, 5, 475, "Mission Unsuccessful.", 13),
                         Game(9, 5, 900, "Mission Accomplished!", 4)});
  shown.view.show();
  EXPECT_EQ(Headers(shown.summaries), QStringList({"Gravlets", "Games", "Mean score",
                                                   "Mission Accomplished!", "Best score"}));
  ASSERT_EQ(shown.summaries->rowCount(), 2);
  // 3: one game of 0; 5: (800 + 475 + 900) / 3 = 725, two of three accomplished.
  EXPECT_EQ(Row(shown.summaries, 0), QStringList({"3", "1", "0.0", "0%", "0"}));
  EXPECT_EQ(Row(shown.summaries, 1), QStringList({"5", "3", "725.0", "67%", "900"}));

  // Finished at 19:04 UTC, shown on the player's clock.
  const QString when = QDateTime(QDate(2026, 12, 14), QTime(19, 4, 22), QTimeZone::utc())
                           .toLocalTime()
                           .toString("yyyy-MM-dd HH:mm");
  EXPECT_EQ(Headers(shown.games), QStringList({"Game", "Finished", "Probes", "Score", "Verdict"}));
  ASSERT_EQ(shown.games->rowCount(), 4);
  EXPECT_EQ(Row(shown.games, 0), QStringList({"5-9", when, "4", "900", "Mission Accomplished!"}));
  EXPECT_EQ(Row(shown.games, 1),
            QStringList({"5-12345", when, "13", "475", "Mission Unsuccessful."}));
  EXPECT_EQ(Row(shown.games, 3),
            QStringList({"5-12345", when, "8", "800", "Mission Accomplished!"}));
  EXPECT_TRUE(shown.message->isHidden());

  shown.view.SetHistory({}, "Could not read the game history.");
  EXPECT_EQ(shown.summaries->rowCount(), 0);
  EXPECT_EQ(shown.games->rowCount(), 0);
  EXPECT_TRUE(shown.message->isVisible());
  EXPECT_EQ(shown.message->text(), "Could not read the game history.");
}

TEST(HistoryView, AsksToReplayTheChosenGame) {
  Shown shown;
  shown.view.SetHistory({Game(12345, 5, 800, "Mission Accomplished!", 8),
                         Game(77, 3, 0, "Total Mission Failure!", 2)});
  shown.view.show();
  QSignalSpy replay(&shown.view, &HistoryView::ReplayRequested);
  ASSERT_TRUE(shown.replay->isEnabled());  // the newest game is chosen
  QTest::mouseClick(shown.replay, Qt::LeftButton);
  ASSERT_EQ(replay.count(), 1);
  EXPECT_EQ(replay[0], QVariantList({77u, 3}));

  // Enter on a chosen game does the same.
  shown.games->setFocus();
  shown.games->setCurrentCell(1, 0);
  shown.games->selectRow(1);
  QTest::keyClick(shown.games, Qt::Key_Return);
  ASSERT_EQ(replay.count(), 2);
  EXPECT_EQ(replay[1], QVariantList({12345u, 5}));
}

// The view opens over the middle of the coach as a window of its own, which
// the window manager does not hold above the coach; the newest game is
// chosen, so Enter plays it again at once; Escape closes it; it goes when
// the coach goes.
TEST(HistoryView, OpensOverTheCoachWithTheNewestGameChosen) {
  auto* owner = new QWidget;
  owner->setGeometry(200, 150, 900, 700);
  owner->show();
  QPointer<HistoryView> view = new HistoryView(owner);
  view->SetHistory({Game(12345, 5, 800, "Mission Accomplished!", 8),
                    Game(77, 3, 0, "Total Mission Failure!", 2)});
  view->ShowOver(owner);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  EXPECT_TRUE(view->isWindow());
  EXPECT_EQ(view->parentWidget(), nullptr);
  ASSERT_TRUE(view->windowHandle());
  EXPECT_EQ(view->windowHandle()->transientParent(), nullptr);
  EXPECT_FALSE(view->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(view->isModal());
  const QPoint off = view->frameGeometry().center() - owner->frameGeometry().center();
  // Within the rounding of the two centres and a frame the platform may add.
  EXPECT_LE(off.manhattanLength(), 8) << off.x() << ", " << off.y();

  QSignalSpy replay(view.data(), &HistoryView::ReplayRequested);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(replay.count(), 1);
  EXPECT_EQ(replay[0], QVariantList({77u, 3}));

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(view->isVisible());
  // Shown again where the player left it, not moved back.
  view->move(10, 20);
  view->ShowOver(owner);
  EXPECT_EQ(view->pos(), QPoint(10, 20));

  delete owner;
  EXPECT_TRUE(view.isNull());
}

// Closing with a game not saved asks; Enter or Escape on the question keeps
// the coach open, trying; discarding lets it close.
TEST(HistoryView, AsksBeforeClosingWithAGameNotSaved) {
  QTemporaryDir dir;
  History history(dir.path(), [](auto, auto) {});
  EXPECT_TRUE(AskBeforeClosing(nullptr, history, [](const CloseQuestion&) {
    ADD_FAILURE() << "asked with nothing to save";
    return std::pair{CloseChoice::Discard, QString()};
  }));
  const int held =
      ::open(QFile::encodeName(dir.path() + "/history.lock").constData(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  history.Add(Game(1, 5, 800, "Mission Accomplished!", 3));
  std::vector<CloseChoice> asked;
  auto answer = [&](CloseChoice choice, QString file = {}) {
    return [&asked, choice, file](const CloseQuestion& question) {
      asked.push_back(question.byDefault);
      return std::pair{choice, file};
    };
  };
  EXPECT_FALSE(AskBeforeClosing(nullptr, history, answer(CloseChoice::KeepTrying)));
  EXPECT_EQ(asked, std::vector<CloseChoice>{CloseChoice::KeepTrying});
  EXPECT_FALSE(AskBeforeClosing(nullptr, history, answer(CloseChoice::SaveElsewhere)));
  EXPECT_EQ(history.unsaved(), 1);
  EXPECT_TRUE(AskBeforeClosing(nullptr, history,
                               answer(CloseChoice::SaveElsewhere, dir.path() + "/kept.jsonl")));
  EXPECT_TRUE(QFile::exists(dir.path() + "/kept.jsonl"));
  history.Add(Game(2, 5, 800, "Mission Accomplished!", 3));
  EXPECT_TRUE(AskBeforeClosing(nullptr, history, answer(CloseChoice::Discard)));
  EXPECT_EQ(history.unsaved(), 0);
  ::close(held);
}

}  // namespace
}  // namespace gravlet::coach
