/*
 * Builds the window and wires it to the session in a loop: board signals and command actions call
 * the session, the session says it changed, and ShowPanel copies its texts back into the widgets.
 * The game itself stays in the session. The Why and History buttons trigger the same actions as
 * the keys, so both take one path. Order matters in the constructor: the number field exists
 * before AddCommands uses it, and the labels before the first ShowPanel fills them.
 */
#include "coach/coach_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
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
#include <QVBoxLayout>

#include "coach/board_accessible.h"
#include "coach/history_view.h"
#include "coach/question.h"
#include "kit/display_text.h"
#include "kit/label_text.h"

namespace gravlet::coach {
namespace {

// A panel label that a screen reader can read and select from, but that never
// takes the keyboard from the board.
QLabel* AddPanelLabel(QWidget* parent, QBoxLayout* side, const QString& name, bool wrap) {
  auto* l = new QLabel(parent);
  l->setAccessibleName(name);
  l->setWordWrap(wrap);
  l->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  // Set after the interaction flags, because Qt gives a label with keyboard selection a click
  // focus policy of its own, and a click on it would then take the keyboard.
  l->setFocusPolicy(Qt::NoFocus);
  side->addWidget(l);
  return l;
}

// A line edit that says when the focus leaves it.
class NumberEdit final : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

 signals:
  void Left();

 protected:
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    // A context menu takes the focus with the popup reason and gives it back. Counting that as
    // leaving would wipe a half-typed number as soon as the menu opened.
    if (event->reason() != Qt::PopupFocusReason) emit Left();
  }
};

}  // namespace

// A null feedback is replaced by a SystemFeedback here, so the slots below call feedback_ without
// a check.
CoachWindow::CoachWindow(std::unique_ptr<Feedback> feedback, GameNumber number, unsigned threads,
                         Analyst::Work work, Prover::Work proofs)
    : feedback_(feedback ? std::move(feedback) : std::make_unique<SystemFeedback>()),
      session_({.number = number,
                .threads = threads,
                .work = std::move(work),
                .proofs = std::move(proofs),
                .post = {},
                .later = {}}) {
  // The static's initializer runs once for the process, however many windows are made, as the
  // accessibility factories are global to Qt.
  static const bool accessible = [] {
    InstallLabelAccessibility();  // the labels: their texts readable, their changes told
    QAccessible::installFactory(BoardAccessibleFactory);
    return true;
  }();
  Q_UNUSED(accessible);
  setWindowTitle(QStringLiteral("Gravlet Coach"));
  setWindowIcon(pictures_.icon());
  session_.SetAsk([this](const QString& question) { return AskYesNo(this, question); });

  auto* central = new QWidget(this);
  auto* layout = new QHBoxLayout(central);
  view_ = new BoardView(session_, pictures_, central);
  // The stretch gives the board whatever width the window gains; the scroll area beside it is
  // fixed in width further down.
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
  // Each call appends to the panel's layout, so the order of the calls is the order of the labels
  // on screen.
  auto label = [&](const QString& name, bool wrap = false) {
    return AddPanelLabel(central, side, name, wrap);
  };

  auto* numberRow = new QHBoxLayout;
  auto* numberCaption = new QLabel(QStringLiteral("&Game number"), central);
  auto* numberEdit = new NumberEdit(central);
  // The member is a plain QLineEdit; the local pointer keeps the type whose Left signal is
  // connected below.
  number_ = numberEdit;
  number_->setAccessibleName(QStringLiteral("Game number"));
  number_->setToolTip(QStringLiteral("Gravlets, a dash and the number, e.g. 5-12345"));
  // Checks the shape, not the range: "9-9999999999" can be typed and is left to the session to
  // judge. Enter is reported only for a full match, so "5-" alone goes nowhere.
  number_->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("([0-9]-)?[0-9]{1,10}")), number_));
  numberCaption->setBuddy(number_);
  numberRow->addWidget(numberCaption);
  numberRow->addWidget(number_);
  side->addLayout(numberRow);
  // Left without Enter: the game being played shows again.
  connect(numberEdit, &NumberEdit::Left, &session_,
          [this] { number_->setText(session_.panel().number); });
  // The field takes the session's number again whether or not a game started, so a text that was
  // turned down does not stay. The keyboard goes to the board only after a start; otherwise the
  // player can type on.
  connect(number_, &QLineEdit::returnPressed, &session_, [this] {
    const bool started = session_.EnterGameName(number_->text());
    number_->setText(session_.panel().number);
    if (started) view_->setFocus();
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
  connect(oddsSwitch_, &QCheckBox::toggled, &session_, &CoachSession::SetOddsShown);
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

  auto* row = new QHBoxLayout;
  side->addLayout(row);
  // Clicked, they leave the keyboard with the board.
  whyButton_ = new QPushButton(QStringLiteral("Why certain? (W)"), central);
  whyButton_->setFocusPolicy(Qt::TabFocus);
  row->addWidget(whyButton_);
  historyButton_ = new QPushButton(QStringLiteral("History (H)"), central);
  historyButton_->setFocusPolicy(Qt::TabFocus);
  historyButton_->setVisible(false);  // until games are kept
  row->addWidget(historyButton_);
  why_ = label(QStringLiteral("Why certain"), true);
  historyMessage_ = label(QStringLiteral("History"), true);
  historyMessage_->setWordWrap(false);  // one line

  label(QStringLiteral("Keys"), true)
      ->setText(QStringLiteral("Arrows move, Space or Enter presses, N new game, "
                               "3 / 4 / 5 Gravlets, O odds, W why certain, H history"));
  central->setMinimumWidth(PictureRect.width() + 260);
  // The search goes through all depths, so it also meets the labels inside the scroll area.
  // Without the limit a long line could make the panel wider than the fixed width below.
  for (QLabel* l : central->findChildren<QLabel*>()) l->setMaximumWidth(260);
  // Leaves room for the upright scroll bar even while it is hidden, so that its coming does not
  // cover the texts. There is no sideways scrolling to reach what is cut off.
  scroll->setFixedWidth(260 + scroll->verticalScrollBar()->sizeHint().width() + 4);
  setCentralWidget(central);

  // The board's input, to the session.
  connect(view_, &BoardView::Clicked, &session_, &CoachSession::Press);
  connect(view_, &BoardView::Moved, &session_, &CoachSession::Move);
  connect(view_, &BoardView::CursorPressed, &session_, &CoachSession::PressCursor);
  connect(view_, &BoardView::Pointed, &session_, &CoachSession::Point);
  connect(view_, &BoardView::MousePressed, &session_, &CoachSession::SetPressed);
  connect(view_, &BoardView::FocusChanged, &session_, &CoachSession::SetCursorShown);
  // Must come before the two button connections, which take their receivers from commands_; those
  // pointers are null until now.
  AddCommands();
  connect(whyButton_, &QPushButton::clicked, commands_.why, &QAction::trigger);
  connect(historyButton_, &QPushButton::clicked, commands_.history, &QAction::trigger);

  // What the session says, shown.
  connect(&session_, &CoachSession::Changed, this, &CoachWindow::ShowPanel);
  connect(&session_, &CoachSession::Refused, this, [this] { feedback_->Beep(); });
  connect(&session_, &CoachSession::WrongCount, this, [this](const QString& message) {
    feedback_->Beep();
    feedback_->Message(this, MessageText(message.toStdString()));
  });
  connect(&session_, &CoachSession::HistoryChanged, this, [this] {
    // The session can be without a history, and then there is nothing for the button to open.
    historyButton_->setVisible(session_.history() != nullptr);
    historyMessage_->setToolTip(
        session_.historyMessage());  // the whole line, where the panel cuts it
    if (historyView_) ShowHistoryView();
  });
  ShowPanel();
  view_->setFocus();

  // Start at the largest zoom the screen has room for, beside the panel.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    constexpr int Panel = 340, Margins = 40;
    // With 1920 by 1080 available, the room is 1580 by 1000, and a board that fits it makes a
    // window of at most 1920 by 1040. Without a primary screen the window keeps its default size.
    const QSize room = screen->availableGeometry().size() - QSize(Panel, Margins + 40);
    resize(BoardView::FittingSize(room, screen->devicePixelRatio()) + QSize(Panel, Margins));
  }
}

void CoachWindow::AddCommands() {
  // Window-wide keys: the number field keeps the digits typed into it, as a
  // line edit takes its text keys before any shortcut.
  const auto add = [this](const QString& text, const QKeySequence& key = {}) {
    auto* action = new QAction(text, this);
    action->setShortcut(key);
    // A shortcut works only once its action is attached to a widget; attached to the window, it
    // works wherever the focus is inside it. An empty key leaves the action without a shortcut.
    addAction(action);
    return action;
  };
  commands_.newGame = add(QStringLiteral("&New game"), QKeySequence(Qt::Key_N));
  connect(commands_.newGame, &QAction::triggered, &session_, [this] { session_.StartNewGame(); });
  // Count and key step together: i = 2 is key 5 for MinGravlets + 2 Gravlets. They match only
  // while MinGravlets is 3.
  for (int i = 0; i < 3; ++i) {
    const int gravlets = MinGravlets + i;
    QAction* action = commands_.gravlets[i] =
        add(QStringLiteral("&%1 Gravlets").arg(gravlets), QKeySequence(Qt::Key_3 + i));
    connect(action, &QAction::triggered, &session_,
            [this, gravlets] { session_.StartNewGame(gravlets); });
  }
  // Alt+G stays the caption's, which leads to the field.
  commands_.gameNumber = add(QStringLiteral("&Game number..."));
  connect(commands_.gameNumber, &QAction::triggered, number_, [this] {
    number_->setFocus(Qt::ShortcutFocusReason);
    // With all of it selected, the first character typed replaces the game shown.
    number_->selectAll();
  });
  commands_.odds = add(QStringLiteral("Show &odds"), QKeySequence(Qt::Key_O));
  commands_.odds->setCheckable(true);
  // Uses triggered, which comes from the player's act, and not toggled, which ShowPanel's
  // setChecked would set off as well.
  connect(commands_.odds, &QAction::triggered, &session_, &CoachSession::SetOddsShown);
  commands_.why = add(QStringLiteral("&Why certain?"), QKeySequence(Qt::Key_W));
  connect(commands_.why, &QAction::triggered, &session_, [this] { session_.AskWhy(); });
  commands_.history = add(QStringLiteral("&History"), QKeySequence(Qt::Key_H));
  connect(commands_.history, &QAction::triggered, this, &CoachWindow::ShowHistory);
  commands_.quit = add(QStringLiteral("&Quit"), QKeySequence(QKeySequence::Quit));
  // Goes through close(), so that closeEvent can still ask and keep the window open.
  connect(commands_.quit, &QAction::triggered, this, &QWidget::close);
}

void CoachWindow::ShowPanel() {
  const PanelTexts panel = session_.panel();
  // A number being typed is left alone while the field has the focus; the Left signal puts the
  // session's number back afterwards.
  if (!number_->hasFocus() && number_->text() != panel.number) number_->setText(panel.number);
  SetLabelText(gravlets_, panel.gravlets);
  SetLabelText(scoreTitle_, panel.scoreTitle);
  SetLabelText(score_, panel.score);
  SetLabelText(probesUsed_, panel.probesUsed);
  SetLabelText(markers_, panel.markers);
  SetLabelText(reportTitle_, panel.reportTitle);
  SetLabelText(report_, panel.report);
  // On a change this emits toggled, which hands the session the value just read from it. Setting
  // the same value again emits nothing, so the two settle instead of calling each other forever.
  oddsSwitch_->setChecked(session_.oddsShown());
  commands_.odds->setChecked(session_.oddsShown());
  SetLabelText(odds_, panel.odds);
  // While the session says the odds are not current, both texts stay up but look disabled.
  odds_->setEnabled(panel.oddsCurrent);
  point_->setEnabled(panel.oddsCurrent);
  SetLabelText(point_, panel.pointed);
  // Rows are added at the end, which leaves the rows already there alone: with 4 rows and 6 texts,
  // the texts at 4 and 5 are added. Fewer texts than rows empties the list first, and it is filled
  // again from the start.
  if (probeList_->count() > panel.probes.size()) probeList_->clear();
  for (qsizetype i = probeList_->count(); i < panel.probes.size(); ++i) {
    probeList_->addItem(panel.probes[i]);
  }
  SetLabelText(verdict_, panel.verdict);
  SetLabelText(why_, panel.why);
  SetLabelText(historyMessage_, panel.history);
}

void CoachWindow::ShowHistory() {
  if (!session_.history()) {
    feedback_->Beep();
    return;
  }
  // Made at the first call and used again afterwards, so the replay signal is connected just once.
  if (!historyView_) {
    historyView_ = new HistoryView(this);
    connect(historyView_, &HistoryView::ReplayRequested, &session_,
            [this](quint32 number, int gravlets) {
              // Comes before Replay, so that this window is in front if the session asks its
              // question about the game being left.
              activateWindow();
              session_.Replay(number, gravlets);
              view_->setFocus();
            });
  }
  // Filled before it is shown, so it opens with the present games.
  ShowHistoryView();
  historyView_->ShowOver(this);
}

void CoachWindow::closeEvent(QCloseEvent* event) {
  // Without a history there is nothing to ask. If the answer is no, ignoring the event is what
  // keeps the window open.
  if (History* history = session_.history(); history && !AskBeforeClosing(this, *history))
    return event->ignore();
  QMainWindow::closeEvent(event);
}

void CoachWindow::ShowHistoryView() {
  // The list joins the saved games and those still waiting, so a game that could not be written
  // yet is shown too.
  historyView_->SetHistory(session_.history()->games(), session_.historyMessage());
}

}  // namespace gravlet::coach

#include "coach_window.moc"
