// The game window under a long stream of seeded random events: presses,
// releases, clicks and double clicks of any mouse button on any control,
// every menu entry but Exit, side windows closed again, and the wrong-count
// box answered in every way it can be. After each event the window must show
// exactly its Board, the Board must keep the game's rules, and every click
// must have done to the game what the core does with it.
//
// GRAVLET_MONKEY_SEED and GRAVLET_MONKEY_EVENTS choose the run. A failure
// names the seed and the event, and lists the events before it, so that the
// run can be replayed up to that point.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/game.h"
#include "core/texts.h"
#include "support/board_rules.h"
#include "side/side_window_set.h"
#include "kit/display_text.h"
#include "kit/feedback.h"
#include "window/picture.h"
#include "window/radar.h"

namespace gravlet {
namespace {

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoull(value, nullptr, 0) : fallback;
}

std::string Str(const QString& text) { return text.toStdString(); }

// Counts the beeps, and shows the real wrong-count box and answers it the
// way the monkey picks: OK clicked, Return, Escape or the close box. While
// the box is up it also clicks into the main window, which must not react.
class MonkeyFeedback final : public Feedback {
 public:
  void Beep() override { ++beeps; }

  void Message(QWidget* owner, const QString& text) override {
    messages.push_back(text);
    QTimer::singleShot(0, owner, [this, text] { Answer(text); });
    SystemFeedback().Message(owner, text);
  }

  int beeps = 0;
  std::vector<QString> messages;
  std::string problem;  // what went wrong with a box, if anything
  std::mt19937_64* random = nullptr;
  std::function<void()> whileOpen;  // tries the blocked main window
  std::map<std::string, int> answers;

 private:
  int waits_ = 0;

  void Answer(const QString& text) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      // Not up yet, or not modal: look again shortly, and close whatever box
      // there is rather than hang in its event loop.
      if (++waits_ < 100) {
        QTimer::singleShot(10, [this, text] { Answer(text); });
        return;
      }
      problem = "the wrong-count box did not come up modal";
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* any = qobject_cast<QMessageBox*>(widget)) any->done(0);
      }
      return;
    }
    waits_ = 0;
    if (Str(box->windowTitle()) != "Gravlet") problem = "the box is not titled Gravlet";
    if (box->text() != text) problem = "the box shows another text";
    if (box->buttons().size() != 1 || box->button(QMessageBox::Ok) == nullptr) {
      problem = "the box has more than its OK button";
    }
    if (whileOpen) whileOpen();

    static const char* const ways[] = {"OK", "Return", "Escape", "close box"};
    const int way = static_cast<int>((*random)() % 4);
    ++answers[ways[way]];
    switch (way) {
      case 0: QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton); break;
      case 1: QTest::keyClick(box, Qt::Key_Return); break;
      case 2: QTest::keyClick(box, Qt::Key_Escape); break;
      default: box->close(); break;
    }
    if (box->isVisible()) {
      problem = std::string("the box stayed open after ") + ways[way];
      box->done(0);
    }
  }
};

enum class Kind { Sector, Launch, Done, Elsewhere };

struct Target {
  Kind kind = Kind::Elsewhere;
  int index = 0;
};

std::string Describe(Target target) {
  switch (target.kind) {
    case Kind::Sector: return "Sector" + std::to_string(target.index);
    case Kind::Launch: return "BorderPic" + std::to_string(target.index);
    case Kind::Done: return "ButtonDone";
    case Kind::Elsewhere: return "the client area";
  }
  return {};
}

const char* ButtonName(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return "left";
    case Qt::RightButton: return "right";
    default: return "middle";
  }
}

const char* const MenuEntries[] = {
    // the new games first: ChooseMenuEntry favours them
    "mnuNew",  "mnu3",         "mnu4",      "mnu5",    "mnuRules",  "mnuDirect", "mnuIndirect",
    "mnuEdge", "mnuDiversion", "mnuOrigin", "mnuMiss", "mnuHidden", "mnuSample", "mnuAbout",
};

class Monkey {
 public:
  explicit Monkey(std::uint64_t seed) : random_(seed) {
    auto feedback = std::make_unique<MonkeyFeedback>();
    feedback_ = feedback.get();
    feedback_->random = &random_;
    feedback_->whileOpen = [this] { ClickWhileBlocked(); };
    radar_ = std::make_unique<Radar>(std::move(feedback), std::make_unique<ClockRandom>(seed));
    radar_->show();
    window_ = radar_->windowHandle();
    for (int k = 0; k < SectorCount; ++k) targets_[radar_->Sector(k)] = {Kind::Sector, k};
    for (int p = 0; p < PositionCount; ++p) targets_[radar_->BorderPic(p)] = {Kind::Launch, p};
    targets_[radar_->ButtonDone()] = {Kind::Done, 0};
    // What the controls themselves received, whatever the monkey meant.
    for (const auto& [widget, target] : targets_) {
      auto* picture = static_cast<Picture*>(widget);
      const Kind kind = target.kind;
      QObject::connect(picture, &Picture::pressed, [this, kind] { ++received_[kind][0]; });
      QObject::connect(picture, &Picture::released, [this, kind] { ++received_[kind][1]; });
      QObject::connect(picture, &Picture::clicked, [this, kind] { ++received_[kind][2]; });
    }
    for (const char* name : {"lblScore", "lblProbes", "Label1", "lblReportTitle", "lblReport",
                             "lblDone", "lblNumGravlets"}) {
      labels_[name] = radar_->findChild<QLabel*>(QString::fromLatin1(name));
    }
    model_ = radar_->board();
  }

  ~Monkey() {
    // Leave no button down for the next test, and no side window open.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      if (held_ & button) QTest::mouseRelease(window_, button, {}, QPoint(1, 1));
    }
    CloseSideWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  bool Exposed() { return QTest::qWaitForWindowExposed(radar_.get()); }

  // One random event; returns what it was.
  std::string Step() {
    beepsBefore_ = feedback_->beeps;
    messagesBefore_ = feedback_->messages.size();
    expectedBeeps_ = 0;
    expectedMessages_.clear();
    problems_.clear();
    predicted_ = !uncertain_;
    eventUncertain_ = uncertain_;

    const int roll = Roll(100);
    std::string what;
    if (held_ != Qt::NoButton) {
      if (roll < 60)
        what = ReleaseOne();
      else if (roll < 85)
        what = PressAnother();
      else if (roll < 95)
        what = ChooseMenuEntry();
      else
        what = CloseASideWindow();
    } else {
      if (roll < 70)
        what = Click(PickTarget());
      else if (roll < 74)
        what = DoubleClick(PickTarget());
      else if (roll < 90)
        what = Press(RandomButton(), PickTarget());
      else if (roll < 97)
        what = ChooseMenuEntry();
      else
        what = CloseASideWindow();
    }
    eventUncertain_ = eventUncertain_ || uncertain_;
    if (held_ == Qt::NoButton) uncertain_ = false;
    return what;
  }

  // Everything that must hold after the event; empty when all does.
  std::string Problems() {
    std::ostringstream out;
    for (const std::string& problem : problems_) out << "  " << problem << "\n";
    if (!feedback_->problem.empty()) out << "  " << feedback_->problem << "\n";
    const Board& board = radar_->board();

    if (predicted_) {
      if (!rules::SameGame(board, model_)) {
        out << "  the game is not what the core makes of the event:" << Differences(board, model_);
      }
      const int beeps = feedback_->beeps - beepsBefore_;
      if (beeps != expectedBeeps_) {
        out << "  " << beeps << " beeps where " << expectedBeeps_ << " were due\n";
      }
      const std::vector<QString> shown(feedback_->messages.begin() + messagesBefore_,
                                       feedback_->messages.end());
      if (shown != expectedMessages_) {
        out << "  " << shown.size() << " wrong-count boxes where " << expectedMessages_.size()
            << " were due, or with another text\n";
      }
    }
    model_ = board;

    // A launch button held down shows pressed. When the toolkit may have
    // handed the mouse to another control (a held button's control vanished
    // or a box took the mouse), which one holds it is unknown while any
    // button is down; once every button is up, none may show pressed.
    std::uint32_t mayShowPressed = 0;
    if (held_ != Qt::NoButton) {
      if (uncertain_)
        mayShowPressed = ~std::uint32_t{0};
      else if (grabbed_.kind == Kind::Launch)
        mayShowPressed = 1u << grabbed_.index;
    } else {
      for (int p = 0; p < PositionCount; ++p) {
        if (radar_->BorderPic(p)->shows() == ImageButtonInv) {
          out << "  BorderPic" << p << " shows pressed with every mouse button up\n";
        }
      }
    }
    // DONE in the same way: its picture is only known again once it has
    // been pressed or released since, and with every button up it is raised.
    if (eventUncertain_) doneShows_ = radar_->ButtonDone()->shows();
    if (held_ == Qt::NoButton && radar_->ButtonDone()->shows() == ImageDoneInv) {
      out << "  DONE shows pressed with every mouse button up\n";
    }
    if (const char* broken = rules::BrokenBoardRule(board, finished_, example_, mayShowPressed)) {
      out << "  broken rule: " << broken << "\n";
    }
    out << DisplayProblems(board);
    out << SideWindowProblems();
    return out.str();
  }

  std::string Statistics() const {
    std::ostringstream out;
    for (const auto& [name, count] : counts_) out << "  " << name << ": " << count << "\n";
    for (const auto& [name, count] : feedback_->answers) {
      out << "  box answered with " << name << ": " << count << "\n";
    }
    out << "  beeps: " << feedback_->beeps << "\n";
    return out.str();
  }

  // Every kind of event the monkey sends, every outcome it must provoke and
  // every kind of control that must have received presses, releases and
  // clicks, that never happened in the run.
  std::vector<std::string> Unexercised() const {
    std::vector<std::string> missing;
    std::vector<std::string> wanted = {
        "clicks",       "double clicks",           "presses",
        "releases",     "launch clicks",           "sector clicks",
        "games graded", "DONE with a wrong count", "side windows closed"};
    for (const char* entry : MenuEntries) wanted.push_back(std::string("menu ") + entry);
    for (const std::string& name : wanted) {
      if (counts_.count(name) == 0) missing.push_back(name);
    }
    for (const char* way : {"OK", "Return", "Escape", "close box"}) {
      if (feedback_->answers.count(way) == 0)
        missing.push_back(std::string("box answered with ") + way);
    }
    if (feedback_->beeps == 0) missing.push_back("beeps");
    const std::pair<Kind, const char*> kinds[] = {
        {Kind::Sector, "a sector"}, {Kind::Launch, "a launch button"}, {Kind::Done, "DONE"}};
    const char* const events[] = {"press", "release", "click"};
    for (const auto& [kind, name] : kinds) {
      const auto found = received_.find(kind);
      for (int e = 0; e < 3; ++e) {
        if (found == received_.end() || found->second[e] == 0) {
          missing.push_back(std::string("no ") + events[e] + " reached " + name);
        }
      }
    }
    return missing;
  }

 private:
  int Roll(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }

  Qt::MouseButton RandomButton() {
    static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::LeftButton,
                                              Qt::RightButton, Qt::MiddleButton};
    return buttons[Roll(5)];
  }

  QWidget* WidgetOf(Target target) const {
    switch (target.kind) {
      case Kind::Sector: return radar_->Sector(target.index);
      case Kind::Launch: return radar_->BorderPic(target.index);
      case Kind::Done: return radar_->ButtonDone();
      case Kind::Elsewhere: return nullptr;
    }
    return nullptr;
  }

  // A point of the main window, in its own coordinates, on the target.
  QPoint PointOn(Target target) {
    if (QWidget* widget = WidgetOf(target)) {
      const QPoint local(Roll(widget->width()), Roll(widget->height()));
      return widget->mapTo(radar_.get(), local);
    }
    // Anywhere in the client area: the panels, the labels, the grid lines.
    QWidget* client = radar_->centralWidget();
    return client->mapTo(radar_.get(), QPoint(Roll(client->width()), Roll(client->height())));
  }

  // What the mouse would hit at a point of the main window.
  Target TargetAt(QPoint point) const {
    QWidget* widget = radar_->childAt(point);
    const auto found = targets_.find(widget);
    return found == targets_.end() ? Target{} : found->second;
  }

  // Mostly what a player aims at: sectors, kept near the number of Gravlets
  // so that games get graded; launch positions, mostly unused ones; DONE.
  Target PickTarget() {
    const Board& board = radar_->board();
    const int roll = Roll(100);
    if (roll < 50) {
      const int marked = rules::Showing(board, ImageMark);
      std::vector<int> wanted;
      const int aim = Roll(10);
      for (int k = 0; k < SectorCount; ++k) {
        const auto [col, row] = SectorToColRow(k);
        const bool mark = board.SectorShows[k] == ImageMark;
        if (marked > board.NumGravlets && aim < 6 && mark) wanted.push_back(k);
        // Now and then a player who knows where they are.
        if (marked < board.NumGravlets && aim < 3 && !mark && board.Grid.occupied(row, col)) {
          wanted.push_back(k);
        }
      }
      if (wanted.empty()) return {Kind::Sector, Roll(SectorCount)};
      return {Kind::Sector, wanted[Roll(static_cast<int>(wanted.size()))]};
    }
    if (roll < 85) {
      std::vector<int> unused;
      for (int p = 0; p < PositionCount; ++p) {
        if (board.BorderUsed[p] == 0) unused.push_back(p);
      }
      if (!unused.empty() && Roll(3) > 0) {
        return {Kind::Launch, unused[Roll(static_cast<int>(unused.size()))]};
      }
      return {Kind::Launch, Roll(PositionCount)};
    }
    if (roll < 95) return {Kind::Done, 0};
    return {Kind::Elsewhere, 0};
  }

  std::string Click(Target aim) {
    const QPoint point = PointOn(aim);
    ++counts_["clicks"];
    std::string what = "click on " + Describe(TargetAt(point));
    PressAt(Qt::LeftButton, point);
    ReleaseAt(Qt::LeftButton, point);
    return what;
  }

  std::string DoubleClick(Target aim) {
    const QPoint point = PointOn(aim);
    ++counts_["double clicks"];
    const Target first = TargetAt(point);
    std::string what = "double click on " + Describe(first);
    // The toolkit delivers press, release, press (with a double click),
    // release, and each release over the control is a click. QTest sends
    // the four at once, so the model runs first: the second press finds
    // what the first click left, and a graded DONE is gone by then.
    ModelPress(Qt::LeftButton, point, first);
    ModelRelease(Qt::LeftButton, point);
    const bool doneGone = first.kind == Kind::Done && !model_.DoneVisible;
    ModelPress(Qt::LeftButton, point, doneGone ? Target{} : first);
    ModelRelease(Qt::LeftButton, point);
    QTest::mouseDClick(window_, Qt::LeftButton, {}, point);
    return what;
  }

  std::string Press(Qt::MouseButton button, Target aim) {
    const QPoint point = PointOn(aim);
    ++counts_["presses"];
    std::string what = std::string("press ") + ButtonName(button) + " on " +
                       Describe(held_ == Qt::NoButton ? TargetAt(point) : grabbed_);
    PressAt(button, point);
    return what;
  }

  std::string PressAnother() {
    std::vector<Qt::MouseButton> free;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      if (!(held_ & button)) free.push_back(button);
    }
    if (free.empty()) return ReleaseOne();
    return Press(free[Roll(static_cast<int>(free.size()))], PickTarget());
  }

  std::string ReleaseOne() {
    std::vector<Qt::MouseButton> down;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      if (held_ & button) down.push_back(button);
    }
    const Qt::MouseButton button = down[Roll(static_cast<int>(down.size()))];
    // Half the time over the control that has the mouse, else anywhere.
    const QPoint point = Roll(2) == 0 ? PointOn(grabbed_) : PointOn(PickTarget());
    ++counts_["releases"];
    std::string what = std::string("release ") + ButtonName(button) + " of " + Describe(grabbed_) +
                       " over " + Describe(TargetAt(point));
    ReleaseAt(button, point);
    return what;
  }

  void PressAt(Qt::MouseButton button, QPoint point) {
    ModelPress(button, point);
    QTest::mousePress(window_, button, {}, point);
  }

  void ReleaseAt(Qt::MouseButton button, QPoint point) {
    ModelRelease(button, point);
    QTest::mouseRelease(window_, button, {}, point);
  }

  // The first button down picks the control under the mouse; it gets every
  // press and release until the last button comes up.
  void ModelPress(Qt::MouseButton button, QPoint point, std::optional<Target> under = {}) {
    if (held_ == Qt::NoButton) grabbed_ = under ? *under : TargetAt(point);
    held_ |= button;
    if (grabbed_.kind == Kind::Launch) {
      const int p = grabbed_.index;
      if (model_.BorderUsed[p] == 0) {
        model_.ButtonShows[p] = ImageButtonInv;
        if (!model_.BoardLocked) model_.ReportText = text::LaunchingProbe;
      }
    }
    if (grabbed_.kind == Kind::Done) doneShows_ = ImageDoneInv;
  }

  void ModelRelease(Qt::MouseButton button, QPoint point) {
    held_ &= ~button;
    const Target target = grabbed_;
    if (held_ == Qt::NoButton) grabbed_ = {};
    QWidget* widget = WidgetOf(target);
    const bool click = button == Qt::LeftButton && widget != nullptr &&
                       widget->rect().contains(widget->mapFrom(radar_.get(), point));
    switch (target.kind) {
      case Kind::Launch: {
        const int p = target.index;
        if (model_.BorderUsed[p] == 0) model_.ButtonShows[p] = ImageButton;
        if (click) ClickLaunch(p);
        break;
      }
      case Kind::Sector:
        if (click) ClickSector(target.index);
        break;
      case Kind::Done:
        doneShows_ = ImageDone;
        if (click) ClickDone();
        break;
      case Kind::Elsewhere: break;
    }
  }

  // What the clicks did, as far as the model knows for sure.
  void Count(const char* what) {
    if (!uncertain_) ++counts_[what];
  }

  void Note(const char* broken) {
    if (broken) problems_.push_back(std::string("broken rule: ") + broken);
  }

  void ClickLaunch(int p) {
    Count("launch clicks");
    const Board before = model_;
    std::vector<ColRow> path;
    const auto outcome = LaunchProbe(model_, p, &path);
    Note(rules::BrokenLaunchRule(before, model_, p, outcome, path));
    if (!outcome) ++expectedBeeps_;
  }

  void ClickSector(int k) {
    Count("sector clicks");
    const Board before = model_;
    const bool toggled = ToggleSector(model_, k);
    Note(rules::BrokenToggleRule(before, model_, k, toggled));
    if (!toggled) ++expectedBeeps_;
  }

  void ClickDone() {
    const bool sure = !uncertain_;  // else the click may have gone elsewhere
    const Board before = model_;
    const FinishOutcome outcome = FinishGame(model_);
    Note(rules::BrokenFinishRule(before, model_, outcome));
    switch (outcome.kind) {
      case FinishOutcome::Refused:
        Count("DONE refused");
        ++expectedBeeps_;
        break;
      case FinishOutcome::WrongCount:
        Count("DONE with a wrong count");
        ++expectedBeeps_;
        expectedMessages_.push_back(MessageText(outcome.message));
        // A button still held while the box takes the mouse may come up
        // anywhere: stop predicting until every button is up.
        if (held_ != Qt::NoButton) uncertain_ = true;
        break;
      case FinishOutcome::Finished:
        Count("games graded");
        if (sure) finished_ = true;
        // DONE disappears under a button still held on it, and the toolkit
        // gives the next press to whatever is under the mouse.
        if (held_ != Qt::NoButton) uncertain_ = true;
        break;
    }
  }

  // Called while the wrong-count box is up: the main window takes no input.
  void ClickWhileBlocked() {
    const QPoint point = PointOn(PickTarget());
    QTest::mouseClick(window_, Qt::LeftButton, {}, point);
  }

  std::string ChooseMenuEntry() {
    // Half the time a new game, so that most events fall on a game in play.
    const int entries = static_cast<int>(std::size(MenuEntries));
    const char* name = MenuEntries[Roll(2) == 0 ? Roll(4) : Roll(entries)];
    ++counts_[std::string("menu ") + name];
    auto* action = radar_->findChild<QAction*>(QString::fromLatin1(name));
    if (action == nullptr) {
      problems_.push_back(std::string("no menu entry ") + name);
      return name;
    }
    const Board before = radar_->board();
    const int countBefore = radar_->gravletCount();
    const int beepsBefore = feedback_->beeps;
    action->trigger();
    const Board& board = radar_->board();
    predicted_ = false;
    // The controls under a held button may have changed under it.
    if (held_ != Qt::NoButton) uncertain_ = true;

    const std::string entry = name;
    const auto expect = [this](bool holds, const char* what) {
      if (!holds) problems_.push_back(what);
    };
    if (entry == "mnuNew" || entry == "mnu3" || entry == "mnu4" || entry == "mnu5") {
      finished_ = example_ = false;
      const int count = entry == "mnuNew" ? countBefore : entry[3] - '0';
      expect(radar_->gravletCount() == count, "the chosen number of Gravlets");
      expect(board.NumGravlets == count, "a new game hides the chosen number of Gravlets");
      expect(!board.BoardLocked && board.DoneVisible, "a new game is in play");
      expect(board.Score == 1000 && board.ProbesUsed == 0 && board.MarkerIndex == 0,
             "a new game starts at 1000 with no probe used");
      expect(rules::Showing(board, ImageSpace) == SectorCount, "a new game has no marker");
      expect(rules::UsedPositions(board) == 0, "a new game has every position unused");
      expect(board.ReportTitle == text::NewQuadrant, "a new game reports a new quadrant");
      expect(feedback_->beeps == beepsBefore, "a new game makes no sound");
    } else if (entry == "mnuSample") {
      finished_ = false;
      example_ = true;
      int tiles = 0;
      for (Image shows : board.ButtonShows) tiles += IsProbeTile(shows);
      expect(radar_->gravletCount() == 5 && board.NumGravlets == 5, "the sample run has five");
      expect(board.Score == 200 && board.ProbesUsed == 32, "the sample run uses every position");
      expect(feedback_->beeps - beepsBefore == tiles / 2,
             "the sample run beeps once for each probe that left elsewhere");
      for (int k = 0; k < SectorCount; ++k) {
        const auto [col, row] = SectorToColRow(k);
        expect((board.SectorShows[k] == ImageGravlet) == board.Grid.occupied(row, col),
               "the sample run shows its Gravlets where they lie");
      }
      expect(board.ReportTitle == text::ExampleTitle, "the sample run is an example");
    } else if (entry == "mnuRules" || entry == "mnuAbout") {
      expect(rules::SameGame(before, board), "a side window leaves the game alone");
      QWidget* window = entry == "mnuRules" ? RulesWindow() : AboutWindow();
      expect(window != nullptr && window->isVisible(), "the side window is shown");
    } else {
      // A fixed example: the interrupted game's counters stay on display.
      finished_ = false;
      example_ = true;
      expect(board.Grid.cells == before.Grid.cells && board.NumGravlets == before.NumGravlets &&
                 board.MarkerIndex == before.MarkerIndex && board.Score == before.Score &&
                 board.ProbesUsed == before.ProbesUsed && board.ScoreTitle == before.ScoreTitle,
             "an example leaves the interrupted game's counters alone");
      expect(radar_->gravletCount() == countBefore, "an example keeps the chosen number");
      expect(feedback_->beeps == beepsBefore, "an example makes no sound");
    }
    if (entry != "mnuRules" && entry != "mnuAbout" && entry != "mnuNew" && entry[3] != '3' &&
        entry[3] != '4' && entry[3] != '5') {
      expect(board.BoardLocked && !board.DoneVisible && rules::UsedPositions(board) == 32,
             "an example leaves nothing to play");
      expect(board.ReportTitle == text::ExampleTitle, "an example is titled so");
    }
    return std::string("menu ") + name;
  }

  std::string CloseASideWindow() {
    std::vector<QWidget*> open;
    if (RulesWindow()) open.push_back(RulesWindow());
    if (AboutWindow()) open.push_back(AboutWindow());
    if (open.empty()) return ChooseMenuEntry();
    QWidget* window = open[Roll(static_cast<int>(open.size()))];
    const std::string name = Str(window->objectName());
    ++counts_["side windows closed"];
    auto* closeButton = window->findChild<QPushButton*>(QStringLiteral("cmdClose"));
    // The mouse cannot click the Close button while it holds a button down
    // on the game (and QTest would forget that button).
    if (closeButton && held_ == Qt::NoButton && Roll(2) == 0) {
      QTest::mouseClick(closeButton, Qt::LeftButton);
    } else {
      window->close();
    }
    // A closed window lingers hidden until its deferred delete; sometimes
    // let that run, sometimes ask for the window again before it has.
    if (Roll(2) == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    predicted_ = true;  // nothing in the game may change
    if ((name == "Help" ? RulesWindow() : AboutWindow()) != nullptr) {
      problems_.push_back("the " + name + " window stayed open");
    }
    return "close " + name;
  }

  std::string Differences(const Board& shown, const Board& due) const {
    std::ostringstream out;
    if (shown.Score != due.Score) out << " Score " << shown.Score << " not " << due.Score << ";";
    if (shown.ProbesUsed != due.ProbesUsed) out << " ProbesUsed " << shown.ProbesUsed << ";";
    if (shown.BoardLocked != due.BoardLocked) out << " BoardLocked;";
    if (shown.DoneVisible != due.DoneVisible) out << " DoneVisible;";
    if (shown.BorderUsed != due.BorderUsed) out << " BorderUsed;";
    if (shown.ReportText != due.ReportText) out << " ReportText \"" << shown.ReportText << "\";";
    if (shown.ReportTitle != due.ReportTitle)
      out << " ReportTitle \"" << shown.ReportTitle << "\";";
    for (int k = 0; k < SectorCount; ++k) {
      if (shown.SectorShows[k] != due.SectorShows[k]) {
        out << " SectorShows[" << k << "] " << shown.SectorShows[k] << " not " << due.SectorShows[k]
            << ";";
      }
    }
    for (int p = 0; p < PositionCount; ++p) {
      if (shown.ButtonShows[p] != due.ButtonShows[p]) {
        out << " ButtonShows[" << p << "] " << shown.ButtonShows[p] << " not " << due.ButtonShows[p]
            << ";";
      }
    }
    return out.str() + "\n";
  }

  std::string DisplayProblems(const Board& board) const {
    std::ostringstream out;
    for (int k = 0; k < SectorCount; ++k) {
      if (radar_->Sector(k)->shows() != board.SectorShows[k]) {
        out << "  Sector" << k << " shows " << radar_->Sector(k)->shows() << ", the board "
            << board.SectorShows[k] << "\n";
      }
    }
    for (int p = 0; p < PositionCount; ++p) {
      if (radar_->BorderPic(p)->shows() != board.ButtonShows[p]) {
        out << "  BorderPic" << p << " shows " << radar_->BorderPic(p)->shows() << ", the board "
            << board.ButtonShows[p] << "\n";
      }
    }
    const auto label = [&](const char* name, const QString& due) {
      const QString shown = labels_.at(name)->text();
      if (shown != due) {
        out << "  " << name << " reads \"" << Str(shown) << "\", not \"" << Str(due) << "\"\n";
      }
    };
    label("lblScore", QString::number(board.Score));
    label("lblProbes", QString::number(board.ProbesUsed));
    label("Label1", LabelText(board.ScoreTitle));
    label("lblReportTitle", LabelText(board.ReportTitle));
    label("lblReport", LabelText(board.ReportText));
    label("lblNumGravlets", QString::number(radar_->gravletCount()));
    if (radar_->ButtonDone()->isVisible() != board.DoneVisible ||
        labels_.at("lblDone")->isVisible() != board.DoneVisible) {
      out << "  DONE and its caption are not shown exactly while DoneVisible\n";
    }
    if (radar_->ButtonDone()->shows() != doneShows_) {
      out << "  DONE shows " << radar_->ButtonDone()->shows() << ", due " << doneShows_ << "\n";
    }
    int checked = 0;
    for (int n = MinGravlets; n <= MaxGravlets; ++n) {
      auto* entry = radar_->findChild<QAction*>(QStringLiteral("mnu%1").arg(n));
      if (entry->isChecked()) checked += n == radar_->gravletCount() ? 1 : 10;
    }
    if (checked != 1) out << "  the check mark is not on the chosen number alone\n";
    return out.str();
  }

  std::string SideWindowProblems() const {
    int rules = 0, about = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (!widget->isVisible()) continue;
      rules += widget->objectName() == QLatin1String("Help");
      about += widget->objectName() == QLatin1String("About");
    }
    if (rules > 1 || about > 1) return "  a side window is shown twice\n";
    if ((RulesWindow() != nullptr) != (rules == 1) || (AboutWindow() != nullptr) != (about == 1)) {
      return "  the side windows shown are not the ones open\n";
    }
    return {};
  }

  std::mt19937_64 random_;
  MonkeyFeedback* feedback_ = nullptr;
  std::unique_ptr<Radar> radar_;
  QWindow* window_ = nullptr;
  std::map<QWidget*, Target> targets_;
  std::map<std::string, QLabel*> labels_;

  Board model_;            // the game as the core makes it, event by event
  Qt::MouseButtons held_;  // buttons down
  Target grabbed_;         // the control that has the mouse while any is down
  Image doneShows_ = ImageDone;
  bool finished_ = false;        // the last change of game was a graded DONE
  bool example_ = false;         // an example screen is up
  bool predicted_ = true;        // the event's effect on the game was modelled
  bool uncertain_ = false;       // a held button's control may have changed
  bool eventUncertain_ = false;  // ... at some time during this event
  int expectedBeeps_ = 0;
  std::vector<QString> expectedMessages_;
  int beepsBefore_ = 0;
  std::size_t messagesBefore_ = 0;
  std::vector<std::string> problems_;
  std::map<std::string, int> counts_;
  std::map<Kind, std::array<int, 3>> received_;  // presses, releases, clicks
};

TEST(Monkey, EveryEventLeavesTheWindowShowingAGameThatKeepsTheRules) {
  const std::uint64_t seed = FromEnvironment("GRAVLET_MONKEY_SEED", 20250613);
  const std::uint64_t events = FromEnvironment("GRAVLET_MONKEY_EVENTS", 20000);
  std::printf("monkey: seed %llu, %llu events\n", static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(events));

  Monkey monkey(seed);
  ASSERT_TRUE(monkey.Exposed());
  std::deque<std::string> recent;
  for (std::uint64_t i = 0; i < events; ++i) {
    const std::string what = monkey.Step();
    recent.push_back(std::to_string(i) + ": " + what);
    if (recent.size() > 25) recent.pop_front();
    const std::string problems = monkey.Problems();
    if (!problems.empty()) {
      std::string log;
      for (const std::string& line : recent) log += "    " + line + "\n";
      FAIL() << "seed " << seed << ", event " << i << " (" << what << "):\n"
             << problems << "  the events up to it:\n"
             << log << "  replay: GRAVLET_MONKEY_SEED=" << seed
             << " GRAVLET_MONKEY_EVENTS=" << i + 1;
    }
  }
  std::printf("monkey: %llu events, every check held\n%s", static_cast<unsigned long long>(events),
              monkey.Statistics().c_str());
  // A run as long as the usual one must have tried everything: a monkey
  // whose events stopped landing would pass every check above.
  if (events >= 20000) {
    std::string missing;
    for (const std::string& name : monkey.Unexercised()) missing += "  " + name + "\n";
    EXPECT_TRUE(missing.empty()) << "never exercised in " << events << " events:\n" << missing;
  }
}

}  // namespace
}  // namespace gravlet
