// What assistive technology learns from the game window, headless: the
// accessible interfaces of its controls, their press actions and the change
// events they send.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "core/game.h"
#include "side/side_window_set.h"
#include "support/boards.h"
#include "window/accessibility.h"
#include "window/radar.h"
#include "support/images.h"
#include "support/feedback.h"
#include "support/scripted_random.h"

namespace gravlet {
namespace {

using gravlet::testing::BoardWithGravlets;
using gravlet::testing::RecordingFeedback;
using gravlet::testing::ScriptedRandom;
using gravlet::testing::SeededAfter;

std::string Str(const QString& text) { return text.toStdString(); }

class AccessibleControls : public ::testing::Test {
 protected:
  void SetUp() override { radar_ = MakeRadar(feedback_); }
  void TearDown() override {
    CloseSideWindows();
    radar_.reset();
    twin_.reset();
  }

  static std::unique_ptr<Radar> MakeRadar(RecordingFeedback*& feedback) {
    auto recorder = std::make_unique<RecordingFeedback>();
    feedback = recorder.get();
    auto radar = std::make_unique<Radar>(
        std::move(recorder),
        std::make_unique<ScriptedRandom>(std::vector<double>{}, SeededAfter{}));
    radar->show();  // nothing can press a control of a window not shown
    return radar;
  }

  // The game's hidden Gravlets replaced by a layout of the test's own.
  void HideGravletsAt(std::initializer_list<int> sectors) {
    radar_->board().Grid = BoardWithGravlets(std::vector<int>(sectors)).Grid;
  }

  static QAccessibleInterface* Of(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(iface, nullptr);
    return iface;
  }
  static std::string Name(QObject* o) { return Str(Of(o)->text(QAccessible::Name)); }
  static std::string Description(QObject* o) { return Str(Of(o)->text(QAccessible::Description)); }

  // The press action as assistive technology calls it; it takes effect from
  // the event loop.
  static void Press(QObject* control) {
    QAccessibleActionInterface* actions = Of(control)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
  }

  QLabel* Label(const char* name) const {
    return radar_->findChild<QLabel*>(QString::fromLatin1(name));
  }

  std::unique_ptr<Radar> radar_;
  std::unique_ptr<Radar> twin_;
  RecordingFeedback* feedback_ = nullptr;
  RecordingFeedback* twinFeedback_ = nullptr;
};

// A name must say where the control stands: checked against the window's own
// geometry, not against a copy of the naming rule.
TEST_F(AccessibleControls, NamesSayWhereEachControlStands) {
  const QRegularExpression sectorName(QStringLiteral("^Row ([1-8]), column ([1-8])$"));
  for (int k = 0; k < SectorCount; ++k) {
    Picture* sector = radar_->Sector(k);
    EXPECT_EQ(Of(sector)->role(), QAccessible::Button);
    const auto match = sectorName.match(QString::fromStdString(Name(sector)));
    ASSERT_TRUE(match.hasMatch()) << Name(sector);
    const int row = match.captured(1).toInt() - 1;
    const int col = match.captured(2).toInt() - 1;
    EXPECT_EQ(sector->pos(), SectorPosition(SectorIndex(col, row))) << Name(sector);
  }
  const QRegularExpression launchName(
      QStringLiteral("^(Top|Bottom), column ([1-8])$|^(Left|Right), row ([1-8])$"));
  std::set<std::string> names;
  for (int p = 0; p < PositionCount; ++p) {
    Picture* button = radar_->BorderPic(p);
    EXPECT_EQ(Of(button)->role(), QAccessible::Button);
    const auto match = launchName.match(QString::fromStdString(Name(button)));
    ASSERT_TRUE(match.hasMatch()) << Name(button);
    names.insert(Name(button));
    // The sector next to the button is in the named column or row, and the
    // button stands on the named side of the field.
    const QPoint at = button->pos();
    const QString side = match.captured(1) + match.captured(3);
    if (side == QLatin1String("Top") || side == QLatin1String("Bottom")) {
      const int col = match.captured(2).toInt() - 1;
      EXPECT_EQ(at.x(), SectorPosition(SectorIndex(col, 0)).x()) << Name(button);
      EXPECT_EQ(at.y() < SectorPosition(0).y(), side == QLatin1String("Top")) << Name(button);
      EXPECT_TRUE(at.y() < SectorPosition(0).y() || at.y() > SectorPosition(63).y());
    } else {
      const int row = match.captured(4).toInt() - 1;
      EXPECT_EQ(at.y(), SectorPosition(SectorIndex(0, row)).y()) << Name(button);
      EXPECT_EQ(at.x() < SectorPosition(0).x(), side == QLatin1String("Left")) << Name(button);
      EXPECT_TRUE(at.x() < SectorPosition(0).x() || at.x() > SectorPosition(63).x());
    }
  }
  EXPECT_EQ(names.size(), 32u);
  EXPECT_EQ(Name(radar_->ButtonDone()), "Done");
  EXPECT_EQ(Of(radar_->ButtonDone())->role(), QAccessible::Button);
}

// One game by press actions alone on a layout whose outcomes are plain:
// Gravlets down the diagonal from the top-left corner.
TEST_F(AccessibleControls, DescriptionsFollowTheBoardThroughAGame) {
  HideGravletsAt({0, 9, 18, 27, 36});
  for (int p = 0; p < PositionCount; ++p) EXPECT_EQ(Description(radar_->BorderPic(p)), "unused");
  for (int k = 0; k < SectorCount; ++k) EXPECT_EQ(Description(radar_->Sector(k)), "empty");

  Press(radar_->BorderPic(0));  // into the Gravlet in its entry cell
  Press(radar_->BorderPic(1));  // beside that Gravlet: straight back
  Press(radar_->BorderPic(7));  // down the free right-hand column
  const std::vector<std::pair<int, std::string>> launched = {
      {0, "captured"},
      {1, "sent back"},
      {7, "exit pair with Bottom, column 8"},
      {16, "exit pair with Top, column 8"},
  };
  for (const auto& [p, description] : launched) {
    EXPECT_EQ(Description(radar_->BorderPic(p)), description) << p;
  }
  EXPECT_EQ(Description(radar_->BorderPic(2)), "unused");
  EXPECT_EQ(Str(Of(Label("lblScore"))->text(QAccessible::Value)), "900");
  EXPECT_EQ(Str(Of(Label("lblProbes"))->text(QAccessible::Value)), "4");

  for (int k : {0, 9, 18, 63, 62}) Press(radar_->Sector(k));
  EXPECT_EQ(Description(radar_->Sector(9)), "marked");
  EXPECT_TRUE(Of(radar_->Sector(9))->state().checked);
  EXPECT_FALSE(Of(radar_->Sector(10))->state().checked);
  EXPECT_FALSE(Of(radar_->ButtonDone())->state().invisible);

  Press(radar_->ButtonDone());
  EXPECT_EQ(feedback_->record().beeps, 0);
  const std::vector<std::pair<int, std::string>> graded = {
      {0, "marked, Gravlet found"},
      {18, "marked, Gravlet found"},
      {63, "marked, no Gravlet here"},
      {27, "Gravlet"},
      {36, "Gravlet"},
      {5, "empty"},
  };
  for (const auto& [k, description] : graded) {
    EXPECT_EQ(Description(radar_->Sector(k)), description) << k;
    EXPECT_FALSE(Of(radar_->Sector(k))->state().checked) << k;
  }
  EXPECT_TRUE(Of(radar_->ButtonDone())->state().invisible);
  EXPECT_EQ(Str(Of(Label("lblScore"))->text(QAccessible::Value)), "500");
  EXPECT_EQ(Str(Of(Label("Label1"))->text(QAccessible::Value)), "Final Score");
}

// The press action is a left click: the same board, beeps and messages as a
// mouse click on a twin window started from the same numbers, refusals
// included (a used position, DONE with the wrong count, a locked board).
TEST_F(AccessibleControls, PressActionDoesWhatALeftClickDoes) {
  twin_ = MakeRadar(twinFeedback_);
  const auto pressBoth = [this](auto control) {
    Press(control(*radar_));
    QTest::mouseClick(control(*twin_), Qt::LeftButton);
    const Board& a = radar_->board();
    const Board& b = twin_->board();
    EXPECT_EQ(a.ButtonShows, b.ButtonShows);
    EXPECT_EQ(a.SectorShows, b.SectorShows);
    EXPECT_EQ(std::tie(a.Score, a.ProbesUsed, a.ReportTitle, a.ReportText, a.DoneVisible),
              std::tie(b.Score, b.ProbesUsed, b.ReportTitle, b.ReportText, b.DoneVisible));
    EXPECT_EQ(feedback_->record().events, twinFeedback_->record().events);
    EXPECT_EQ(feedback_->record().messages, twinFeedback_->record().messages);
  };
  const auto launch = [](int p) { return [p](Radar& r) { return r.BorderPic(p); }; };
  const auto sector = [](int k) { return [k](Radar& r) { return r.Sector(k); }; };
  const auto done = [](Radar& r) { return r.ButtonDone(); };

  for (int p : {0, 5, 10, 0, 20, 31}) pressBoth(launch(p));
  for (int k : {1, 2, 2, 3}) pressBoth(sector(k));
  pressBoth(done);  // two markers for five Gravlets
  for (int k : {4, 5, 6}) pressBoth(sector(k));
  pressBoth(done);
  pressBoth(launch(12));  // locked: marked, but free of charge
  pressBoth(sector(8));
  EXPECT_GE(feedback_->record().beeps, 3);
  EXPECT_EQ(feedback_->record().messages.size(), 1);
}

// Nothing a mouse could not do: no press reaches a hidden DONE or a window
// under a modal box.
TEST_F(AccessibleControls, PressActionRefusedWhereAClickCannotReach) {
  {
    QDialog box(radar_.get());
    box.setModal(true);
    box.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &box);
    Press(radar_->Sector(0));
    Press(radar_->BorderPic(0));
  }
  EXPECT_EQ(radar_->board().SectorShows[0], ImageSpace);
  EXPECT_EQ(radar_->board().BorderUsed[0], 0);

  radar_->board().DoneVisible = false;
  radar_->ShowBoard();
  Press(radar_->ButtonDone());
  EXPECT_TRUE(feedback_->record().events.empty());
}

// A mouse held on a launch button: the button reads as pressed and the
// report as launching; released, it is raised again. (The change events
// that go with this need a live accessibility bus: the bus test checks them.)
TEST_F(AccessibleControls, APressHeldReadsAsPressed) {
  QTest::mousePress(radar_->BorderPic(5), Qt::RightButton);  // no click follows
  EXPECT_EQ(Description(radar_->BorderPic(5)), "pressed");
  EXPECT_TRUE(Of(radar_->BorderPic(5))->state().pressed);
  EXPECT_EQ(Str(Of(Label("lblReport"))->text(QAccessible::Value)), "Launching Probe.....");
  QTest::mouseRelease(radar_->BorderPic(5), Qt::RightButton);
  EXPECT_FALSE(Of(radar_->BorderPic(5))->state().pressed);
  EXPECT_EQ(Description(radar_->BorderPic(5)), "unused");
  QTest::mousePress(radar_->ButtonDone(), Qt::RightButton);
  EXPECT_TRUE(Of(radar_->ButtonDone())->state().pressed);
  QTest::mouseRelease(radar_->ButtonDone(), Qt::RightButton);
  EXPECT_FALSE(Of(radar_->ButtonDone())->state().pressed);
}

// Fourteen tiles, up to sixteen pairs: a tile used twice still names the
// right partner. With no Gravlets every probe crosses straight over.
TEST(LaunchButtonDescription, ATileUsedTwiceNamesTheRightPartner) {
  Board board = BoardWithGravlets({});
  board.ButtonShows.fill(ImageButton);
  for (int p : {0, 23, 1, 22}) board.ButtonShows[p] = ImageProbe(0);
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "exit pair with Bottom, column 1"},
      {23, "exit pair with Top, column 1"},
      {1, "exit pair with Bottom, column 2"},
      {22, "exit pair with Top, column 2"},
  };
  for (const auto& [p, description] : cases) {
    EXPECT_EQ(Str(LaunchButtonDescription(p, board.ButtonShows, board)), description) << p;
  }
}

// Labels give the text they show, paragraphs and all; the side windows'
// captions and texts read as text.
TEST_F(AccessibleControls, TextsReadAsShown) {
  QAccessibleInterface* report = Of(Label("lblReport"));
  ASSERT_NE(report->textInterface(), nullptr);
  EXPECT_EQ(report->role(), QAccessible::StaticText);
  EXPECT_EQ(Str(report->text(QAccessible::Name)), "Report");
  const QString shown = Label("lblReport")->text();
  EXPECT_TRUE(shown.contains(QStringLiteral("\n\n")));
  EXPECT_EQ(report->textInterface()->text(0, -1), shown);
  EXPECT_EQ(report->textInterface()->characterCount(), shown.size());
  EXPECT_EQ(report->textInterface()->text(0, 5), shown.left(5));

  ShowAbout(radar_.get(), radar_->pictures().icon());
  QWidget* about = AboutWindow();
  ASSERT_NE(about, nullptr);
  std::vector<std::string> captions;
  for (QLabel* label : about->findChildren<QLabel*>()) {
    QAccessibleInterface* iface = Of(label);
    EXPECT_EQ(iface->text(QAccessible::Name), label->text());
    EXPECT_EQ(iface->textInterface()->text(0, -1), label->text());
    captions.push_back(Str(label->text()));
  }
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Version  1 . 0 . 0"), captions.end());
  auto* comments = about->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
  QAccessibleTextInterface* commentsText = Of(comments)->textInterface();
  EXPECT_TRUE(commentsText->text(0, commentsText->characterCount())
                  .contains(QStringLiteral("Your Mission:")));

  ShowRules(radar_.get(), radar_->pictures().icon());
  auto* rules = RulesWindow()->findChild<QPlainTextEdit*>(QStringLiteral("HelpText"));
  QAccessibleInterface* rulesText = Of(rules);
  EXPECT_EQ(Str(rulesText->text(QAccessible::Name)), "Rules");
  EXPECT_TRUE(rulesText->state().readOnly);
  EXPECT_EQ(rulesText->textInterface()->text(0, rulesText->textInterface()->characterCount()),
            rules->toPlainText());
}

// Where a screen-reader user reads how controls are named (the manual page,
// the README and the software centre's description), every name quoted must
// be one the game really gives, and each shows both a sector's and a launch
// button's.
QString Passage(const char* path, const QString& from, const QString& to) {
  QFile file(QString::fromLatin1(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(file.readAll());
  const qsizetype start = text.indexOf(from);
  if (start < 0) return {};
  const qsizetype end = text.indexOf(to, start + from.size());
  return text.mid(start, end < 0 ? -1 : end - start).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

TEST_F(AccessibleControls, GuidesForScreenReadersQuoteNamesTheGameGives) {
  QSet<QString> sectorNames, buttonNames;
  for (int k = 0; k < SectorCount; ++k) sectorNames.insert(Name(radar_->Sector(k)).c_str());
  for (int p = 0; p < PositionCount; ++p) buttonNames.insert(Name(radar_->BorderPic(p)).c_str());
  const struct {
    const char* path;
    QString from, to;
  } guides[] = {
      {GRAVLET_MAN_PAGE, QStringLiteral(".SH ACCESSIBILITY"), QStringLiteral(".SH ")},
      {GRAVLET_README, QStringLiteral("## Playing with a screen reader"), QStringLiteral("\n#")},
      {GRAVLET_METAINFO, QStringLiteral("played with a screen reader"), QStringLiteral("</p>")},
  };
  for (const auto& guide : guides) {
    SCOPED_TRACE(guide.path);
    const QString text = Passage(guide.path, guide.from, guide.to);
    ASSERT_FALSE(text.isEmpty()) << "no passage for screen-reader users";
    int sectors = 0, buttons = 0;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("\"([^\"]*)\"")).globalMatch(text);
    while (it.hasNext()) {
      const QString name = it.next().captured(1);
      if (sectorNames.contains(name)) {
        ++sectors;
      } else if (buttonNames.contains(name)) {
        ++buttons;
      } else {
        ADD_FAILURE() << "quotes a name the game does not give: " << Str(name);
      }
    }
    EXPECT_GE(sectors, 1);
    EXPECT_GE(buttons, 1);
  }
}

}  // namespace
}  // namespace gravlet
