// "Why is this certain?" and the history, in the coach's window offscreen:
// the probes W lists against the lab and against every layout of three
// Gravlets, their outline on the ring, and every finished game kept in a
// data folder of the test's own.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "coach/history_view.h"
#include "support/core_reference.h"
#include "support/place_words.h"
#include "lab/proof.h"
#include "window_support.h"

namespace gravlet::coach {
namespace {

using namespace testing;

// Launches at the positions of a fixed game of three Gravlets; positions
// already used by an earlier probe's exit are skipped.
constexpr GameNumber Number = 4711;
constexpr int Launches[] = {0, 4, 9, 13, 18, 22, 27};

bool WaitForProof(const CoachWindow& window) {
  QElapsedTimer timer;
  timer.start();
  while (window.proofPending()) {
    if (timer.elapsed() > 30000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// What `probes` (a subset, bit i for probe i) say about `sector` over every
// layout of three Gravlets, through the game core.
lab::Certainty BruteCertainty(const std::vector<lab::Observation>& probes, std::uint32_t subset,
                              int sector) {
  bool occupied = false, empty = false;
  for (const auto& [layout, signature] : lab::testing::CoreSignaturesOfThree()) {
    bool fits = true;
    for (std::size_t i = 0; i < probes.size() && fits; ++i) {
      if (subset >> i & 1) fits = signature[probes[i].position] == probes[i].outcome;
    }
    if (!fits) continue;
    (layout & lab::SectorBit(sector) ? occupied : empty) = true;
  }
  if (occupied && empty) return lab::Certainty::Uncertain;
  if (occupied) return lab::Certainty::Occupied;
  return empty ? lab::Certainty::Empty : lab::Certainty::NoLayout;
}

QString Sector(int k) { return "Sector " + gravlet::testing::SectorWords(k); }

struct Played {
  Recorded record;
  CoachWindow window{std::make_unique<RecordingFeedback>(record), Number, 2};
  std::vector<lab::Observation> seen;
  std::uint32_t all = 0;
  Played() {
    window.StartGame(Number, 3);
    window.show();
    for (const int p : Launches) window.Press(Place::ButtonAt(p));
    seen = window.game().observations();
    all = (1u << seen.size()) - 1;
  }
  // The first sector the probes make `wanted`, by brute force.
  std::optional<int> First(lab::Certainty wanted) const {
    for (int k = 0; k < SectorCount; ++k) {
      if (BruteCertainty(seen, all, k) == wanted) return k;
    }
    return std::nullopt;
  }
  // W with the mouse on sector `k`.
  void AskWhyAt(int k) {
    window.Point(Place::SectorAt(k));
    QTest::keyClick(window.boardView(), Qt::Key_W);
  }
};

// For a sector certain to hold a Gravlet and one certain to be empty: W
// lists exactly the lab's proof, every listed probe is needed (dropping it
// leaves the sector uncertain over every layout) and together they prove
// it; the ring outlines their buttons, both ends of an exit, and no other.
TEST(WhyCertain, ListsAndOutlinesTheProbesThatProveIt) {
  Played played;
  ASSERT_GE(played.seen.size(), 5u);
  for (const lab::Certainty certainty : {lab::Certainty::Occupied, lab::Certainty::Empty}) {
    const std::optional<int> sector = played.First(certainty);
    ASSERT_TRUE(sector) << "the script proves no sector " << static_cast<int>(certainty);
    SCOPED_TRACE(*sector);
    played.AskWhyAt(*sector);
    ASSERT_TRUE(WaitForProof(played.window));

    const std::optional<lab::Proof> proof = lab::Prove(3, played.seen, *sector);
    ASSERT_TRUE(proof);
    EXPECT_EQ(proof->certainty, certainty);
    // The script makes the Gravlet's proof one that needs more than one probe.
    if (certainty == lab::Certainty::Occupied) {
      EXPECT_GE(proof->probes.size(), 2u);
    }
    std::uint32_t subset = 0;
    for (const int i : proof->probes) subset |= 1u << i;
    EXPECT_EQ(BruteCertainty(played.seen, subset, *sector), certainty);
    for (const int i : proof->probes) {
      EXPECT_EQ(BruteCertainty(played.seen, subset & ~(1u << i), *sector),
                lab::Certainty::Uncertain)
          << "probe " << i << " is not needed";
    }

    // The panel: the claim, then one line for each probe, in order.
    QStringList lines = played.window.whyLabel()->text().split(QLatin1Char('\n'));
    const QString claim = certainty == lab::Certainty::Occupied
                              ? Sector(*sector) + " holds a Gravlet in every layout that fits."
                              : Sector(*sector) + " is empty in every layout that fits.";
    EXPECT_TRUE(lines.takeFirst().startsWith(claim))
        << played.window.whyLabel()->text().toStdString();
    QStringList expected;
    std::vector<int> outlined;
    for (const int i : proof->probes) {
      const ProbeRecord& probe = played.window.game().probes()[i];
      expected << "  " + gravlet::testing::LaunchButtonWords(probe.position) + ": " +
                      (probe.outcome == ProbeOutcome::Hit ? QStringLiteral("captured")
                       : probe.outcome == ProbeOutcome::Reflection
                           ? QStringLiteral("sent back")
                           : "exit " + gravlet::testing::LaunchButtonWords(probe.exit));
      outlined.push_back(probe.position);
      if (probe.exit >= 0) outlined.push_back(probe.exit);
    }
    EXPECT_EQ(lines, expected);

    // The ring: an outline one pixel inside the edge of each listed button
    // and of the sector, and none on any other button.
    const QImage& scene = played.window.scene();
    const QRgb outline = qRgb(ProofColour.red, ProofColour.green, ProofColour.blue);
    auto outlinedAt = [&](Place place) {
      const QRect r = SceneLayout.Rect(place).adjusted(1, 1, -1, -1);
      int count = 0;
      for (int x = r.left(); x <= r.right(); ++x) {
        count += scene.pixel(x, r.top()) == outline;
        count += scene.pixel(x, r.bottom()) == outline;
      }
      return count;
    };
    for (int p = 0; p < PositionCount; ++p) {
      const bool listed = std::find(outlined.begin(), outlined.end(), p) != outlined.end();
      EXPECT_EQ(outlinedAt(Place::ButtonAt(p)) >= 2 * 30, listed) << "position " << p;
    }
    EXPECT_GE(outlinedAt(Place::SectorAt(*sector)), 2 * 30);
  }
}

// A sector the probes leave open says so, and outlines nothing; W with
// nothing pointed at asks for a sector.
TEST(WhyCertain, SaysPlainlyWhenNotCertainOrNoSector) {
  {
    Recorded record;
    CoachWindow fresh(std::make_unique<RecordingFeedback>(record), Number, 2);
    fresh.show();
    QTest::keyClick(fresh.boardView(), Qt::Key_W);  // the cursor is on the ring
    EXPECT_EQ(fresh.whyLabel()->text(),
              "Point at a sector, or move the cursor to one, and press W to ask why it is "
              "certain.");
  }
  Played played;
  const std::optional<int> open = played.First(lab::Certainty::Uncertain);
  ASSERT_TRUE(open);
  played.AskWhyAt(*open);
  ASSERT_TRUE(WaitForProof(played.window));
  EXPECT_EQ(played.window.whyLabel()->text(),
            Sector(*open) +
                " is not certain: some layouts that fit the probes so far have a "
                "Gravlet there and some do not.");
  const QRgb outline = qRgb(ProofColour.red, ProofColour.green, ProofColour.blue);
  const QImage& scene = played.window.scene();
  int outlinePixels = 0;
  for (int y = 0; y < scene.height(); ++y) {
    for (int x = 0; x < scene.width(); ++x) outlinePixels += scene.pixel(x, y) == outline;
  }
  EXPECT_EQ(outlinePixels, 0);
}

// A newer question overtakes the old one; a new probe or a new game drops
// the answer and any question still on its way.
TEST(WhyCertain, NewerQuestionProbeOrGameCancelsTheOld) {
  Played played;
  const std::optional<int> occupied = played.First(lab::Certainty::Occupied);
  const std::optional<int> open = played.First(lab::Certainty::Uncertain);
  ASSERT_TRUE(occupied && open);
  played.AskWhyAt(*occupied);
  played.AskWhyAt(*open);
  ASSERT_TRUE(WaitForProof(played.window));
  QTest::qWait(300);  // anything the first question might still send
  EXPECT_TRUE(played.window.whyLabel()->text().startsWith(Sector(*open) + " is not certain"));

  played.AskWhyAt(*occupied);
  played.window.StartGame(Number + 1);
  EXPECT_FALSE(played.window.proofPending());
  QTest::qWait(400);
  EXPECT_EQ(played.window.whyLabel()->text(), QString());

  played.window.StartGame(Number, 3);
  for (const int p : Launches) played.window.Press(Place::ButtonAt(p));
  played.AskWhyAt(*occupied);
  ASSERT_TRUE(WaitForProof(played.window));
  ASSERT_FALSE(played.window.whyLabel()->text().isEmpty());
  int free = 0;
  while (played.window.game().board().BorderUsed[free] != 0) ++free;
  played.window.Press(Place::ButtonAt(free));
  EXPECT_EQ(played.window.whyLabel()->text(), QString());
}

// Every history test keeps its games in a folder of its own.
class CoachHistory : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    saved_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit());
  }
  void TearDown() override {
    if (saved_.isNull()) {
      qunsetenv("XDG_DATA_HOME");
    } else {
      qputenv("XDG_DATA_HOME", saved_);
    }
  }
  QString File() const { return data_.path() + "/gravlet/history.jsonl"; }
  QStringList Lines() const {
    QFile file(File());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // Plays game `number` with three Gravlets to DONE: two probes, the hidden
  // Gravlets marked.
  static void Finish(CoachWindow& window, GameNumber number) {
    window.StartGame(number, 3);
    window.Press(Place::ButtonAt(3));
    window.Press(Place::ButtonAt(17));
    const lab::Layout hidden = LayoutOf(window.game().board());
    for (int k = 0; k < SectorCount; ++k) {
      if (hidden & lab::SectorBit(k)) window.Press(Place::SectorAt(k));
    }
    window.Press(Place::DoneButton());
    ASSERT_TRUE(window.game().finished());
  }

  QTemporaryDir data_;
  QByteArray saved_;
};

// Each finished game adds one line to $XDG_DATA_HOME/gravlet/history.jsonl
// with its number, count, probes and verdict; H shows it in the view, and
// Replay there starts that game number with its count.
TEST_F(CoachHistory, KeepsFinishedGamesAndReplaysOne) {
  Recorded record;
  CoachWindow window(std::make_unique<RecordingFeedback>(record), 1, 2);
  window.KeepHistory();
  window.show();
  EXPECT_EQ(window.historyLabel()->text(), QString());
  EXPECT_TRUE(Lines().isEmpty());

  Finish(window, 8080);
  QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 1);
  std::optional<GameRecord> kept = Parse(lines[0].toStdString());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->number, 8080u);
  EXPECT_EQ(kept->gravlets, 3);
  ASSERT_EQ(kept->probes.size(), window.game().probes().size());
  EXPECT_EQ(kept->probes[0].position, 3);
  EXPECT_EQ(kept->verdict, "Mission Accomplished!");
  EXPECT_EQ(kept->score, window.game().board().Score);

  window.StartGame(4, 5);  // a game left unfinished is not kept
  Finish(window, 9090);
  lines = Lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(Parse(lines[1].toStdString())->number, 9090u);

  window.StartGame(5, 5);  // another count, to see the replay bring back 3
  QTest::keyClick(window.boardView(), Qt::Key_H);
  HistoryView* view = window.historyView();
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->isVisible());
  auto* games = view->findChild<QTableWidget*>("Games");
  auto* replay = view->findChild<QPushButton*>("Replay");
  ASSERT_TRUE(games && replay);
  ASSERT_EQ(games->rowCount(), 2);
  games->selectRow(1);  // newest first: the older game, 8080
  QTest::mouseClick(replay, Qt::LeftButton);
  EXPECT_EQ(window.game().number(), 8080u);
  EXPECT_EQ(window.game().gravlets(), 3);
  EXPECT_TRUE(window.game().probes().empty());
  EXPECT_FALSE(window.game().finished());
}

// A file that cannot be read is set aside whole, and the panel says so in
// one line; the next game starts a new file.
TEST_F(CoachHistory, UnreadableFileIsToldInOneLineAndKept) {
  ASSERT_TRUE(QDir().mkpath(data_.path() + "/gravlet"));
  const QByteArray garbage = "{\"number\": 1, half a line";
  {
    QFile file(File());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(garbage);
  }
  Recorded record;
  CoachWindow window(std::make_unique<RecordingFeedback>(record), 1, 2);
  window.KeepHistory();
  const QString message = window.historyLabel()->text();
  EXPECT_FALSE(message.isEmpty());
  EXPECT_FALSE(message.contains(QLatin1Char('\n')));

  bool kept = false;
  for (const QFileInfo& info : QDir(data_.path() + "/gravlet").entryInfoList(QDir::Files)) {
    QFile file(info.filePath());
    if (info.fileName() != "history.jsonl" && file.open(QIODevice::ReadOnly)) {
      kept |= file.readAll() == garbage;
    }
  }
  EXPECT_TRUE(kept) << "the unreadable file was not kept aside";
  Finish(window, 8080);
  EXPECT_EQ(Lines().size(), 1);
}

}  // namespace
}  // namespace gravlet::coach
