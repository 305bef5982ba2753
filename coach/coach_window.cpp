#include "coach/coach_window.h"

#include <algorithm>
#include <chrono>

#include <QAccessible>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include "coach/board_accessible.h"
#include "window/accessibility.h"
#include "window/display_text.h"

namespace gravlet::coach {
namespace {

QString Count(std::uint64_t n) { return QLocale(QLocale::English).toString(qulonglong(n)); }

QString OutcomeName(int outcome) {
  if (outcome == lab::OutcomeHit) return QStringLiteral("hit");
  if (outcome == lab::OutcomeBack) return QStringLiteral("back");
  return QStringLiteral("exit %1").arg(outcome);
}

}  // namespace

GameNumber ClockGameNumber() {
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count() ^
                     std::chrono::system_clock::now().time_since_epoch().count();
  return static_cast<GameNumber>(ticks ^ (ticks >> 32));
}

QString DescribeProbe(const ProbeRecord& probe) {
  return QStringLiteral("%1 %2")
      .arg(probe.position)
      .arg(OutcomeName(LabOutcome(probe.outcome, probe.exit)));
}

// ---------------------------------------------------------------- BoardView

BoardView::BoardView(CoachWindow& window) : QWidget(&window), window_(window) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setMinimumSize(SceneWidth, SceneHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAccessibleName(QStringLiteral("Board"));
}

QSize BoardView::sizeHint() const { return {SceneWidth * 2, SceneHeight * 2}; }

int BoardView::zoom() const {
  return std::max(1, std::min(width() / SceneWidth, height() / SceneHeight));
}

QRect BoardView::sceneRect() const {
  const QSize size(SceneWidth * zoom(), SceneHeight * zoom());
  return {QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

void BoardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(192, 192, 192));
  // Whole-number zoom without smoothing: every scene pixel a crisp square.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(sceneRect(), window_.scene());
}

std::optional<Spot> BoardView::SpotUnder(QPoint widgetPoint) const {
  const QRect scene = sceneRect();
  if (!scene.contains(widgetPoint)) return std::nullopt;
  const QPoint offset = widgetPoint - scene.topLeft();
  return SpotAt(offset / zoom());
}

void BoardView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left: return window_.Move(Direction::Left);
    case Qt::Key_Right: return window_.Move(Direction::Right);
    case Qt::Key_Up: return window_.Move(Direction::Up);
    case Qt::Key_Down: return window_.Move(Direction::Down);
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: return window_.PressCursor();
    case Qt::Key_N: return window_.StartGame(ClockGameNumber());
    case Qt::Key_3:
    case Qt::Key_4:
    case Qt::Key_5: return window_.StartGame(ClockGameNumber(), event->key() - Qt::Key_0);
    case Qt::Key_O: return window_.SetOddsShown(!window_.oddsShown());
    default: QWidget::keyPressEvent(event);
  }
}

void BoardView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  window_.SetMousePressed(SpotUnder(event->position().toPoint()));
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const std::optional<Spot> under = SpotUnder(event->position().toPoint());
  const std::optional<Spot> pressed = window_.scene().isNull() ? std::nullopt : under;
  window_.SetMousePressed(std::nullopt);
  if (pressed) window_.Press(*pressed);
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
  window_.Point(SpotUnder(event->position().toPoint()));
}

void BoardView::leaveEvent(QEvent*) { window_.Point(std::nullopt); }
void BoardView::focusInEvent(QFocusEvent*) { window_.SetCursorShown(true); }
void BoardView::focusOutEvent(QFocusEvent*) { window_.SetCursorShown(false); }

// ---------------------------------------------------------------- CoachWindow

CoachWindow::CoachWindow(std::unique_ptr<Feedback> feedback, GameNumber number, unsigned threads)
    : feedback_(feedback ? std::move(feedback) : std::make_unique<SystemFeedback>()),
      game_(number == 0 ? ClockGameNumber() : number) {
  static const bool accessible = [] {
    InstallAccessibility();  // the game's labels: their texts readable, their changes told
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

  auto* side = new QVBoxLayout;
  layout->addLayout(side);
  auto label = [&](const QString& name, bool wrap = false) {
    auto* l = new QLabel(central);
    l->setAccessibleName(name);
    l->setWordWrap(wrap);
    l->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    l->setFocusPolicy(Qt::NoFocus);
    side->addWidget(l);
    return l;
  };

  auto* numberRow = new QHBoxLayout;
  auto* numberCaption = new QLabel(QStringLiteral("&Game number"), central);
  number_ = new QLineEdit(central);
  number_->setAccessibleName(QStringLiteral("Game number"));
  number_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,10}")), number_));
  numberCaption->setBuddy(number_);
  numberRow->addWidget(numberCaption);
  numberRow->addWidget(number_);
  side->addLayout(numberRow);
  connect(number_, &QLineEdit::returnPressed, this, [this] {
    bool ok = false;
    const qulonglong n = number_->text().toULongLong(&ok);
    if (!ok || n > 0xFFFFFFFFull) {
      feedback_->Beep();
      number_->setText(QString::number(game_.number()));
      return;
    }
    StartGame(static_cast<GameNumber>(n));
    view_->setFocus();
  });

  gravlets_ = label(QStringLiteral("Number of Gravlets"));
  scoreTitle_ = label(QStringLiteral("Score title"));
  score_ = label(QStringLiteral("Score"));
  probesUsed_ = label(QStringLiteral("Probes used"));
  markers_ = label(QStringLiteral("Markers"));
  reportTitle_ = label(QStringLiteral("Report title"));
  report_ = label(QStringLiteral("Report"), true);

  oddsSwitch_ = new QCheckBox(QStringLiteral("Show &odds"), central);
  oddsSwitch_->setAccessibleName(QStringLiteral("Show odds"));
  side->addWidget(oddsSwitch_);
  connect(oddsSwitch_, &QCheckBox::toggled, this, [this] { GameChanged(); });
  odds_ = label(QStringLiteral("Odds"), true);
  point_ = label(QStringLiteral("Pointed at"), true);

  auto* listCaption = new QLabel(QStringLiteral("&Probes"), central);
  side->addWidget(listCaption);
  probeList_ = new QListWidget(central);
  probeList_->setAccessibleName(QStringLiteral("Probes"));
  listCaption->setBuddy(probeList_);
  side->addWidget(probeList_, 1);
  verdict_ = label(QStringLiteral("Verdict"), true);
  label(QStringLiteral("Keys"), true)
      ->setText(QStringLiteral("Arrows move, Space or Enter presses, N new game, "
                               "3 / 4 / 5 Gravlets, O odds"));
  central->setMinimumWidth(SceneWidth + 260);
  for (QLabel* l : central->findChildren<QLabel*>()) l->setMaximumWidth(260);
  setCentralWidget(central);

  analyst_ = std::make_unique<Analyst>(
      [this](std::uint64_t ticket, std::shared_ptr<const lab::Analysis> analysis) {
        QMetaObject::invokeMethod(
            this, [this, ticket, analysis] { AnalysisArrived(ticket, analysis); },
            Qt::QueuedConnection);
      },
      threads);
  GameChanged();
  view_->setFocus();

  // Start at the largest zoom the screen has room for, beside the panel.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    constexpr int Panel = 340, Margins = 40;
    const QSize room = screen->availableGeometry().size() - QSize(Panel, Margins + 40);
    const int zoom = std::max(1, std::min(room.width() / SceneWidth, room.height() / SceneHeight));
    resize(SceneWidth * zoom + Panel, SceneHeight * zoom + Margins);
  }
}

CoachWindow::~CoachWindow() {
  analyst_.reset();
  // The view calls back into this window as focus leaves it, which the
  // toolkit does while tearing down the children, after these members.
  delete view_;
}

bool CoachWindow::oddsShown() const { return oddsSwitch_->isChecked(); }
void CoachWindow::SetOddsShown(bool shown) { oddsSwitch_->setChecked(shown); }

void CoachWindow::Press(Spot spot) {
  state_.pointed = spot;  // as a click points first, so does a screen reader's press
  Answer(game_.Press(spot));
}
void CoachWindow::PressCursor() { Answer(game_.PressCursor()); }

void CoachWindow::Move(Direction direction) {
  game_.Move(direction);
  state_.pointed = game_.cursor();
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

void CoachWindow::StartGame(GameNumber number) { Answer(game_.Start(number)); }
void CoachWindow::StartGame(GameNumber number, int gravlets) {
  Answer(game_.Start(number, gravlets));
}

void CoachWindow::Point(std::optional<Spot> spot) {
  if (state_.pointed == spot) return;
  state_.pointed = spot;
  ShowPointed();
  ShowScene();
}

void CoachWindow::SetMousePressed(std::optional<Spot> spot) {
  state_.pressed = spot;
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
      GameChanged();  // draws the board too
      AnnounceCursor();
      return;
  }
  ShowScene();  // the cursor follows a click
  AnnounceCursor();
}

void CoachWindow::GameChanged() {
  const Board& board = game_.board();
  const QString number = QString::number(game_.number());
  if (!number_->hasFocus() && number_->text() != number) number_->setText(number);
  SetLabelText(gravlets_, QStringLiteral("Number of Gravlets: %1").arg(game_.gravlets()));
  SetLabelText(scoreTitle_, QString::fromStdString(board.ScoreTitle));
  SetLabelText(score_, QString::number(board.Score));
  SetLabelText(probesUsed_, QStringLiteral("Probes Used: %1").arg(board.ProbesUsed));
  SetLabelText(markers_,
               QStringLiteral("Markers %1 / %2").arg(game_.markers()).arg(game_.gravlets()));
  SetLabelText(reportTitle_, QString::fromStdString(board.ReportTitle));
  SetLabelText(report_, LabelText(board.ReportText));
  AnnounceBoardChanges(view_);

  if (probeList_->count() > static_cast<int>(game_.probes().size())) probeList_->clear();
  for (std::size_t i = probeList_->count(); i < game_.probes().size(); ++i) {
    probeList_->addItem(DescribeProbe(game_.probes()[i]));
  }

  // The odds, or after DONE the verdict, are worked out afresh; what was
  // shown belongs to the state before and goes at once.
  analysis_.reset();
  pendingTicket_ = 0;
  if (game_.finished() || oddsShown()) {
    pendingTicket_ = analyst_->Request({game_.gravlets(), game_.observations()});
  } else {
    analyst_->Cancel();  // the odds were switched off: spare the cores
  }
  SetLabelText(verdict_,
               game_.finished() ? QStringLiteral("Working out the verdict...") : QString());
  ShowOdds();
  ShowPointed();
  ShowScene();
}

void CoachWindow::AnalysisArrived(std::uint64_t ticket,
                                  std::shared_ptr<const lab::Analysis> analysis) {
  if (ticket != pendingTicket_) return;  // for a state already left
  pendingTicket_ = 0;
  analysis_ = std::move(analysis);
  if (game_.finished()) {
    const Verdict v = Judge(*analysis_, game_.markedAtDone(), game_.observations());
    QString text;
    if (v.forced) {
      text = QStringLiteral("At DONE one layout fitted your probes: the markers were forced.");
    } else {
      text =
          QStringLiteral("At DONE %1 layouts fitted your probes, so the markers were not forced. ")
              .arg(Count(v.layouts));
      if (v.markingFitted) {
        text += QStringLiteral("The chance that your marking was right: 1 in %1 (%2%).")
                    .arg(Count(v.layouts))
                    .arg(100.0 * v.chanceRight, 0, 'g', 3);
      } else {
        text += QStringLiteral("Your marking did not fit the probes, so it could not be right.");
      }
    }
    text += QStringLiteral(" Markers expected on a Gravlet: %1 of %2.")
                .arg(v.expectedCorrect, 0, 'f', 2)
                .arg(__builtin_popcountll(game_.markedAtDone()));
    SetLabelText(verdict_, text);
  }
  ShowOdds();
  ShowPointed();
  ShowScene();
}

void CoachWindow::ShowOdds() {
  const lab::Analysis* odds = oddsShown() && !game_.finished() ? analysis_.get() : nullptr;
  ++state_.oddsGeneration;  // a new analysis may sit where the last one was
  state_.odds = odds;
  if (!oddsShown() || game_.finished()) {
    SetLabelText(odds_, {});
    return;
  }
  if (!analysis_) {
    SetLabelText(odds_, QStringLiteral("Working out the odds..."));
    return;
  }
  QString text = QStringLiteral("Layouts that fit: %1").arg(Count(analysis_->layouts));
  const std::vector<lab::ProbeChoice> ranked = lab::RankProbes(*analysis_);
  if (!ranked.empty()) text += QStringLiteral("\nBest positions:");
  for (std::size_t i = 0; i < std::min<std::size_t>(5, ranked.size()); ++i) {
    text +=
        QStringLiteral("\n  %1  %2 bits").arg(ranked[i].position, 2).arg(ranked[i].bits, 0, 'f', 2);
  }
  SetLabelText(odds_, text);
}

void CoachWindow::ShowPointed() {
  QString text;
  const std::optional<Spot> spot = state_.pointed;
  const lab::Analysis* odds = state_.odds;
  if (spot && spot->kind == Spot::Button) {
    const int p = spot->index;
    text = QStringLiteral("Position %1").arg(p);
    for (const ProbeRecord& probe : game_.probes()) {
      if (probe.position == p || probe.exit == p)
        text += QStringLiteral(": ") + DescribeProbe(probe);
    }
    if (odds && !odds->Used(p) && odds->layouts > 0) {
      std::vector<std::pair<std::uint64_t, int>> outcomes;
      for (int o = 0; o < lab::OutcomeCount; ++o) {
        if (odds->outcomes[p][o] > 0) outcomes.push_back({odds->outcomes[p][o], o});
      }
      std::stable_sort(outcomes.begin(), outcomes.end(),
                       [](const auto& a, const auto& b) { return a.first > b.first; });
      text += QStringLiteral(" (%1 bits):").arg(lab::Bits(*odds, p), 0, 'f', 2);
      for (const auto& [count, outcome] : outcomes) {
        text += QStringLiteral("\n  %1  %2%")
                    .arg(OutcomeName(outcome), -8)
                    .arg(SharePercent(count, odds->layouts));
      }
    }
  } else if (spot && spot->kind == Spot::Sector) {
    // The lab's sector number, with the column and row counted from 1 as a
    // screen reader names them.
    const ColRow cell = SectorToColRow(spot->index);
    text = QStringLiteral("Sector %1 (column %2, row %3)")
               .arg(spot->index)
               .arg(cell.col + 1)
               .arg(cell.row + 1);
    if (odds && odds->layouts > 0) {
      text += QStringLiteral(": a Gravlet in %1% of the layouts")
                  .arg(SharePercent(odds->sectors[spot->index], odds->layouts));
    }
  } else if (spot) {
    text = QStringLiteral("DONE");
  }
  SetLabelText(point_, text);
  view_->setAccessibleDescription(text);
}

void CoachWindow::ShowScene() {
  state_.cursor = cursorShown_ ? std::optional<Spot>(game_.cursor()) : std::nullopt;
  renderer_.Render(game_, state_, scene_);
  view_->update();
}

}  // namespace gravlet::coach
