// The history as the player reads it: a summary for each count of Gravlets
// and every game kept, newest first, any of which can be played again. It is
// a window of its own beside the coach: modeless and not held above it, so
// that a game replayed can be played with the history behind.
#pragma once

#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "coach/history.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace gravlet::coach {

class HistoryView : public QWidget {
  Q_OBJECT

 public:
  // A top-level window of its own, closed and deleted with `owner`.
  explicit HistoryView(QWidget* owner = nullptr);

  // Shows the view centred over `owner` (on its first showing; later where
  // the player left it), brought to the front with the newest game chosen.
  void ShowOver(const QWidget* owner);

  // Shows `games` (oldest first, as History::games() gives them) and the
  // line History gave when something went wrong (none when empty). The
  // newest game is chosen, so that Enter plays it again at once.
  void SetHistory(const std::vector<GameRecord>& games, const QString& message = {});

 signals:
  // The player asked to play game `number` with `gravlets` Gravlets again.
  void ReplayRequested(quint32 number, int gravlets);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ReplaySelected();

  QLabel* message_;
  QTableWidget* summaries_;
  QTableWidget* games_;
  QPushButton* replay_;
  std::vector<GameRecord> shown_;  // in the order of the rows
  bool placed_ = false;            // shown once: the player places it from then on
};

// Before the coach closes with games not yet saved: asks what to do with
// them (History::QuestionBeforeClosing) and does it. True when the coach may
// close. `ask` stands in for the message box and the file dialog in tests:
// it gets the question and returns the choice and, to save elsewhere, the
// file (empty when none was chosen).
using CloseAsker = std::function<std::pair<CloseChoice, QString>(const CloseQuestion&)>;
bool AskBeforeClosing(QWidget* parent, History& history, const CloseAsker& ask = {});

}  // namespace gravlet::coach
