#include "window/radar.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>

#include "core/game.h"
#include "core/texts.h"
#include "window/accessibility.h"
#include "window/board_painting.h"
#include "kit/display_text.h"
#include "window/example_screens.h"
#include "desktop/frame_extents.h"
#include "desktop/frame_placer.h"
#include "desktop/look.h"
#include "desktop/placement.h"
#include "desktop/title_bar.h"
#include "side/side_window_set.h"
#include "window/surface.h"

namespace gravlet {
namespace {

const QColor Navy(0, 0, 128);
const QColor Black(0, 0, 0);
const QColor Maroon(128, 0, 0);

// Fonts go by pixel height so that the layout does not move with the dpi.
constexpr int Small = 11;
constexpr int Medium = 13;
constexpr int Large = 16;
constexpr int Huge = 27;

QString Text(std::string_view text) { return LabelText(text); }

}  // namespace

Radar::Radar(std::unique_ptr<Feedback> feedback, std::unique_ptr<RandomSource> random)
    : feedback_(feedback ? std::move(feedback) : std::make_unique<SystemFeedback>()) {
  InstallAccessibility();  // before any control is asked about
  setObjectName(QStringLiteral("Radar"));
  setWindowTitle(Text(text::ProgramTitle));
  setWindowIcon(pictures_.icon());
  // A fixed frame that can be minimised but never maximised.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  AddTitleBarWhereNeeded(*this, TitleButtons::MinimiseAndClose);
  BuildMenus();
  BuildControls();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  // Centred by the outer size of the frame the window manager will give it,
  // asked for before the window appears, so it never has to move after; a
  // frame that turns up only later centres it again.
  const QSize client = size();
  auto* placer = new FramePlacer(*this, [client](QSize screen, QMargins frame) {
    return Centred(screen, client.grownBy(frame), frame).outer;
  });
  placer->Place();
  KeepUnmaximised(*this);
  random_ = random ? std::move(random) : std::make_unique<ClockRandom>();
  StartNewGame();
}

// A press still held ends while the game it reports to is still here: the
// toolkit hides the pictures only later, as the window goes.
Radar::~Radar() { CancelPresses(); }

Canvas& Radar::canvas() { return surface_->canvas(); }

const QImage& Radar::backingImage() const { return surface_->image(); }

void Radar::BuildMenus() {
  QMenuBar* bar = menuBar();
  // An open menu takes the mouse, and with it the release of any button
  // still held on a picture.
  const auto addMenu = [this](auto* parent, const char* name, const char* caption) {
    QMenu* menu = parent->addMenu(QString::fromLatin1(caption));
    menu->setObjectName(QString::fromLatin1(name));
    connect(menu, &QMenu::aboutToShow, this, &Radar::CancelPresses);
    return menu;
  };
  const auto addEntry = [this](QMenu* menu, const char* name, const char* caption, auto handler) {
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
  };

  QMenu* game = addMenu(bar, "mnuGame", "&Game");
  addEntry(game, "mnuNew", "&New", &Radar::StartNewGame);
  // At once: no closing steps, every window simply goes with the program.
  addEntry(game, "mnuExit", "&Exit", [] { QCoreApplication::exit(0); });

  QMenu* settings = addMenu(bar, "mnuSettings", "&Settings");
  // SetGravletCount keeps exactly one entry checked; an action group would
  // draw radio dots instead of check marks.
  for (int n = MinGravlets; n <= MaxGravlets; ++n) {
    QAction* entry = settings->addAction(QStringLiteral("&%1 Gravlets").arg(n));
    entry->setObjectName(QStringLiteral("mnu%1").arg(n));
    entry->setCheckable(true);
    entry->setChecked(n == gravletCount_);
    connect(entry, &QAction::triggered, this, [this, n] { SetGravletCount(n); });
    gravletEntries_[n - MinGravlets] = entry;
  }

  QMenu* help = addMenu(bar, "mnuHelp", "&Help");
  addEntry(help, "mnuRules", "&Rules", [this] { ShowRules(this, pictures_.icon()); });
  QMenu* examples = addMenu(help, "mnuExamples", "&Examples");
  const struct {
    const char* name;
    const char* caption;
    FixedExample example;
  } fixedExamples[] = {
      {"mnuDirect", "&Direct Hit", FixedExample::DirectHit},
      {"mnuIndirect", "&Indirect Hit", FixedExample::IndirectHit},
      {"mnuEdge", "&Edge Effects", FixedExample::EdgeEffects},
      {"mnuDiversion", "Di&version", FixedExample::Diversion},
      {"mnuOrigin", "&Origin", FixedExample::Origin},
      {"mnuMiss", "&Miss", FixedExample::Miss},
      {"mnuHidden", "&Hidden", FixedExample::Hidden},
  };
  for (const auto& entry : fixedExamples) {
    addEntry(examples, entry.name, entry.caption,
             [this, example = entry.example] { ShowFixedExample(*this, example); });
  }
  addEntry(examples, "mnuSample", "&Sample Run", [this] { RunSampleRun(*this); });
  addEntry(help, "mnuAbout", "&About", [this] { ShowAbout(this, pictures_.icon()); });
}

QLabel* Radar::AddLabel(const char* name, const char* accessibleName, QRect box, int pixelSize,
                        QColor colour, Qt::Alignment alignment, const QString& text) {
  auto* label = new QLabel(text, surface_);
  label->setObjectName(QString::fromLatin1(name));
  label->setAccessibleName(QString::fromLatin1(accessibleName));
  label->setFont(BoldArial(pixelSize));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->setAutoFillBackground(false);  // the panels show through
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(alignment | Qt::AlignTop);
  label->setWordWrap(true);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setGeometry(box);
  return label;
}

void Radar::BuildControls() {
  surface_ = new Surface(QSize(ClientWidth, ClientHeight), this);
  surface_->setObjectName(QStringLiteral("ClientArea"));
  setCentralWidget(surface_);

  for (int k = 0; k < SectorCount; ++k) {
    const Place place = Place::SectorAt(k);
    auto* sector = new Picture(pictures_, ImageSpace, surface_, place, &board_);
    sector->setObjectName(QStringLiteral("Sector%1").arg(k));
    sector->setAccessibleName(PlaceName(place));
    sector->setGeometry(GameLayout.Rect(place));
    connect(sector, &Picture::clicked, this, [this, k] { SectorClicked(k); });
    sectors_[k] = sector;
  }
  for (int p = 0; p < PositionCount; ++p) {
    const Place place = Place::ButtonAt(p);
    auto* button = new Picture(pictures_, ImageButton, surface_, place, &board_);
    button->setObjectName(QStringLiteral("BorderPic%1").arg(p));
    button->setAccessibleName(PlaceName(place));
    button->setGeometry(GameLayout.Rect(place));
    connect(button, &Picture::pressed, this, [this, p] { LaunchButtonPressed(p); });
    connect(button, &Picture::released, this, [this, p] { LaunchButtonReleased(p); });
    connect(button, &Picture::clicked, this, [this, p] { LaunchButtonClicked(p); });
    borderPics_[p] = button;
  }
  // The 32 x 32 DONE picture, each pixel painted as 2 x 2.
  buttonDone_ = new Picture(pictures_, ImageDone, surface_, Place::DoneButton(), &board_);
  buttonDone_->setObjectName(QStringLiteral("ButtonDone"));
  buttonDone_->setAccessibleName(PlaceName(Place::DoneButton()));
  buttonDone_->setGeometry(GameLayout.Rect(Place::DoneButton()));
  connect(buttonDone_, &Picture::pressed, this,
          [this] { buttonDone_->ShowTemplate(ImageDoneInv); });
  connect(buttonDone_, &Picture::released, this, [this] { buttonDone_->ShowTemplate(ImageDone); });
  connect(buttonDone_, &Picture::clicked, this, &Radar::DoneClicked);

  label1_ = AddLabel("Label1", "Score title", {385, 28, 127, 22}, Large, Navy, Qt::AlignRight);
  lblScore_ = AddLabel("lblScore", "Score", {518, 21, 71, 29}, Huge, Navy, Qt::AlignHCenter);
  AddLabel("Label2", "Probes used caption", {420, 63, 92, 22}, Medium, Black, Qt::AlignRight,
           Text(text::ProbesUsedCaption));
  lblProbes_ =
      AddLabel("lblProbes", "Probes used", {525, 56, 57, 29}, Huge, Black, Qt::AlignHCenter);
  lblReportTitle_ =
      AddLabel("lblReportTitle", "Report title", {385, 119, 120, 15}, Medium, Black, Qt::AlignLeft);
  lblReport_ = AddLabel("lblReport", "Report", {399, 147, 197, 162}, Medium, Maroon, Qt::AlignLeft);
  lblDone_ = AddLabel("lblDone", "Done caption", {420, 350, 106, 36}, Small, Navy, Qt::AlignHCenter,
                      Text(text::DoneCaption));
  AddLabel("Label3", "Number of Gravlets caption", {77, 371, 169, 29}, Medium, Maroon,
           Qt::AlignHCenter, Text(text::NumberOfGravletsCaption));
  lblNumGravlets_ = AddLabel("lblNumGravlets", "Number of Gravlets", {238, 364, 64, 29}, Huge,
                             Maroon, Qt::AlignHCenter, QString::number(gravletCount_));
}

void Radar::ShowBoard() {
  for (int k = 0; k < SectorCount; ++k) sectors_[k]->ShowTemplate(board_.SectorShows[k]);
  for (int p = 0; p < PositionCount; ++p) borderPics_[p]->ShowTemplate(board_.ButtonShows[p]);
  SetLabelText(lblScore_, QString::number(board_.Score));
  SetLabelText(lblProbes_, QString::number(board_.ProbesUsed));
  SetLabelText(label1_, Text(board_.ScoreTitle));
  SetLabelText(lblReportTitle_, Text(board_.ReportTitle));
  SetLabelText(lblReport_, Text(board_.ReportText));
  buttonDone_->setVisible(board_.DoneVisible);
  lblDone_->setVisible(board_.DoneVisible);
  surface_->ShowDrawing();  // what was drawn on the canvas since the last call, if anything
}

void Radar::DrawBoard() {
  CancelPresses();  // a press on the old board must not click on the new one
  gravlet::DrawBoard(surface_->canvas(), board_, *random_);
  surface_->update();
}

void Radar::StartNewGame() {
  DrawBoard();
  NewGame(board_, gravletCount_, *random_);
  ShowBoard();
}

void Radar::SetGravletCount(int n) {
  for (int i = 0; i < std::ssize(gravletEntries_); ++i) {
    gravletEntries_[i]->setChecked(i + MinGravlets == n);
  }
  gravletCount_ = n;
  SetLabelText(lblNumGravlets_, QString::number(n));
  StartNewGame();
}

void Radar::Beep() { feedback_->Beep(); }

void Radar::CancelPresses() {
  for (Picture* sector : sectors_) sector->CancelPress();
  for (Picture* button : borderPics_) button->CancelPress();
  buttonDone_->CancelPress();
}

void Radar::LaunchButtonPressed(int p) {
  if (board_.BorderUsed[p] != 0) return;  // a used position keeps its marker
  board_.ButtonShows[p] = ImageButtonInv;
  borderPics_[p]->ShowTemplate(ImageButtonInv);
  if (!board_.BoardLocked) {
    board_.ReportText = text::LaunchingProbe;
    SetLabelText(lblReport_, Text(board_.ReportText));
  }
}

void Radar::LaunchButtonReleased(int p) {
  if (board_.BorderUsed[p] != 0) return;
  board_.ButtonShows[p] = ImageButton;
  borderPics_[p]->ShowTemplate(ImageButton);
}

void Radar::LaunchButtonClicked(int p) {
  if (!LaunchProbe(board_, p)) {
    Beep();
    return;
  }
  ShowBoard();
}

void Radar::SectorClicked(int k) {
  if (!ToggleSector(board_, k)) {
    Beep();
    return;
  }
  ShowBoard();
}

void Radar::DoneClicked() {
  const FinishOutcome outcome = FinishGame(board_);
  switch (outcome.kind) {
    case FinishOutcome::Refused: Beep(); break;
    case FinishOutcome::WrongCount:
      Beep();
      feedback_->Message(this, MessageText(outcome.message));
      break;
    case FinishOutcome::Finished: ShowBoard(); break;
  }
}

void Radar::closeEvent(QCloseEvent* event) {
  CloseSideWindows();  // About first, then the rules
  event->accept();
}

}  // namespace gravlet
