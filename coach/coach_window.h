// The coach's one window: the board, scaled by a whole number to fit, and
// beside it the game number, the counters, the probes so far, the odds on
// request and, after DONE, the verdict. A view of the session: it turns the
// board's signals and its commands into the session's calls, and shows the
// panel the session gives whenever it says something changed.
#pragma once

#include <array>
#include <memory>

#include <QMainWindow>

#include "coach/board_view.h"
#include "coach/session.h"
#include "kit/feedback.h"
#include "kit/picture_set.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace gravlet::coach {

class HistoryView;

// What the player can ask of the coach besides playing on the board: each
// with its key, shared by the keys, the buttons and screen readers.
struct Commands {
  QAction* newGame = nullptr;          // N
  std::array<QAction*, 3> gravlets{};  // 3, 4, 5
  QAction* gameNumber = nullptr;       // the number field (Alt+G on its caption)
  QAction* odds = nullptr;             // O, checkable
  QAction* why = nullptr;              // W
  QAction* history = nullptr;          // H
  QAction* quit = nullptr;             // Ctrl+Q
};

class CoachWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // Without a `feedback` it beeps and shows real message boxes; `threads`
  // is handed to the lab (0: one per core); `work` answers the analyses and
  // `proofs` the proofs (the lab's, but in tests). It asks before throwing
  // a game away with a box of its own, unless the session is told otherwise.
  explicit CoachWindow(std::unique_ptr<Feedback> feedback = nullptr, GameNumber number = 0,
                       unsigned threads = 0, Analyst::Work work = {},
                       Prover::Work proofs = Prover::LabProof);

  CoachSession& session() { return session_; }
  const CoachSession& session() const { return session_; }
  const Commands& commands() const { return commands_; }
  BoardView* boardView() const { return view_; }
  // The scene as last drawn, at the game's own pixel size.
  const QImage& scene() const { return view_->scene(); }

  QLabel* markersLabel() const { return markers_; }
  QLabel* verdictLabel() const { return verdict_; }
  QLabel* oddsLabel() const { return odds_; }
  QLabel* pointLabel() const { return point_; }
  QLineEdit* numberEdit() const { return number_; }
  QListWidget* probeList() const { return probeList_; }
  QLabel* whyLabel() const { return why_; }
  QPushButton* whyButton() const { return whyButton_; }
  QLabel* historyLabel() const { return historyMessage_; }
  QPushButton* historyButton() const { return historyButton_; }
  HistoryView* historyView() const { return historyView_; }

  // Opens the history view (H); a beep while no history is kept.
  void ShowHistory();

 protected:
  // Games not yet saved are not dropped without asking.
  void closeEvent(QCloseEvent* event) override;

 private:
  void AddCommands();
  void ShowPanel();  // every text as the session says it now
  void ShowHistoryView();

  std::unique_ptr<Feedback> feedback_;
  PictureSet pictures_;
  // Gone before the widgets, which the base class deletes after; every
  // connection to it goes with it, so nothing calls into it while the
  // window's children are torn down.
  CoachSession session_;
  Commands commands_;

  BoardView* view_ = nullptr;
  QLineEdit* number_ = nullptr;
  QLabel* gravlets_ = nullptr;
  QLabel* scoreTitle_ = nullptr;
  QLabel* score_ = nullptr;
  QLabel* probesUsed_ = nullptr;
  QLabel* markers_ = nullptr;
  QLabel* reportTitle_ = nullptr;
  QLabel* report_ = nullptr;
  QCheckBox* oddsSwitch_ = nullptr;
  QLabel* odds_ = nullptr;
  QLabel* point_ = nullptr;
  QListWidget* probeList_ = nullptr;
  QLabel* verdict_ = nullptr;
  QPushButton* whyButton_ = nullptr;
  QLabel* why_ = nullptr;
  QPushButton* historyButton_ = nullptr;
  QLabel* historyMessage_ = nullptr;
  HistoryView* historyView_ = nullptr;
};

}  // namespace gravlet::coach
