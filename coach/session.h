// The coach without its window: the game, what is on screen of it (UiState),
// the presenter, the analysis and proof threads with their tickets, and the
// history. Views turn input into its commands and show what it says when it
// signals; nothing here is a widget, so it is tested without a window, and
// without waiting on the clock: where its answers are posted to and when a
// slow one says it is being worked out are handed in.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>

#include "coach/analyst.h"
#include "coach/coach_game.h"
#include "coach/history.h"
#include "coach/presenter.h"
#include "coach/prover.h"
#include "coach/scene_state.h"
#include "coach/screen_state.h"

namespace gravlet::coach {

// Every text of the panel, as the session says it now.
struct PanelTexts {
  QString number;  // the game's name, "5-12345"
  QString gravlets, scoreTitle, score, probesUsed, markers, reportTitle, report;
  QString odds;             // rich text
  bool oddsCurrent = true;  // false: the last outcomes and ranking, shown dimmed
  QString pointed;          // rich text
  QString pointedPlain;     // the same as a screen reader reads it
  QStringList probes;       // one a line, in the order launched
  QString verdict, why, history;
};

struct SessionOptions {
  // Runs `call` on the session's thread later (the analysis and proof
  // threads hand their answers over through it).
  using Post = std::function<void(std::function<void()> call)>;
  // Runs `call` on the session's thread once CoachSession::WorkingDelay has
  // passed.
  using Later = std::function<void(std::function<void()> call)>;

  GameNumber number = 0;  // 0: one from the clock
  unsigned threads = 0;   // the lab's (0: one per core)
  Analyst::Work work;     // what answers the analyses (the lab's, but in tests)
  Prover::Work proofs = Prover::LabProof;
  Post post;    // none: queued to the session's thread
  Later later;  // none: a timer on the session's thread
};

class CoachSession final : public QObject {
  Q_OBJECT

 public:
  using Post = SessionOptions::Post;
  using Later = SessionOptions::Later;
  // Asks the player a Yes/No question; true for Yes.
  using Ask = std::function<bool(const QString& question)>;

  // An answer quicker than this shows no "working out" text.
  static constexpr std::chrono::milliseconds WorkingDelay{250};

  explicit CoachSession(SessionOptions options = {});
  ~CoachSession() override;

  // Asked before a game with probes in it is thrown away; without one, the
  // game is kept.
  void SetAsk(Ask ask) { ask_ = std::move(ask); }

  // Input.
  void Press(Place place);  // a click or a screen reader's press: points there first
  void PressCursor();       // Space or Enter
  void Move(Direction direction);
  void Point(std::optional<Place> place);
  void SetPressed(std::optional<Place> place);  // the mouse holds a button down
  void SetCursorShown(bool shown);              // the board has the keyboard
  void SetOddsShown(bool shown);
  void ToggleOdds() { SetOddsShown(!oddsShown()); }
  // Starts a game without asking: the history's replay, tests, a fixed number.
  void StartGame(GameNumber number);
  void StartGame(GameNumber number, int gravlets);
  // False when the player, asked, keeps a game with probes in it.
  bool MayThrowAwayGame();
  // A new game from the clock (N, or 3 to 5 with `gravlets`), after asking.
  void StartNewGame(std::optional<int> gravlets = std::nullopt);
  // The game the player typed ("4-12345"), after asking; false (and a
  // refusal) when it is no game.
  bool EnterGameName(const QString& text);
  // Game `number` again, from the history, after asking.
  void Replay(GameNumber number, int gravlets);
  // "Why is this certain?" for the sector pointed at, else the last one
  // pointed at or moved to: worked out off this thread and outlined on the
  // ring; nothing: says how to ask.
  void AskWhy();
  void AskWhy(std::optional<int> sector);
  // Keeps every finished game in the history in `folder` from now on.
  void KeepHistory(const QString& folder = History::DefaultFolder());

  const CoachGame& game() const { return game_; }
  const UiState& ui() const { return ui_; }
  const Presenter& presenter() const { return presenter_; }
  PanelTexts panel() const;
  // What the scene draws over the game.
  SceneState sceneState() const;
  bool oddsShown() const { return presenter_.oddsShown(); }
  // The analysis the odds and the verdict show; null until it has come.
  const lab::Analysis* analysis() const { return presenter_.analysis(); }
  // True while an analysis (a proof) is still to come for the current state.
  bool analysisPending() const { return analysisTicket_ != 0; }
  bool proofPending() const { return proofTicket_ != 0; }
  Analyst::Counts analysisCounts() const { return analyst_->counts(); }
  Prover::Counts proofCounts() const { return prover_->counts(); }
  const History* history() const { return history_.get(); }
  History* history() { return history_.get(); }
  QString historyMessage() const { return historyMessage_; }

 signals:
  // A text of the panel or something the scene draws changed.
  void Changed();
  // The cursor moved or was pressed: where it stands is to be told.
  void CursorMoved();
  // The game refused a press or a typed number: a beep.
  void Refused();
  // DONE with the wrong count of markers: a beep and this message.
  void WrongCount(const QString& message);
  // A new board: a press of the mouse on the old one must not click on it.
  void GameStarted();
  // Games were kept or the history's message changed.
  void HistoryChanged();

 private:
  void Answer(const Response& response);
  void GameChanged();   // a new analysis, a stale proof forgotten
  void OddsSwitched();  // the analysis asked for or spared
  void RequestAnalysis();
  void AnalysisArrived(std::shared_ptr<const lab::Analysis> analysis);
  void ShowOdds();  // the tints as the presenter has them now
  void ProofArrived(const lab::Proof& proof);
  void ForgetStaleProof();
  void KeepFinishedGame();
  void SetHistoryMessage(const QString& message);

  CoachGame game_;
  UiState ui_;
  Presenter presenter_{game_, ui_};
  SceneState drawn_;  // the odds and the proof; the places come from ui_
  Post post_;
  Later later_;
  Ask ask_;

  std::uint64_t analysisTicket_ = 0;
  AnalysisRequest pendingRequest_;
  AnalysisRequest answered_;  // what the presenter's analysis answers

  std::uint64_t proofTicket_ = 0;
  std::optional<ProofRequest> proofAsked_;  // the request pending or shown
  GameNumber proofGame_ = 0;
  QString why_;

  std::unique_ptr<History> history_;
  QString historyMessage_;

  // Last: their threads stop first, while what they use is still here.
  std::unique_ptr<Analyst> analyst_;
  std::unique_ptr<Prover> prover_;
};

}  // namespace gravlet::coach
