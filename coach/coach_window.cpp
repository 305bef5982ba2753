#include "coach/coach_window.h"

#include <algorithm>
#include <functional>

#include <QAccessible>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "coach/board_accessible.h"
#include "coach/history_view.h"
#include "kit/label_text.h"
#include "kit/display_text.h"

namespace gravlet::coach {
namespace {

// A panel label that a screen reader can read and select from, but that never
// takes the keyboard from the board.
QLabel* AddPanelLabel(QWidget* parent, QBoxLayout* side, const QString& name, bool wrap) {
  auto* l = new QLabel(parent);
  l->setAccessibleName(name);
  l->setWordWrap(wrap);
  l->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  l->setFocusPolicy(Qt::NoFocus);
  side->addWidget(l);
  return l;
}

// A line edit that says when the focus leaves it.
class NumberEdit final : public QLineEdit {
 public:
  NumberEdit(QWidget* parent, std::function<void()> left)
      : QLineEdit(parent), left_(std::move(left)) {}

 protected:
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) left_();
  }

 private:
  std::function<void()> left_;
};

}  // namespace

CoachWindow::CoachWindow(std::unique_ptr<Feedback> feedback, GameNumber number, unsigned threads,
                         Analyst::Work work, Prover::Work proofs)
    : feedback_(feedback ? std::move(feedback) : std::make_unique<SystemFeedback>()),
      game_(number == 0 ? ClockGameNumber() : number) {
  static const bool accessible = [] {
    InstallLabelAccessibility();  // the labels: their texts readable, their changes told
    QAccessible::installFactory(BoardAccessibleFactory);
    return true;
  }();
  Q_UNUSED(accessible);
  setWindowTitle(QStringLiteral("Gravlet Coach"));
  setWindowIcon(pictures_.icon());

  auto* central = new QWidget(this);
  auto* layout = new QHBoxLayout(central);
  view_ = new BoardView(*this);
  layout->addWidget(view_, 1);

  // The panel scrolls rather than grow the window past the screen.
  auto* panel = new QWidget(central);
  auto* side = new QVBoxLayout(panel);
  side->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(central);
  scroll->setWidget(panel);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(scroll);
  auto label = [&](const QString& name, bool wrap = false) {
    return AddPanelLabel(central, side, name, wrap);
  };

  auto* numberRow = new QHBoxLayout;
  auto* numberCaption = new QLabel(QStringLiteral("&Game number"), central);
  number_ = new NumberEdit(central, [this] {
    // Left without Enter: show the game being played again.
    number_->setText(GameNumberText(game_.gravlets(), game_.number()));
  });
  number_->setAccessibleName(QStringLiteral("Game number"));
  number_->setToolTip(QStringLiteral("Gravlets, a dash and the number, e.g. 5-12345"));
  number_->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("([0-9]-)?[0-9]{1,10}")), number_));
  numberCaption->setBuddy(number_);
  numberRow->addWidget(numberCaption);
  numberRow->addWidget(number_);
  side->addLayout(numberRow);
  connect(number_, &QLineEdit::returnPressed, this, [this] {
    const std::optional<GameChoice> choice = ParseGameNumber(number_->text());
    if (!choice) {
      feedback_->Beep();
      number_->setText(GameNumberText(game_.gravlets(), game_.number()));
      return;
    }
    if (MayThrowAwayGame()) StartGame(choice->number, choice->gravlets);
    number_->setText(GameNumberText(game_.gravlets(), game_.number()));
    view_->setFocus();
  });
  // A key the field cannot take (an eleventh digit, a letter) is answered,
  // not dropped without a word.
  connect(number_, &QLineEdit::inputRejected, this, [this] { feedback_->Beep(); });

  gravlets_ = label(QStringLiteral("Number of Gravlets"));
  scoreTitle_ = label(QStringLiteral("Score title"));
  score_ = label(QStringLiteral("Score"));
  probesUsed_ = label(QStringLiteral("Probes used"));
  markers_ = label(QStringLiteral("Markers"));
  reportTitle_ = label(QStringLiteral("Report title"));
  report_ = label(QStringLiteral("Report"), true);

  oddsSwitch_ = new QCheckBox(QStringLiteral("Show &odds"), central);
  oddsSwitch_->setAccessibleName(QStringLiteral("Show odds"));
  // A click on a panel control leaves the keyboard with the board; Tab
  // still reaches them.
  oddsSwitch_->setFocusPolicy(Qt::TabFocus);
  side->addWidget(oddsSwitch_);
  connect(oddsSwitch_, &QCheckBox::toggled, this, &CoachWindow::SetOddsShown);
  odds_ = label(QStringLiteral("Odds"), true);
  point_ = label(QStringLiteral("Pointed at"), true);

  auto* listCaption = new QLabel(QStringLiteral("&Probes"), central);
  side->addWidget(listCaption);
  probeList_ = new QListWidget(central);
  probeList_->setAccessibleName(QStringLiteral("Probes"));
  probeList_->setFocusPolicy(Qt::TabFocus);
  probeList_->setStyleSheet(QStringLiteral("QListWidget:focus { border: 2px solid #ff8000; }"));
  listCaption->setBuddy(probeList_);
  side->addWidget(probeList_, 1);
  verdict_ = label(QStringLiteral("Verdict"), true);
  AddWhyAndHistory(central, side, std::move(proofs));
  label(QStringLiteral("Keys"), true)
      ->setText(QStringLiteral("Arrows move, Space or Enter presses, N new game, "
                               "3 / 4 / 5 Gravlets, O odds, W why certain, H history"));
  central->setMinimumWidth(PictureRect.width() + 260);
  for (QLabel* l : central->findChildren<QLabel*>()) l->setMaximumWidth(260);
  scroll->setFixedWidth(260 + scroll->verticalScrollBar()->sizeHint().width() + 4);
  setCentralWidget(central);

  const auto arrived = [this](std::uint64_t, std::shared_ptr<const lab::Analysis> analysis) {
    AnalysisArrived(std::move(analysis));
  };
  analyst_ =
      std::make_unique<Analyst>([this](std::function<void()> call) { Post(std::move(call)); },
                                arrived, threads, std::move(work));
  analyst_->OnShares(arrived);  // the tints and the count, ahead of the ranking
  workingTimer_ = new QTimer(this);
  workingTimer_->setSingleShot(true);
  workingTimer_->setInterval(250);
  connect(workingTimer_, &QTimer::timeout, this, [this] {
    if (pendingTicket_ == 0) return;
    presenter_.SetWorking(true);
    SetLabelText(verdict_, presenter_.VerdictText());
    ShowOdds();
  });
  GameChanged();
  view_->setFocus();

  // Start at the largest zoom the screen has room for, beside the panel.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    constexpr int Panel = 340, Margins = 40;
    const QSize room = screen->availableGeometry().size() - QSize(Panel, Margins + 40);
    resize(BoardView::FittingSize(room, screen->devicePixelRatio()) + QSize(Panel, Margins));
  }
}

CoachWindow::~CoachWindow() {
  analyst_.reset();
  prover_.reset();
  // The view calls back into this window as focus leaves it, which the
  // toolkit does while tearing down the children, after these members;
  // so does the number field.
  delete view_;
  delete number_;
}

void CoachWindow::SetOddsShown(bool shown) {
  if (shown == presenter_.oddsShown()) return;
  presenter_.SetOddsShown(shown);
  oddsSwitch_->setChecked(shown);  // its own signal comes back here and stops above
  OddsSwitched();
}

void CoachWindow::Press(Place place) {
  presenter_.Point(place);  // as a click points first, so does a screen reader's press
  Answer(game_.Press(place));
}
void CoachWindow::PressCursor() { Answer(game_.PressCursor()); }

void CoachWindow::Move(Direction direction) {
  game_.Move(direction);
  if (game_.cursor().kind == Place::Sector) lastSector_ = game_.cursor().index;
  presenter_.Point(game_.cursor());
  ShowPointed();
  ShowScene();
  AnnounceCursor();
}

void CoachWindow::AnnounceCursor() {
  if (!view_->hasFocus()) return;
  QAccessibleEvent event(view_, QAccessible::Focus);
  event.setChild(AccessibleChildIndex(game_.cursor()));
  QAccessible::updateAccessibility(&event);
}

// A press of the mouse on the old board must not click on the new one.
void CoachWindow::StartGame(GameNumber number) {
  view_->CancelPress();
  Answer(game_.Start(number));
}
void CoachWindow::StartGame(GameNumber number, int gravlets) {
  view_->CancelPress();
  Answer(game_.Start(number, gravlets));
}

bool CoachWindow::MayThrowAwayGame() {
  return game_.finished() || game_.probes().empty() ||
         feedback_->Ask(this, presenter_.DiscardQuestion());
}

void CoachWindow::StartNewGame(std::optional<int> gravlets) {
  if (!MayThrowAwayGame()) return;
  if (gravlets) {
    StartGame(ClockGameNumber(), *gravlets);
  } else {
    StartGame(ClockGameNumber());
  }
}

void CoachWindow::Point(std::optional<Place> place) {
  if (presenter_.pointed() == place) return;
  if (place && place->kind == Place::Sector) lastSector_ = place->index;
  presenter_.Point(place);
  ShowPointed();
  ShowScene();
}

void CoachWindow::SetMousePressed(std::optional<Place> place) {
  state_.pressed = place;
  ShowScene();
}

void CoachWindow::SetCursorShown(bool shown) {
  cursorShown_ = shown;
  ShowScene();
  // After the toolkit has announced the focus on the board itself, so that
  // the cursor's place is what a screen reader speaks last.
  if (shown) QMetaObject::invokeMethod(this, &CoachWindow::AnnounceCursor, Qt::QueuedConnection);
}

void CoachWindow::Answer(const Response& response) {
  switch (response.kind) {
    case Response::Refused: feedback_->Beep(); break;
    case Response::WrongCount:
      feedback_->Beep();
      feedback_->Message(this, MessageText(response.message));
      break;
    case Response::Moved:
    case Response::Stayed: break;
    default:
      if (response.kind == Response::Finished) KeepFinishedGame();
      GameChanged();  // draws the board too
      AnnounceCursor();
      return;
  }
  ShowScene();  // the cursor follows a click
  AnnounceCursor();
}

void CoachWindow::GameChanged() {
  const Board& board = game_.board();
  const QString number = GameNumberText(game_.gravlets(), game_.number());
  if (!number_->hasFocus() && number_->text() != number) number_->setText(number);
  SetLabelText(gravlets_, presenter_.GravletsText());
  SetLabelText(scoreTitle_, QString::fromStdString(board.ScoreTitle));
  SetLabelText(score_, QString::number(board.Score));
  SetLabelText(probesUsed_, presenter_.ProbesUsedText());
  SetLabelText(markers_, presenter_.MarkersText());
  SetLabelText(reportTitle_, QString::fromStdString(board.ReportTitle));
  SetLabelText(report_, LabelText(board.ReportText));
  AnnounceBoardChanges(view_);
  ForgetStaleProof();

  if (probeList_->count() > static_cast<int>(game_.probes().size())) probeList_->clear();
  for (std::size_t i = probeList_->count(); i < game_.probes().size(); ++i) {
    probeList_->addItem(DescribeProbe(game_.probes()[i]));
  }

  // The odds, or after DONE the verdict, are worked out afresh; what was
  // shown stays, dimmed, until they come.
  const bool same = presenter_.analysis() != nullptr &&
                    answered_ == AnalysisRequest{game_.gravlets(), game_.observations()};
  if (same && presenter_.wantsAnalysis()) {
    // Nothing new to work out: DONE, or a free probe after it.
    if (pendingTicket_ != 0) analyst_->Cancel();
    pendingTicket_ = 0;
  } else if (presenter_.wantsAnalysis()) {
    presenter_.MarkStale();
    RequestAnalysis();
  } else {
    presenter_.MarkStale();
    analyst_->Cancel();  // the odds are off: spare the cores
    pendingTicket_ = 0;
  }
  SetLabelText(verdict_, presenter_.VerdictText());
  ShowOdds();
  ShowPointed();
  ShowScene();
}

void CoachWindow::OddsSwitched() {
  // The game stands still: an analysis already here still holds, and one
  // on its way is still wanted unless the odds went off.
  if (!presenter_.wantsAnalysis()) {
    if (pendingTicket_ != 0) analyst_->Cancel();  // spare the cores
    pendingTicket_ = 0;
  } else if (presenter_.analysis() == nullptr && pendingTicket_ == 0) {
    RequestAnalysis();
  }
  ShowOdds();
  ShowPointed();
  ShowScene();
}

void CoachWindow::RequestAnalysis() {
  pendingRequest_ = {game_.gravlets(), game_.observations()};
  pendingTicket_ = analyst_->Request(pendingRequest_);
  workingTimer_->start();
}

void CoachWindow::Post(std::function<void()> call) {
  QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

// Only the newest request's answers come here (the analyst drops the rest).
void CoachWindow::AnalysisArrived(std::shared_ptr<const lab::Analysis> analysis) {
  if (analysis->outcomesCounted) {
    pendingTicket_ = 0;
    answered_ = pendingRequest_;
  }
  presenter_.SetAnalysis(std::move(analysis));
  if (game_.finished()) SetLabelText(verdict_, presenter_.VerdictText());
  ShowOdds();
  ShowPointed();
  ShowScene();
}

void CoachWindow::ShowOdds() {
  ++state_.oddsGeneration;  // a new analysis may sit where the last one was
  state_.odds = presenter_.shownOdds();
  state_.oddsStale = presenter_.oddsStale();
  state_.best = presenter_.best();
  SetLabelText(odds_, presenter_.OddsPanelText());
  // The count may be new while the outcomes and the ranking are still the
  // last ones.
  odds_->setEnabled(!presenter_.rankingStale());
  point_->setEnabled(!presenter_.rankingStale());
}

void CoachWindow::ShowPointed() {
  const QString text = presenter_.PointedText();
  SetLabelText(point_, presenter_.PointedPanelText());
  view_->setAccessibleDescription(text);
}

void CoachWindow::ShowScene() {
  state_.cursor = cursorShown_ ? std::optional<Place>(game_.cursor()) : std::nullopt;
  state_.pointed = presenter_.pointed();
  renderer_.Render(game_, state_, scene_);
  view_->update();
}

}  // namespace gravlet::coach

namespace gravlet::coach {

void CoachWindow::AddWhyAndHistory(QWidget* central, QVBoxLayout* side, Prover::Work proofs) {
  auto* row = new QHBoxLayout;
  side->addLayout(row);
  // Clicked, they leave the keyboard with the board.
  whyButton_ = new QPushButton(QStringLiteral("Why certain? (W)"), central);
  whyButton_->setFocusPolicy(Qt::TabFocus);
  row->addWidget(whyButton_);
  connect(whyButton_, &QPushButton::clicked, this, [this] { AskWhy(); });
  historyButton_ = new QPushButton(QStringLiteral("History (H)"), central);
  historyButton_->setFocusPolicy(Qt::TabFocus);
  historyButton_->setVisible(false);  // until games are kept
  row->addWidget(historyButton_);
  connect(historyButton_, &QPushButton::clicked, this, &CoachWindow::ShowHistory);

  auto label = [&](const QString& name) { return AddPanelLabel(central, side, name, true); };
  why_ = label(QStringLiteral("Why certain"));
  historyMessage_ = label(QStringLiteral("History"));
  historyMessage_->setWordWrap(false);  // one line

  prover_ = std::make_unique<Prover>(
      [this](std::function<void()> call) { Post(std::move(call)); },
      [this](std::uint64_t, const lab::Proof& proof) { ProofArrived(proof); }, std::move(proofs));
}

void CoachWindow::AskWhy() {
  const std::optional<Place> pointed = presenter_.pointed();
  AskWhy(pointed && pointed->kind == Place::Sector ? std::optional<int>(pointed->index)
                                                   : lastSector_);
}

void CoachWindow::AskWhy(std::optional<int> sector) {
  state_.proof.clear();
  state_.provedSector.reset();
  if (!sector) {
    prover_->Cancel();
    proofTicket_ = 0;
    proofAsked_.reset();
    SetLabelText(why_, why::NoSectorText());
    ShowScene();
    return;
  }
  proofAsked_ = ProofRequest{game_.gravlets(), game_.observations(), *sector};
  proofGame_ = game_.number();
  const std::uint64_t ticket = proofTicket_ = prover_->Request(*proofAsked_);
  // Most answers come at once: only a slow one says it is being worked out.
  QTimer::singleShot(250, this, [this, ticket, sector = *sector] {
    if (proofTicket_ == ticket) SetLabelText(why_, why::PendingText(sector));
  });
  ShowScene();
}

// Only the newest request's proof comes here (the prover drops the rest).
void CoachWindow::ProofArrived(const lab::Proof& proof) {
  proofTicket_ = 0;
  const int sector = proofAsked_->sector;
  state_.proof = why::PositionsOf(game_, proof);
  if (proof.certainty == lab::Certainty::Occupied || proof.certainty == lab::Certainty::Empty) {
    state_.provedSector = sector;
  }
  SetLabelText(why_, why::ProofText(game_, sector, proof));
  ShowScene();
}

void CoachWindow::ForgetStaleProof() {
  if (!proofAsked_) return;
  if (proofGame_ == game_.number() && proofAsked_->gravlets == game_.gravlets() &&
      proofAsked_->observations == game_.observations()) {
    return;
  }
  prover_->Cancel();
  proofTicket_ = 0;
  proofAsked_.reset();
  state_.proof.clear();
  state_.provedSector.reset();
  SetLabelText(why_, {});
}

void CoachWindow::KeepHistory(const QString& folder) {
  history_ = std::make_unique<History>(folder);
  ShowHistoryMessage(history_->Load());
  historyButton_->setVisible(true);
}

void CoachWindow::KeepFinishedGame() {
  if (!history_) return;
  ShowHistoryMessage(history_->Add(RecordOf(game_)));
}

void CoachWindow::ShowHistoryMessage(const QString& message) {
  historyMessageText_ = message;
  SetLabelText(historyMessage_, message);
  historyMessage_->setToolTip(message);  // the whole line, where the panel cuts it
  if (historyView_) historyView_->SetHistory(history_->games(), historyMessageText_);
}

void CoachWindow::ShowHistory() {
  if (!history_) {
    feedback_->Beep();
    return;
  }
  if (!historyView_) {
    historyView_ = new HistoryView(this);
    historyView_->setWindowFlag(Qt::Window);
    historyView_->setWindowTitle(QStringLiteral("Gravlet Coach: History"));
    historyView_->resize(640, 420);  // room for every column of both tables
    connect(historyView_, &HistoryView::ReplayRequested, this,
            [this](quint32 number, int gravlets) {
              activateWindow();
              if (!MayThrowAwayGame()) return;
              StartGame(number, gravlets);
              view_->setFocus();
            });
  }
  historyView_->SetHistory(history_->games(), historyMessageText_);
  historyView_->show();
  historyView_->raise();
  historyView_->activateWindow();
}

}  // namespace gravlet::coach
