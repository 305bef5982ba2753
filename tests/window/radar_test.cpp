// The game window as it starts and looks: its game, size, labels, pictures,
// names and menus, headless.
#include "radar_fixture.h"

namespace gravlet::testing {
namespace {

TEST_F(RadarTest, StartsWithAFreshGameOfFivePaintedBeforeItWasHidden) {
  const Board& board = radar_->board();
  // The numbers for the stars came first, so the Gravlets sit where the
  // numbers after them say.
  int occupied = 0;
  for (int k = 0; k < SectorCount; ++k) {
    const auto [col, row] = SectorToColRow(k);
    occupied += board.Grid.occupied(row, col);
  }
  EXPECT_EQ(occupied, 5);
  for (int sector : Hidden) {
    const auto [col, row] = SectorToColRow(sector);
    EXPECT_TRUE(board.Grid.occupied(row, col)) << sector;
  }
  EXPECT_EQ(PixelAt(radar_->backingImage(), 125, 125), colour::White);

  EXPECT_TRUE(Action("mnu5")->isChecked());
  EXPECT_FALSE(Action("mnu4")->isChecked());
  EXPECT_FALSE(Action("mnu3")->isChecked());
  EXPECT_EQ(LabelText("lblNumGravlets"), "5");
  EXPECT_EQ(LabelText("lblScore"), "1000");
  EXPECT_EQ(LabelText("lblProbes"), "0");
  EXPECT_EQ(LabelText("Label1"), "Current Score");
  EXPECT_EQ(LabelText("Label2"), "Probes Used");
  EXPECT_EQ(LabelText("lblReportTitle"), "New Quadrant:");
  EXPECT_EQ(LabelText("lblReport"),
            "No gravitational data available for this quadrant.\n\nAll probes ready for "
            "immediate launch.\n\nMay the Force be with you.");
  EXPECT_EQ(LabelText("lblDone"), "Click Here When Finished");
  EXPECT_EQ(LabelText("Label3"), "Number of Gravlets");
  for (int p = 0; p < PositionCount; ++p) EXPECT_EQ(radar_->BorderPic(p)->shows(), ImageButton);
  for (int k = 0; k < SectorCount; ++k) EXPECT_EQ(radar_->Sector(k)->shows(), ImageSpace);
  EXPECT_TRUE(radar_->ButtonDone()->isVisible());
  EXPECT_EQ(radar_->ButtonDone()->shows(), ImageDone);
  EXPECT_TRUE(Label("lblDone")->isVisible());
  EXPECT_EQ(radar_->gravletCount(), 5);
  EXPECT_TRUE(feedback_->record().events.empty());
}

TEST_F(RadarTest, WindowIsFixedCentredAndCanBeMinimisedButNotMaximised) {
  EXPECT_EQ(Str(radar_->windowTitle()), "Gravlet");
  EXPECT_EQ(radar_->windowIcon().pixmap(32, 32).toImage(),
            radar_->pictures().pixmap(ImageGravlet).toImage());
  EXPECT_EQ(Client()->size(), QSize(619, 404));
  EXPECT_EQ(Client()->y(), radar_->menuBar()->geometry().bottom() + 1);
  EXPECT_EQ(radar_->size(), QSize(619, 404 + Client()->y()));
  EXPECT_EQ(radar_->minimumSize(), radar_->size());
  EXPECT_EQ(radar_->maximumSize(), radar_->size());
  const Qt::WindowFlags flags = radar_->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  const QRect screen = radar_->screen()->geometry();
  const QRect outer = radar_->frameGeometry();
  EXPECT_EQ(outer.x() - screen.x(), (screen.width() - outer.width()) / 2);
  EXPECT_EQ(outer.y() - screen.y(), (screen.height() - outer.height()) / 2);
}

TEST_F(RadarTest, LabelsHaveTheirPlaceFontColourAndAlignment) {
  struct Row {
    const char* name;
    QRect box;
    int pixelSize;
    QColor colour;
    Qt::Alignment alignment;
  };
  const QColor navy(0, 0, 128), black(0, 0, 0), maroon(128, 0, 0);
  const Row rows[] = {
      {"Label1", {385, 28, 127, 22}, 16, navy, Qt::AlignRight},
      {"lblScore", {518, 21, 71, 29}, 27, navy, Qt::AlignHCenter},
      {"Label2", {420, 63, 92, 22}, 13, black, Qt::AlignRight},
      {"lblProbes", {525, 56, 57, 29}, 27, black, Qt::AlignHCenter},
      {"lblReportTitle", {385, 119, 120, 15}, 13, black, Qt::AlignLeft},
      {"lblReport", {399, 147, 197, 162}, 13, maroon, Qt::AlignLeft},
      {"lblDone", {420, 350, 106, 36}, 11, navy, Qt::AlignHCenter},
      {"Label3", {77, 371, 169, 29}, 13, maroon, Qt::AlignHCenter},
      {"lblNumGravlets", {238, 364, 64, 29}, 27, maroon, Qt::AlignHCenter},
  };
  const QImage shown = Grab(Client());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QLabel* label = Label(row.name);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parentWidget(), Client());
    EXPECT_EQ(label->geometry(), row.box);
    EXPECT_EQ(label->font().pixelSize(), row.pixelSize);
    EXPECT_TRUE(label->font().bold());
    EXPECT_FALSE(label->font().italic());
    const std::string family = Str(QFontInfo(label->font()).family());
    EXPECT_TRUE(family == "Arial" || family == "Liberation Sans") << family;
    EXPECT_EQ(label->palette().color(QPalette::WindowText), row.colour);
    EXPECT_EQ(label->alignment(), row.alignment | Qt::AlignTop);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(label->isVisible());
    // The corner away from the text shows the painting beneath the label.
    const QPoint corner(row.alignment == Qt::AlignLeft ? row.box.right() : row.box.left(),
                        row.box.bottom());
    EXPECT_EQ(shown.pixel(corner), radar_->backingImage().pixel(corner));
  }
}

TEST_F(RadarTest, TextsWrapInsideTheirLabels) {
  QLabel* done = Label("lblDone");
  const QFontMetrics doneMetrics(done->font());
  const QRect doneText = doneMetrics.boundingRect(
      QRect(0, 0, 106, 1000), Qt::TextWordWrap | Qt::AlignHCenter, done->text());
  EXPECT_EQ(doneText.height(),
            doneMetrics.boundingRect(QRect(0, 0, 1000, 1000), 0, "A\nB").height())
      << "two lines";
  EXPECT_LE(doneText.height(), 36);

  const QFontMetrics reportMetrics(Label("lblReport")->font());
  for (const std::string& text :
       {text::NewQuadrantReport(), text::HitReport(), text::ReflectionReport(),
        text::ExitElsewhereReport(), text::FinalMissionReport(3, 5, 17)}) {
    const QRect box = reportMetrics.boundingRect(QRect(0, 0, 197, 1000), Qt::TextWordWrap,
                                                 gravlet::LabelText(text));
    EXPECT_LE(box.width(), 197) << text;
    EXPECT_LE(box.height(), 162) << text;
  }
}

// A single-line label holds every text it can show on one line, and all of
// its ink, measured in the label's own font: a pixel less in either direction
// would wrap it onto a hidden second line or cut its letters (the report
// title is exactly as tall as its text with descenders). The counters' line
// is taller than their box, but digits leave the part below the baseline
// empty.
TEST_F(RadarTest, SingleLineLabelsHoldEachOfTheirTextsOnOneLine) {
  const struct {
    const char* name;
    std::vector<std::string_view> texts;
  } rows[] = {
      {"Label1", {text::CurrentScore, text::FinalScore}},
      {"Label2", {text::ProbesUsedCaption}},
      {"lblReportTitle",
       {text::NewQuadrant, text::CurrentAnalysis, text::FinalReport, text::ExampleTitle}},
      {"Label3", {text::NumberOfGravletsCaption}},
      // The counters at their widest: a score of four digits, up to 32
      // probes, and each number of Gravlets.
      {"lblScore", {"1000", "975", "0"}},
      {"lblProbes", {"32", "28"}},
      {"lblNumGravlets", {"3", "4", "5"}},
  };
  for (const auto& row : rows) {
    QLabel* label = Label(row.name);
    ASSERT_NE(label, nullptr);
    const QFontMetrics metrics(label->font());
    for (std::string_view text : row.texts) {
      SCOPED_TRACE(std::string(row.name) + ": " + std::string(text));
      const QString shown = QString::fromLatin1(text.data(), qsizetype(text.size()));
      label->setText(shown);
      EXPECT_LE(metrics.horizontalAdvance(shown), label->width());
      // What the label itself needs at its width: one line.
      EXPECT_LT(label->heightForWidth(label->width()), 2 * metrics.lineSpacing());
      // The letters' ink, on a line whose top is the box's top.
      const QRect ink = metrics.tightBoundingRect(shown).translated(0, metrics.ascent());
      EXPECT_GE(ink.top(), 0);
      EXPECT_LE(ink.bottom(), label->height() - 1);
    }
  }
}

TEST_F(RadarTest, PicturesStandBesideTheirCells) {
  EXPECT_EQ(radar_->Sector(0)->geometry(), QRect(42, 42, 32, 32));
  EXPECT_EQ(radar_->Sector(7)->geometry(), QRect(287, 42, 32, 32));
  EXPECT_EQ(radar_->Sector(56)->geometry(), QRect(42, 287, 32, 32));
  EXPECT_EQ(radar_->Sector(63)->geometry(), QRect(287, 287, 32, 32));
  EXPECT_EQ(radar_->BorderPic(0)->geometry(), QRect(42, 7, 32, 32));
  EXPECT_EQ(radar_->BorderPic(8)->geometry(), QRect(322, 42, 32, 32));
  EXPECT_EQ(radar_->BorderPic(16)->geometry(), QRect(287, 322, 32, 32));
  EXPECT_EQ(radar_->BorderPic(24)->geometry(), QRect(7, 287, 32, 32));
  EXPECT_EQ(radar_->ButtonDone()->geometry(), QRect(539, 329, 64, 64));
  for (int k = 0; k < SectorCount; ++k) {
    // Inside its cell, clear of the grid lines.
    const auto [col, row] = SectorToColRow(k);
    const QRect rect = radar_->Sector(k)->geometry();
    EXPECT_GT(rect.left(), 40 + 35 * col) << k;
    EXPECT_LT(rect.right(), 75 + 35 * col) << k;
    EXPECT_GT(rect.top(), 40 + 35 * row) << k;
    EXPECT_LT(rect.bottom(), 75 + 35 * row) << k;
    EXPECT_EQ(radar_->Sector(k)->focusPolicy(), Qt::NoFocus);
  }
  for (int p = 0; p < PositionCount; ++p) {
    // One cell back from the entry cell, against the probe's first step.
    const ColRow entry = EntryCell(p);
    const ColRow step = EntryStep(p);
    EXPECT_EQ(radar_->BorderPic(p)->geometry(), radar_->Sector(SectorIndex(entry.col, entry.row))
                                                    ->geometry()
                                                    .translated(-35 * step.col, -35 * step.row))
        << p;
    EXPECT_EQ(radar_->BorderPic(p)->focusPolicy(), Qt::NoFocus);
  }
}

TEST_F(RadarTest, EveryControlHasAnAccessibleName) {
  // What each name says is checked against the layout with the accessible
  // interfaces; here only that no two controls share one.
  QSet<QString> names;
  for (int k = 0; k < SectorCount; ++k) names.insert(radar_->Sector(k)->accessibleName());
  for (int p = 0; p < PositionCount; ++p) names.insert(radar_->BorderPic(p)->accessibleName());
  EXPECT_EQ(names.size(), SectorCount + PositionCount);
  EXPECT_FALSE(names.contains(QString()));
  EXPECT_EQ(Str(radar_->ButtonDone()->accessibleName()), "Done");
  EXPECT_EQ(Str(Label("lblScore")->accessibleName()), "Score");
  EXPECT_EQ(Str(Label("lblProbes")->accessibleName()), "Probes used");
  EXPECT_EQ(Str(Label("lblReport")->accessibleName()), "Report");
  EXPECT_EQ(Str(Label("lblNumGravlets")->accessibleName()), "Number of Gravlets");
  for (QLabel* label : Client()->findChildren<QLabel*>()) {
    EXPECT_FALSE(label->accessibleName().isEmpty()) << Str(label->objectName());
  }
}

// "Menu/Entry" for every entry, depth first; checkable ones end in "[x]" or
// "[ ]".
void ListMenu(const QList<QAction*>& actions, const std::string& prefix,
              std::vector<std::string>& out) {
  for (QAction* action : actions) {
    EXPECT_FALSE(action->isSeparator());
    EXPECT_TRUE(action->shortcut().isEmpty()) << Str(action->text());
    EXPECT_TRUE(action->isEnabled()) << Str(action->text());
    std::string entry = prefix + Str(action->text());
    if (action->isCheckable()) entry += action->isChecked() ? " [x]" : " [ ]";
    out.push_back(entry);
    if (action->menu()) ListMenu(action->menu()->actions(), entry + "/", out);
  }
}

TEST_F(RadarTest, MenusCarryTheirCaptionsInOrder) {
  std::vector<std::string> entries;
  ListMenu(radar_->menuBar()->actions(), "", entries);
  const std::vector<std::string> expected = {
      "&Game",
      "&Game/&New",
      "&Game/&Exit",
      "&Settings",
      "&Settings/&3 Gravlets [ ]",
      "&Settings/&4 Gravlets [ ]",
      "&Settings/&5 Gravlets [x]",
      "&Help",
      "&Help/&Rules",
      "&Help/&Examples",
      "&Help/&Examples/&Direct Hit",
      "&Help/&Examples/&Indirect Hit",
      "&Help/&Examples/&Edge Effects",
      "&Help/&Examples/Di&version",
      "&Help/&Examples/&Origin",
      "&Help/&Examples/&Miss",
      "&Help/&Examples/&Hidden",
      "&Help/&Examples/&Sample Run",
      "&Help/&About",
  };
  EXPECT_EQ(entries, expected);
}

// The game's style may leave out the icon nobody sees, and nothing else: the
// window and its menus look exactly as under the toolkit's own style.
TEST(GameStyleTest, ChangesNothingThatIsShown) {
  const auto looks = [] {
    Radar radar(std::make_unique<RecordingFeedback>(),
                std::make_unique<ScriptedRandom>(StartUpScript(), SeededAfter{}));
    radar.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&radar));
    std::vector<QImage> shots = {Grab(&radar)};
    for (QMenu* menu : radar.menuBar()->findChildren<QMenu*>()) {
      menu->ensurePolished();
      menu->adjustSize();
      shots.push_back(Grab(menu));
    }
    const auto* overflow = radar.menuBar()->findChild<QToolButton*>();
    return std::pair{shots, overflow != nullptr && !overflow->icon().isNull()};
  };
  const QString toolkitStyle = QApplication::style()->name();
  const auto [toolkitShots, toolkitIcon] = looks();
  QApplication::setStyle(new GameStyle);
  const auto [gameShots, gameIcon] = looks();
  QApplication::setStyle(QStyleFactory::create(toolkitStyle));

  EXPECT_TRUE(toolkitIcon);
  EXPECT_FALSE(gameIcon);
  ASSERT_EQ(gameShots.size(), toolkitShots.size());
  ASSERT_GT(gameShots.size(), 1u);
  for (std::size_t i = 0; i < gameShots.size(); ++i) EXPECT_EQ(gameShots[i], toolkitShots[i]) << i;
}

}  // namespace
}  // namespace gravlet::testing
