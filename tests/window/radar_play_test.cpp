// The game window played through its controls, headless: presses, clicks,
// DONE, menus during a press, settings, new games, closing.
#include "radar_fixture.h"

namespace gravlet::testing {
namespace {

TEST_F(RadarTest, LaunchButtonShowsThePressThenTheOutcome) {
  Picture* button = radar_->BorderPic(3);
  Press(button);
  EXPECT_EQ(button->shows(), ImageButtonInv);
  EXPECT_EQ(LabelText("lblReport"), "Launching Probe.....");
  EXPECT_EQ(LabelText("lblReportTitle"), "New Quadrant:");
  ReleaseOutside(button);
  EXPECT_EQ(button->shows(), ImageButton);
  EXPECT_EQ(LabelText("lblReport"), "Launching Probe.....");
  EXPECT_EQ(radar_->board().BorderUsed[3], 0) << "no click, no launch";

  Click(button);  // straight into the Gravlet of sector 3
  EXPECT_EQ(button->shows(), ImageHit);
  EXPECT_EQ(LabelText("lblScore"), "975");
  EXPECT_EQ(LabelText("lblProbes"), "1");
  EXPECT_EQ(LabelText("lblReportTitle"), "Current Analysis:");
  EXPECT_EQ(Label("lblReport")->text(), gravlet::LabelText(text::HitReport()));

  // Every other position, shown exactly as the core leaves the board.
  for (int p = 0; p < PositionCount; ++p) {
    Board expected = radar_->board();
    const bool accepted = LaunchProbe(expected, p).has_value();
    const int beeps = feedback_->record().beeps;
    Click(radar_->BorderPic(p));
    SCOPED_TRACE(p);
    EXPECT_EQ(feedback_->record().beeps, beeps + (accepted ? 0 : 1));
    ExpectShows(expected);
  }
}

TEST_F(RadarTest, UsedPositionIgnoresThePressAndBeepsOnTheClick) {
  Click(radar_->BorderPic(3));
  const std::string report = LabelText("lblReport");
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    Press(radar_->BorderPic(3), button);
    EXPECT_EQ(radar_->BorderPic(3)->shows(), ImageHit);
    EXPECT_EQ(LabelText("lblReport"), report);
    ReleaseOutside(radar_->BorderPic(3), button);
    EXPECT_EQ(radar_->BorderPic(3)->shows(), ImageHit);
  }
  EXPECT_EQ(feedback_->record().beeps, 0);
  Click(radar_->BorderPic(3));
  EXPECT_EQ(feedback_->record().beeps, 1);
  EXPECT_EQ(LabelText("lblScore"), "975");
  EXPECT_EQ(LabelText("lblProbes"), "1");
}

TEST_F(RadarTest, SectorClicksToggleTheMarker) {
  Picture* sector = radar_->Sector(27);
  Click(sector);
  EXPECT_EQ(sector->shows(), ImageMark);
  Click(sector, Qt::RightButton);
  EXPECT_EQ(sector->shows(), ImageMark) << "only the left button clicks";
  Click(sector);
  EXPECT_EQ(sector->shows(), ImageSpace);
  EXPECT_EQ(feedback_->record().beeps, 0);
}

TEST_F(RadarTest, DonePictureIsPressedOnlyWhileHeld) {
  Picture* done = radar_->ButtonDone();
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    Press(done, button);
    EXPECT_EQ(done->shows(), ImageDoneInv);
    ReleaseOutside(done, button);
    EXPECT_EQ(done->shows(), ImageDone);
  }
  EXPECT_TRUE(feedback_->record().events.empty()) << "no click, no grading";
  EXPECT_FALSE(radar_->board().BoardLocked);
}

TEST_F(RadarTest, WrongCountBeepsThenShowsTheMessageAndChangesNothing) {
  Click(radar_->Sector(3));
  Click(radar_->Sector(20));
  Click(radar_->BorderPic(0));
  const Board before = radar_->board();

  Click(radar_->ButtonDone());
  EXPECT_EQ(feedback_->record().events, (std::vector<std::string>{"beep", "message"}));
  ASSERT_EQ(feedback_->record().messages.size(), 1);
  EXPECT_EQ(Str(feedback_->record().messages[0]),
            "You have only placed 2 Sector Markers.\n"
            "Click on the Grid Squares to toggle Markers On or Off.\n"
            "Mark the  5 Sectors indicating where you think\n"
            "the 5 Gravlets are located, then select 'DONE'.");

  const Board& after = radar_->board();
  EXPECT_EQ(after.SectorShows, before.SectorShows);
  EXPECT_EQ(after.ButtonShows, before.ButtonShows);
  EXPECT_EQ(after.Score, before.Score);
  EXPECT_EQ(after.ReportText, before.ReportText);
  EXPECT_FALSE(after.BoardLocked);
  ExpectShows(before);
  EXPECT_EQ(radar_->ButtonDone()->shows(), ImageDone);

  // The player moves markers and tries again.
  Click(radar_->Sector(20));
  Click(radar_->ButtonDone());
  ASSERT_EQ(feedback_->record().messages.size(), 2);
  EXPECT_TRUE(feedback_->record().messages[1].startsWith("You have only placed 1 Sector Marker."));
  EXPECT_EQ(feedback_->record().beeps, 2);
}

TEST_F(RadarTest, DoneGradesTheGameAndLocksItsBoard) {
  MarkHiddenSectors();
  Click(radar_->BorderPic(0));
  Board expected = radar_->board();
  ASSERT_EQ(FinishGame(expected).kind, FinishOutcome::Finished);

  Click(radar_->ButtonDone());
  EXPECT_TRUE(feedback_->record().events.empty());
  ExpectShows(expected);
  EXPECT_FALSE(radar_->ButtonDone()->isVisible());
  EXPECT_FALSE(Label("lblDone")->isVisible());
  EXPECT_EQ(LabelText("Label1"), "Final Score");
  EXPECT_EQ(LabelText("lblReportTitle"), "Final Report:");
  for (int sector : Hidden) EXPECT_EQ(radar_->Sector(sector)->shows(), ImageCorrect);

  // Locked: a press on a fresh position shows the press but not the
  // launching text; its click marks the buttons at no cost; sectors beep.
  const std::string report = LabelText("lblReport");
  const std::string score = LabelText("lblScore");
  Picture* fresh = radar_->BorderPic(5);
  Press(fresh);
  EXPECT_EQ(fresh->shows(), ImageButtonInv);
  EXPECT_EQ(LabelText("lblReport"), report);
  ReleaseOutside(fresh);
  EXPECT_EQ(fresh->shows(), ImageButton);
  Click(fresh);
  EXPECT_NE(fresh->shows(), ImageButton);
  EXPECT_EQ(LabelText("lblReport"), report);
  EXPECT_EQ(LabelText("lblScore"), score);
  EXPECT_TRUE(feedback_->record().events.empty());
  Click(radar_->Sector(0));
  EXPECT_EQ(feedback_->record().beeps, 1);
  EXPECT_EQ(radar_->Sector(0)->shows(), ImageSpace);
}

// A menu opened from the keyboard while the mouse holds a picture down takes
// the mouse, and the release goes to the menu. The picture must come up all
// the same, whether the menu starts a new game or is left again; and a new
// game started while the press still holds ends it too, so that its release
// clicks nothing on the new board.
TEST_F(RadarTest, PictureHeldWhileAMenuIsUsedComesUp) {
  const auto gameMenu = [this](Picture* held, Qt::Key key) {
    QTest::keyClick(radar_.get(), Qt::Key_G, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the Game menu is up";
    ReleaseThroughWindow(held);  // into the menu
    QTest::keyClick(menu, key);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
  };
  const struct {
    const char* name;
    Picture* held;
    Image pressed, raised;
    std::function<void(Picture*)> useMenu;
    bool newGame;
  } cases[] = {
      {"DONE, Game menu, New", radar_->ButtonDone(), ImageDoneInv, ImageDone,
       [&](Picture* held) { gameMenu(held, Qt::Key_N); }, true},
      {"DONE, Game menu left", radar_->ButtonDone(), ImageDoneInv, ImageDone,
       [&](Picture* held) { gameMenu(held, Qt::Key_Escape); }, false},
      {"launch button, Game menu left", radar_->BorderPic(5), ImageButtonInv, ImageButton,
       [&](Picture* held) { gameMenu(held, Qt::Key_Escape); }, false},
      {"DONE, new game at once", radar_->ButtonDone(), ImageDoneInv, ImageDone,
       [this](Picture* held) {
         Action("mnuNew")->trigger();
         ReleaseThroughWindow(held);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Click(radar_->BorderPic(0));  // a game in play, so that a new one shows
    const int used = radar_->board().ProbesUsed;
    PressThroughWindow(c.held);
    ASSERT_EQ(c.held->shows(), c.pressed);
    c.useMenu(c.held);
    EXPECT_EQ(radar_->board().ProbesUsed, c.newGame ? 0 : used);
    EXPECT_EQ(c.held->shows(), c.raised);
    ExpectShows(radar_->board());
    EXPECT_TRUE(feedback_->record().events.empty()) << "the release clicked nothing";
    Action("mnuNew")->trigger();
    EXPECT_EQ(c.held->shows(), c.raised) << "in the next game too";
    feedback_->record().events.clear();
  }
}

// A left click on DONE while the right button holds it grades the game, and
// DONE vanishes under the right button. A left press on a launch button then
// gets no release from the toolkit, which has no control holding the mouse:
// the button must not be left pressed when both come up.
TEST_F(RadarTest, NoLaunchButtonStaysPressedAfterDoneVanishesUnderAHeldButton) {
  MarkHiddenSectors();
  Picture* done = radar_->ButtonDone();
  Picture* launch = radar_->BorderPic(5);
  PressThroughWindow(done, Qt::RightButton);
  PressThroughWindow(done);
  ReleaseThroughWindow(done);
  ASSERT_TRUE(radar_->board().BoardLocked) << "graded";
  ASSERT_FALSE(done->isVisible());

  PressThroughWindow(launch);
  ReleaseThroughWindow(launch);
  ReleaseThroughWindow(launch, Qt::RightButton);
  EXPECT_EQ(launch->shows(), ImageButton);
  EXPECT_EQ(radar_->board().ButtonShows[5], ImageButton);
  EXPECT_EQ(radar_->board().BorderUsed[5], 0) << "the press clicked nothing";

  Action("mnuNew")->trigger();
  EXPECT_EQ(done->shows(), ImageDone);
  Click(launch);  // and the next click is an ordinary one
  EXPECT_NE(radar_->board().BorderUsed[5], 0);
}

// A window that loses the focus keeps the mouse: a side window coming up
// between the press and the release must not cost the click.
TEST_F(RadarTest, ClickStandsWhenAnotherWindowTakesTheFocusMidway) {
  Board expected = radar_->board();
  ASSERT_TRUE(LaunchProbe(expected, 5).has_value());
  radar_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(radar_.get()));
  PressThroughWindow(radar_->BorderPic(5));
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  ReleaseThroughWindow(radar_->BorderPic(5));
  EXPECT_EQ(radar_->board().ProbesUsed, expected.ProbesUsed);
  ExpectShows(expected);
}

TEST_F(RadarTest, SettingsEntriesMoveTheCheckMarkAndStartANewGame) {
  for (int n : {3, 4, 5, 5}) {
    SCOPED_TRACE(n);
    Click(radar_->BorderPic(12));
    Click(radar_->Sector(9));
    const QImage before = radar_->backingImage().copy();
    const std::size_t taken = random_->taken();

    Action(("mnu" + std::to_string(n)).c_str())->trigger();
    for (int m = MinGravlets; m <= MaxGravlets; ++m) {
      EXPECT_EQ(Action(("mnu" + std::to_string(m)).c_str())->isChecked(), m == n) << m;
    }
    EXPECT_EQ(LabelText("lblNumGravlets"), std::to_string(n));
    EXPECT_EQ(radar_->gravletCount(), n);
    EXPECT_EQ(radar_->board().NumGravlets, n);
    EXPECT_GE(random_->taken(), taken + StarNumbers + 2 * n);
    EXPECT_NE(radar_->backingImage(), before) << "a new star field";
    EXPECT_EQ(radar_->BorderPic(12)->shows(), ImageButton);
    EXPECT_EQ(radar_->Sector(9)->shows(), ImageSpace);
    EXPECT_EQ(LabelText("lblScore"), "1000");
    EXPECT_EQ(LabelText("lblProbes"), "0");
    EXPECT_EQ(LabelText("lblReportTitle"), "New Quadrant:");
  }
}

TEST_F(RadarTest, NewGameKeepsTheChosenNumberAndWipesTheCanvas) {
  Action("mnu4")->trigger();
  MarkHiddenSectors();  // any four or five marks: the count is wrong or right
  const Rgb red{255, 0, 0};
  radar_->canvas().Line(40, 162, 145, 162, red);
  radar_->ShowBoard();
  EXPECT_EQ(PixelAt(Grab(Client()), 100, 162), red) << "seen through an empty sector";

  Action("mnuNew")->trigger();
  EXPECT_NE(PixelAt(radar_->backingImage(), 100, 162), red);
  EXPECT_NE(PixelAt(Grab(Client()), 100, 162), red);
  EXPECT_EQ(radar_->board().NumGravlets, 4);
  EXPECT_TRUE(Action("mnu4")->isChecked());
  EXPECT_EQ(LabelText("lblNumGravlets"), "4");
  EXPECT_TRUE(radar_->ButtonDone()->isVisible());
  for (int k = 0; k < SectorCount; ++k) EXPECT_EQ(radar_->Sector(k)->shows(), ImageSpace);
}

TEST_F(RadarTest, PicturesComposeOverTheBackingImage) {
  Click(radar_->Sector(27));
  const QImage shown = Grab(Client());
  const QImage& backing = radar_->backingImage();
  const QImage mark =
      radar_->pictures().pixmap(ImageMark).toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage button =
      radar_->pictures().pixmap(ImageButton).toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint sector = radar_->Sector(27)->pos();
  const QPoint launch = radar_->BorderPic(30)->pos();
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const QRgb markPixel = mark.pixel(x, y);
      const QPoint at = sector + QPoint(x, y);
      ASSERT_EQ(shown.pixel(at),
                qAlpha(markPixel) == 0 ? backing.pixel(at) : (markPixel | 0xff000000u))
          << x << ", " << y;
      ASSERT_EQ(shown.pixel(launch + QPoint(x, y)), button.pixel(x, y)) << x << ", " << y;
    }
  }
  // Empty sectors and the field around them show the painting itself.
  for (int y = 40; y <= 320; ++y) {
    for (int x = 40; x <= 320; ++x) {
      if (QRect(sector, QSize(32, 32)).contains(x, y)) continue;
      ASSERT_EQ(shown.pixel(x, y), backing.pixel(x, y)) << x << ", " << y;
    }
  }
}

TEST_F(RadarTest, UncoveringOrRestoringRunsNoPaintingCode) {
  const QImage before = Grab(Client());
  const std::size_t taken = random_->taken();
  radar_->showMinimized();
  QCoreApplication::processEvents();
  radar_->showNormal();
  radar_->hide();
  radar_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(radar_.get()));
  Client()->repaint();
  EXPECT_EQ(random_->taken(), taken);
  EXPECT_EQ(Grab(Client()), before);
}

TEST_F(RadarTest, ExitEndsTheProgramAtOnce) {
  QTimer::singleShot(0, [this] { Action("mnuExit")->trigger(); });
  QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(radar_->isVisible()) << "no closing steps ran";
}

TEST_F(RadarTest, ClosingTheWindowEndsTheProgram) {
  QTimer::singleShot(0, [this] { radar_->close(); });
  QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(radar_->isVisible());
}

TEST(SystemFeedbackTest, MessageBoxHasTheTitleOneOkButtonAndNoIcon) {
  QWidget owner;
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  struct Seen {
    bool found = false;
    bool modal = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::Information;
    int buttons = 0;
    bool okHasIcon = true;
    Qt::TextFormat format = Qt::AutoText;
  } seen;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen.found = true;
    seen.modal = box->isModal();
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = static_cast<int>(box->buttons().size());
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    seen.okHasIcon = ok && !ok->icon().isNull();
    seen.format = box->textFormat();
    if (ok) ok->click();
  });
  QTimer::singleShot(10000, [] {
    if (QWidget* stuck = QApplication::activeModalWidget()) stuck->close();
  });
  SystemFeedback().Message(&owner, MessageText("one\rtwo <b>\rthree"));
  ASSERT_TRUE(seen.found);
  EXPECT_TRUE(seen.modal);
  EXPECT_EQ(Str(seen.title), "Gravlet");
  EXPECT_EQ(Str(seen.text), "one\ntwo <b>\nthree");
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen.buttons, 1);
  EXPECT_FALSE(seen.okHasIcon);
  EXPECT_EQ(seen.format, Qt::PlainText);
}

}  // namespace
}  // namespace gravlet::testing
