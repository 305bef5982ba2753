// The coach's one window: the board, scaled by a whole number to fit, and
// beside it the game number, the counters, the probes so far, the odds on
// request and, after DONE, the verdict. It takes input from the board view
// (or tests), hands it to the game, and shows what the presenter says.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QMainWindow>

#include "coach/analyst.h"
#include "coach/board_view.h"
#include "coach/coach_game.h"
#include "coach/history.h"
#include "coach/presenter.h"
#include "coach/prover.h"
#include "coach/scene.h"
#include "kit/feedback.h"
#include "kit/picture_set.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace gravlet::coach {

class HistoryView;

class CoachWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // Without a `feedback` it beeps and shows real message boxes; `threads`
  // is handed to the lab (0: one per core).
  // `work` answers the analyses and `proofs` the proofs (the lab's, but in
  // tests).
  explicit CoachWindow(std::unique_ptr<Feedback> feedback = nullptr, GameNumber number = 0,
                       unsigned threads = 0, Analyst::Work work = {},
                       Prover::Work proofs = Prover::LabProof);
  ~CoachWindow() override;

  const CoachGame& game() const { return game_; }
  const Presenter& presenter() const { return presenter_; }
  BoardView* boardView() const { return view_; }
  // The scene as last drawn, at the game's own pixel size.
  const QImage& scene() const { return scene_; }
  // The analysis the odds and the verdict show; null until it has come.
  const lab::Analysis* analysis() const { return presenter_.analysis(); }
  bool oddsShown() const { return presenter_.oddsShown(); }
  void SetOddsShown(bool shown);
  // True while an analysis is still to come for the current state.
  bool analysisPending() const { return pendingTicket_ != 0; }
  // What became of the analyses and the proofs asked for.
  Analyst::Counts analysisCounts() const { return analyst_->counts(); }
  Prover::Counts proofCounts() const { return prover_->counts(); }

  // Input, from the board view or from tests.
  void Press(Place place);
  void Move(Direction direction);
  void PressCursor();
  void StartGame(GameNumber number);
  void StartGame(GameNumber number, int gravlets);
  // False when the player, asked, keeps a game with probes in it.
  bool MayThrowAwayGame();
  // A new game from the clock (N, or 3 to 5 with `gravlets`), after asking
  // whether to throw away a game with probes in it.
  void StartNewGame(std::optional<int> gravlets = std::nullopt);
  void Point(std::optional<Place> place);
  void SetMousePressed(std::optional<Place> place);
  void SetCursorShown(bool shown);

  QLabel* markersLabel() const { return markers_; }
  QLabel* verdictLabel() const { return verdict_; }
  QLabel* oddsLabel() const { return odds_; }
  QLabel* pointLabel() const { return point_; }
  QLineEdit* numberEdit() const { return number_; }
  QListWidget* probeList() const { return probeList_; }

  // "Why is this certain?" for the sector pointed at, else the last one
  // pointed at or moved to (W, or the button): worked out off this thread,
  // outlined on the ring and listed in the panel.
  void AskWhy();
  void AskWhy(std::optional<int> sector);
  bool proofPending() const { return proofTicket_ != 0; }
  QLabel* whyLabel() const { return why_; }
  QPushButton* whyButton() const { return whyButton_; }

  // Keeps every finished game in the history in `folder` from now on, and
  // lets H (or the button) open the history view.
  void KeepHistory(const QString& folder = History::DefaultFolder());
  const History* history() const { return history_.get(); }
  void ShowHistory();
  HistoryView* historyView() const { return historyView_; }
  QLabel* historyLabel() const { return historyMessage_; }
  QPushButton* historyButton() const { return historyButton_; }

 private:
  void Answer(const Response& response);
  void GameChanged();     // texts, probe list and a new analysis
  void OddsSwitched();    // the analysis asked for or spared, and the odds shown or not
  void ShowScene();       // redraws the board at once
  void AnnounceCursor();  // tells screen readers where the cursor is
  void ShowOdds();
  void ShowPointed();
  void RequestAnalysis();
  // The newest request's count and shares, then its full analysis.
  void AnalysisArrived(std::shared_ptr<const lab::Analysis> analysis);
  // Runs `call` on this window's thread, unless the window is gone by then.
  void Post(std::function<void()> call);

  void AddWhyAndHistory(QWidget* central, QVBoxLayout* side, Prover::Work proofs);
  void ProofArrived(const lab::Proof& proof);
  void ForgetStaleProof();  // a proof of another game or other probes goes
  void KeepFinishedGame();
  void ShowHistoryMessage(const QString& message);

  std::unique_ptr<Feedback> feedback_;
  PictureSet pictures_;
  CoachGame game_;
  Presenter presenter_{game_};
  SceneRenderer renderer_{pictures_};
  SceneState state_;
  QImage scene_;
  bool cursorShown_ = false;

  std::uint64_t pendingTicket_ = 0;
  AnalysisRequest pendingRequest_;
  AnalysisRequest answered_;  // what the presenter's analysis answers
  std::unique_ptr<Analyst> analyst_;
  // An answer quicker than this shows no "working out" text.
  QTimer* workingTimer_ = nullptr;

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

  std::unique_ptr<Prover> prover_;
  std::uint64_t proofTicket_ = 0;
  std::optional<ProofRequest> proofAsked_;  // the request pending or shown
  GameNumber proofGame_ = 0;
  std::optional<int> lastSector_;  // the sector last pointed at or moved to
  QPushButton* whyButton_ = nullptr;
  QLabel* why_ = nullptr;

  std::unique_ptr<History> history_;
  QString historyMessageText_;
  QPushButton* historyButton_ = nullptr;
  QLabel* historyMessage_ = nullptr;
  HistoryView* historyView_ = nullptr;
};

}  // namespace gravlet::coach
