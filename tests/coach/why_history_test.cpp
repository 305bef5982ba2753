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
#include "coach/scene.h"
#include "kit/picture_set.h"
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
    window.session().StartGame(Number, 3);
    EXPECT_TRUE(ShowActive(window));
    for (const int p : Launches) window.session().Press(Place::ButtonAt(p));
    seen = window.session().game().observations();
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
    window.session().Point(Place::SectorAt(k));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !played.window.session().proofPending(); }, 30000));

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
      const ProbeRecord& probe = played.window.session().game().probes()[i];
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

// Every position of the ring, the corners too, is outlined on all four
// sides when a proof lists it, and no other button is; a probe that leaves
// the field is outlined at both ends. Read from the scene's pixels.
TEST(WhyCertain, OutlinesEveryPositionOfAProofOnTheRing) {
  const PictureSet pictures;
  SceneRenderer renderer(pictures);
  const QRgb outline = qRgb(ProofColour.red, ProofColour.green, ProofColour.blue);
  QImage scene;
  // The outline's pixels on each side of the ring just inside `place`, and
  // anywhere in it.
  auto sides = [&](Place place) {
    const QRect r = SceneLayout.Rect(place).adjusted(1, 1, -1, -1);
    std::array<int, 4> counts{};
    for (int i = 0; i < r.width(); ++i) {
      counts[0] += scene.pixel(r.left() + i, r.top()) == outline;
      counts[1] += scene.pixel(r.left() + i, r.bottom()) == outline;
      counts[2] += scene.pixel(r.left(), r.top() + i) == outline;
      counts[3] += scene.pixel(r.right(), r.top() + i) == outline;
    }
    return counts;
  };
  auto anywhere = [&](Place place) {
    const QRect r = SceneLayout.Rect(place);
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) count += scene.pixel(x, y) == outline;
    }
    return count;
  };
  auto expectOutlined = [&](const std::vector<int>& listed) {
    for (int p = 0; p < PositionCount; ++p) {
      if (std::find(listed.begin(), listed.end(), p) == listed.end()) {
        EXPECT_EQ(anywhere(Place::ButtonAt(p)), 0) << "position " << p;
        continue;
      }
      for (const int count : sides(Place::ButtonAt(p))) {
        EXPECT_GE(count, SceneLayout.Rect(Place::ButtonAt(p)).width() - 4) << "position " << p;
      }
    }
  };

  const CoachGame fresh(Number, 3);
  for (int p = 0; p < PositionCount; ++p) {
    SCOPED_TRACE(p);
    SceneState state;
    state.proof = {p};
    renderer.Render(fresh, state, scene);
    expectOutlined({p});
  }

  // Every position launched that is still free: the exits take the rest.
  CoachGame played(Number, 3);
  for (int p = 0; p < PositionCount; ++p) {
    if (played.board().BorderUsed[p] == 0) played.Press(Place::ButtonAt(p));
  }
  lab::Proof all{lab::Certainty::Occupied, {}};
  std::vector<int> ends;
  for (std::size_t i = 0; i < played.probes().size(); ++i) {
    all.probes.push_back(static_cast<int>(i));
    ends.push_back(played.probes()[i].position);
    if (played.probes()[i].exit >= 0) ends.push_back(played.probes()[i].exit);
  }
  ASSERT_LT(played.probes().size(), ends.size()) << "no probe of the game left the field";
  SceneState state;
  state.proof = why::PositionsOf(played, all);
  renderer.Render(played, state, scene);
  expectOutlined(ends);
}

// A sector the probes leave open says so, and outlines nothing; W with
// nothing pointed at asks for a sector.
TEST(WhyCertain, SaysPlainlyWhenNotCertainOrNoSector) {
  {
    Recorded record;
    CoachWindow fresh(std::make_unique<RecordingFeedback>(record), Number, 2);
    ASSERT_TRUE(ShowActive(fresh));
    QTest::keyClick(fresh.boardView(), Qt::Key_W);  // the cursor is on the ring
    EXPECT_EQ(fresh.whyLabel()->text(),
              "Point at a sector, or move the cursor to one, and press W to ask why it is "
              "certain.");
  }
  Played played;
  const std::optional<int> open = played.First(lab::Certainty::Uncertain);
  ASSERT_TRUE(open);
  played.AskWhyAt(*open);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !played.window.session().proofPending(); }, 30000));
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
    window.session().StartGame(number, 3);
    window.session().Press(Place::ButtonAt(3));
    window.session().Press(Place::ButtonAt(17));
    const lab::Layout hidden = LayoutOf(window.session().game().board());
    for (int k = 0; k < SectorCount; ++k) {
      if (hidden & lab::SectorBit(k)) window.session().Press(Place::SectorAt(k));
    }
    window.session().Press(Place::DoneButton());
    ASSERT_TRUE(window.session().game().finished());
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
  window.session().KeepHistory();
  ASSERT_TRUE(ShowActive(window));
  EXPECT_EQ(window.historyLabel()->text(), QString());
  EXPECT_TRUE(Lines().isEmpty());

  Finish(window, 8080);
  QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 1);
  std::optional<GameRecord> kept = Parse(lines[0].toStdString());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->number, 8080u);
  EXPECT_EQ(kept->gravlets, 3);
  ASSERT_EQ(kept->probes.size(), window.session().game().probes().size());
  EXPECT_EQ(kept->probes[0].position, 3);
  EXPECT_EQ(kept->verdict, "Mission Accomplished!");
  EXPECT_EQ(kept->score, window.session().game().board().Score);

  window.session().StartGame(4, 5);  // a game left unfinished is not kept
  Finish(window, 9090);
  lines = Lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(Parse(lines[1].toStdString())->number, 9090u);

  window.session().StartGame(5, 5);  // another count, to see the replay bring back 3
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
  EXPECT_EQ(window.session().game().number(), 8080u);
  EXPECT_EQ(window.session().game().gravlets(), 3);
  EXPECT_TRUE(window.session().game().probes().empty());
  EXPECT_FALSE(window.session().game().finished());
}

// A file that cannot be read is set aside whole, and the panel says so in
// one line; the next game starts a new file.
TEST_F(CoachHistory, UnreadableFileIsToldInOneLineAndKept) {
  ASSERT_TRUE(QDir().mkpath(data_.path() + "/gravlet"));
  // A whole line that is not a game: damage, not a line cut short.
  const QByteArray garbage = "{\"number\": 1, half a line\n";
  {
    QFile file(File());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(garbage);
  }
  Recorded record;
  CoachWindow window(std::make_unique<RecordingFeedback>(record), 1, 2);
  window.session().KeepHistory();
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
