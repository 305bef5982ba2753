#include "coach/session.h"

#include <QMetaObject>
#include <QTimer>

#include "coach/game_number.h"
#include "kit/display_text.h"

namespace gravlet::coach {

CoachSession::CoachSession(SessionOptions options)
    : game_(options.number == 0 ? ClockGameNumber() : options.number),
      post_(std::move(options.post)),
      later_(std::move(options.later)) {
  if (!post_) {
    post_ = [this](std::function<void()> call) {
      QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
    };
  }
  if (!later_) {
    later_ = [this](std::function<void()> call) {
      QTimer::singleShot(WorkingDelay, this, std::move(call));
    };
  }
  const auto arrived = [this](std::uint64_t, std::shared_ptr<const lab::Analysis> analysis) {
    AnalysisArrived(std::move(analysis));
  };
  // post_ is set for good above: the worker threads may call it from now on.
  analyst_ =
      std::make_unique<Analyst>([this](std::function<void()> call) { post_(std::move(call)); },
                                arrived, options.threads, std::move(options.work));
  analyst_->OnShares(arrived);  // the tints and the count, ahead of the ranking
  prover_ = std::make_unique<Prover>(
      [this](std::function<void()> call) { post_(std::move(call)); },
      [this](std::uint64_t, const lab::Proof& proof) { ProofArrived(proof); },
      std::move(options.proofs));
  GameChanged();
}

CoachSession::~CoachSession() {
  // Before the members they call back into go.
  analyst_.reset();
  prover_.reset();
}

PanelTexts CoachSession::panel() const {
  PanelTexts p;
  p.number = presenter_.GameNumberText();
  p.gravlets = presenter_.GravletsText();
  const Board& board = game_.board();
  p.scoreTitle = QString::fromStdString(board.ScoreTitle);
  p.score = QString::number(board.Score);
  p.probesUsed = presenter_.ProbesUsedText();
  p.markers = presenter_.MarkersText();
  p.reportTitle = QString::fromStdString(board.ReportTitle);
  p.report = LabelText(board.ReportText);
  p.odds = presenter_.OddsPanelText();
  // The count may be new while the outcomes and the ranking are still the
  // last ones.
  p.oddsCurrent = !presenter_.rankingStale();
  p.pointed = presenter_.PointedPanelText();
  p.pointedPlain = presenter_.PointedText();
  p.probes = presenter_.ProbeTexts();
  p.verdict = presenter_.VerdictText();
  p.why = why_;
  p.history = historyMessage_;
  return p;
}

SceneState CoachSession::sceneState() const {
  SceneState state = drawn_;
  state.cursor = ui_.cursorShown ? std::optional<Place>(ui_.cursor) : std::nullopt;
  state.pointed = ui_.pointed;
  state.pressed = ui_.pressed;
  return state;
}

void CoachSession::Press(Place place) {
  ui_.Point(place);  // as a click points first, so does a screen reader's press
  ui_.cursor = place;
  Answer(game_.Press(place));
}

void CoachSession::PressCursor() { Answer(game_.Press(ui_.cursor)); }

void CoachSession::Move(Direction direction) {
  ui_.Move(direction, game_.board().DoneVisible);
  ui_.Point(ui_.cursor);
  emit Changed();
  emit CursorMoved();
}

void CoachSession::Point(std::optional<Place> place) {
  if (ui_.pointed == place) return;
  ui_.Point(place);
  emit Changed();
}

void CoachSession::SetPressed(std::optional<Place> place) {
  if (ui_.pressed == place) return;
  ui_.pressed = place;
  emit Changed();
}

void CoachSession::SetCursorShown(bool shown) {
  ui_.cursorShown = shown;
  emit Changed();
}

void CoachSession::SetOddsShown(bool shown) {
  if (shown == presenter_.oddsShown()) return;
  presenter_.SetOddsShown(shown);
  OddsSwitched();
}

void CoachSession::StartGame(GameNumber number) { StartGame(number, game_.gravlets()); }

void CoachSession::StartGame(GameNumber number, int gravlets) {
  ui_.pressed.reset();
  emit GameStarted();
  Answer(game_.Start(number, gravlets));
}

bool CoachSession::MayThrowAwayGame() {
  if (game_.finished() || game_.probes().empty()) return true;
  return ask_ && ask_(presenter_.DiscardQuestion());
}

void CoachSession::StartNewGame(std::optional<int> gravlets) {
  if (!MayThrowAwayGame()) return;
  StartGame(ClockGameNumber(), gravlets.value_or(game_.gravlets()));
}

bool CoachSession::EnterGameName(const QString& text) {
  const std::optional<GameChoice> choice = ParseGameName(text.toStdString());
  if (!choice) {
    emit Refused();
    return false;
  }
  if (MayThrowAwayGame()) StartGame(choice->number, choice->gravlets);
  return true;
}

void CoachSession::Replay(GameNumber number, int gravlets) {
  if (MayThrowAwayGame()) StartGame(number, gravlets);
}

void CoachSession::Answer(const Response& response) {
  switch (response.kind) {
    case Response::Refused: emit Refused(); break;
    case Response::WrongCount: emit WrongCount(QString::fromStdString(response.message)); break;
    default:
      if (response.kind == Response::Finished) {
        ui_.cursor = Place::ButtonAt(ui_.doneReturn);  // DONE is gone from the board
        KeepFinishedGame();
      }
      GameChanged();
      break;
  }
  emit Changed();  // the cursor follows a click
  emit CursorMoved();
}

void CoachSession::GameChanged() {
  ForgetStaleProof();
  // The odds, or after DONE the verdict, are worked out afresh; what was
  // shown stays, dimmed, until they come.
  const bool same = presenter_.analysis() != nullptr &&
                    answered_ == AnalysisRequest{game_.gravlets(), game_.observations()};
  if (same && presenter_.wantsAnalysis()) {
    // Nothing new to work out: DONE, or a free probe after it.
    if (analysisTicket_ != 0) analyst_->Cancel();
    analysisTicket_ = 0;
  } else if (presenter_.wantsAnalysis()) {
    presenter_.MarkStale();
    RequestAnalysis();
  } else {
    presenter_.MarkStale();
    analyst_->Cancel();  // the odds are off: spare the cores
    analysisTicket_ = 0;
  }
  ShowOdds();
}

void CoachSession::OddsSwitched() {
  // The game stands still: an analysis already here still holds, and one
  // on its way is still wanted unless the odds went off.
  if (!presenter_.wantsAnalysis()) {
    if (analysisTicket_ != 0) analyst_->Cancel();  // spare the cores
    analysisTicket_ = 0;
  } else if (presenter_.analysis() == nullptr && analysisTicket_ == 0) {
    RequestAnalysis();
  }
  ShowOdds();
  emit Changed();
}

void CoachSession::RequestAnalysis() {
  pendingRequest_ = {game_.gravlets(), game_.observations()};
  const std::uint64_t ticket = analysisTicket_ = analyst_->Request(pendingRequest_);
  later_([this, ticket] {
    if (analysisTicket_ != ticket) return;
    presenter_.SetWorking(true);
    ShowOdds();
    emit Changed();
  });
}

// Only the newest request's answers come here (the analyst drops the rest).
void CoachSession::AnalysisArrived(std::shared_ptr<const lab::Analysis> analysis) {
  if (analysis->outcomesCounted) {
    analysisTicket_ = 0;
    answered_ = pendingRequest_;
  }
  presenter_.SetAnalysis(std::move(analysis));
  ShowOdds();
  emit Changed();
}

void CoachSession::ShowOdds() {
  ++drawn_.oddsGeneration;  // a new analysis may sit where the last one was
  drawn_.odds = presenter_.shownOdds();
  drawn_.oddsStale = presenter_.oddsStale();
  drawn_.best = presenter_.best();
}

void CoachSession::AskWhy() {
  const std::optional<Place> pointed = ui_.pointed;
  AskWhy(pointed && pointed->kind == Place::Sector ? std::optional<int>(pointed->index)
                                                   : ui_.lastSector);
}

void CoachSession::AskWhy(std::optional<int> sector) {
  drawn_.proof.clear();
  drawn_.provedSector.reset();
  if (!sector) {
    prover_->Cancel();
    proofTicket_ = 0;
    proofAsked_.reset();
    why_ = why::NoSectorText();
    emit Changed();
    return;
  }
  proofAsked_ = ProofRequest{game_.gravlets(), game_.observations(), *sector};
  proofGame_ = game_.number();
  const std::uint64_t ticket = proofTicket_ = prover_->Request(*proofAsked_);
  // Most answers come at once: only a slow one says it is being worked out.
  later_([this, ticket, sector = *sector] {
    if (proofTicket_ != ticket) return;
    why_ = why::PendingText(sector);
    emit Changed();
  });
  emit Changed();
}

// Only the newest request's proof comes here (the prover drops the rest).
void CoachSession::ProofArrived(const lab::Proof& proof) {
  proofTicket_ = 0;
  const int sector = proofAsked_->sector;
  drawn_.proof = why::PositionsOf(game_, proof);
  if (proof.certainty == lab::Certainty::Occupied || proof.certainty == lab::Certainty::Empty) {
    drawn_.provedSector = sector;
  }
  why_ = why::ProofText(game_, sector, proof);
  emit Changed();
}

void CoachSession::ForgetStaleProof() {
  if (!proofAsked_) return;
  if (proofGame_ == game_.number() && proofAsked_->gravlets == game_.gravlets() &&
      proofAsked_->observations == game_.observations()) {
    return;
  }
  prover_->Cancel();
  proofTicket_ = 0;
  proofAsked_.reset();
  drawn_.proof.clear();
  drawn_.provedSector.reset();
  why_.clear();
}

void CoachSession::KeepHistory(const QString& folder) {
  history_ = std::make_unique<History>(folder);
  // A save retried later, or a file set aside, is told when it happens.
  history_->OnMessage([this](const QString& message) { SetHistoryMessage(message); });
  SetHistoryMessage(history_->Load());
}

void CoachSession::KeepFinishedGame() {
  if (!history_) return;
  SetHistoryMessage(history_->Add(RecordOf(game_)));
}

void CoachSession::SetHistoryMessage(const QString& message) {
  historyMessage_ = message;
  emit HistoryChanged();
  emit Changed();
}

}  // namespace gravlet::coach
