// The odds the coach shows are the lab's: the same numbers as
// `gravlet-lab solve --json` on the probes of the game.
#include <gtest/gtest.h>

#include <sstream>

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

#include "lab/cli.h"
#include "lab/observations.h"
#include "support/place_words.h"
#include "window_support.h"
#include "kit/image_canvas.h"

namespace gravlet::coach {
namespace {

using testing::Recorded;
using testing::RecordingFeedback;

QJsonObject Solve(int gravlets, const std::vector<lab::Observation>& observations) {
  std::ostringstream lines;
  for (const lab::Observation& seen : observations) lines << lab::Describe(seen) << '\n';
  std::istringstream in(lines.str());
  std::ostringstream out, err;
  const std::string count = std::to_string(gravlets);
  const char* argv[] = {"gravlet-lab", "solve", "--gravlets", count.c_str(), "--json"};
  EXPECT_EQ(lab::RunLab(5, argv, in, out, err), 0) << err.str();
  return QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();
}

double Share(std::uint64_t count, std::uint64_t total) {
  return static_cast<double>(count) / static_cast<double>(total);
}

// Games played part way through the window, odds switched on: the count of
// layouts, every sector's share, every unused position's outcome shares and
// bits agree with the lab's JSON; the best position is the one marked on the
// ring and named first beside the board.
TEST(Odds, AgreeWithTheLab) {
  struct Case {
    GameNumber number;
    int gravlets;
    std::vector<int> positions;
  };
  const Case cases[] = {
      {11, 5, {}},
      {12, 5, {3, 26}},
      {13, 4, {0, 9, 20, 30}},
      {14, 3, {5, 13, 22, 28, 1}},
  };
  int informative = 0;
  for (const Case& c : cases) {
    Recorded record;
    CoachWindow window(std::make_unique<RecordingFeedback>(record), c.number, 2);
    window.session().StartGame(c.number, c.gravlets);
    EXPECT_FALSE(window.session().oddsShown()) << "off until asked for";
    EXPECT_EQ(window.session().analysis(), nullptr);
    for (int p : c.positions) window.session().Press(Place::ButtonAt(p));
    window.session().SetOddsShown(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.session().analysisPending(); }, 30000));
    const lab::Analysis* shown = window.session().analysis();
    ASSERT_NE(shown, nullptr);

    const QJsonObject lab = Solve(c.gravlets, window.session().game().observations());
    const std::string where = "game " + std::to_string(c.number);
    ASSERT_EQ(static_cast<std::uint64_t>(lab["layouts"].toDouble()), shown->layouts) << where;
    const QJsonArray sectors = lab["sectors"].toArray();
    for (int k = 0; k < 64; ++k) {
      EXPECT_NEAR(sectors[k].toDouble(), Share(shown->sectors[k], shown->layouts), 1e-9)
          << where << " sector " << k;
    }
    for (const QJsonValue& value : lab["probes"].toArray()) {
      const QJsonObject probe = value.toObject();
      const int p = probe["position"].toInt();
      EXPECT_NEAR(probe["bits"].toDouble(), lab::Bits(*shown, p), 1e-6) << where << " " << p;
      EXPECT_NEAR(probe["hit"].toDouble(),
                  Share(shown->outcomes[p][lab::OutcomeHit], shown->layouts), 1e-9);
      EXPECT_NEAR(probe["back"].toDouble(),
                  Share(shown->outcomes[p][lab::OutcomeBack], shown->layouts), 1e-9);
      const QJsonObject exits = probe["exits"].toObject();
      for (int q = 0; q < 32; ++q) {
        EXPECT_NEAR(exits[QString::number(q)].toDouble(0.0),
                    Share(shown->outcomes[p][q], shown->layouts), 1e-9)
            << where << " " << p << " exit " << q;
      }
    }
    const int best = lab["best"].toInt();
    // The ring marks the best position in green, and only that one; when no
    // probe can tell anything more, none, and none is ranked.
    const bool worthIt = lab::Bits(*shown, best) > 0;
    const QString read = testing::ReadAloud(window.oddsLabel());
    EXPECT_EQ(read.contains("Best positions:\n" + gravlet::testing::LaunchButtonWords(best) + ", "),
              worthIt)
        << where << ": " << read.toStdString();
    EXPECT_EQ(read.contains("Best positions:"), worthIt) << where;
    informative += worthIt;
    for (int p = 0; p < 32; ++p) {
      const QRect r = SceneLayout.Rect(Place::ButtonAt(p));
      const bool green = PixelAt(window.scene(), r.left() + 1, r.center().y()) == Rgb{0, 255, 0};
      EXPECT_EQ(green, worthIt && p == best) << where << " position " << p;
    }
  }
  EXPECT_GE(informative, 3);
}

// Shares tint the sectors: certain and impossible ones in their own plain
// colours, and switching the odds off takes every tint away.
TEST(Odds, TintsAndSwitch) {
  Recorded record;
  CoachWindow window(std::make_unique<RecordingFeedback>(record), 5, 2);
  ASSERT_TRUE(testing::ShowActive(window));
  window.session().StartGame(5, 3);
  const QImage plain = window.scene();
  for (int p = 0; p < 32; ++p) {
    if (window.session().game().board().BorderUsed[p] == 0)
      window.session().Press(Place::ButtonAt(p));
  }
  QTest::keyClick(window.boardView(), Qt::Key_O);
  ASSERT_TRUE(window.session().oddsShown());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.session().analysisPending(); }, 30000));
  const lab::Analysis& odds = *window.session().analysis();
  int certain = 0, impossible = 0;
  for (int k = 0; k < 64; ++k) {
    const QPoint corner = SceneLayout.Rect(Place::SectorAt(k)).topLeft() + QPoint(1, 1);
    const Rgb shown = PixelAt(window.scene(), corner.x(), corner.y());
    if (odds.sectors[k] == odds.layouts) {
      ++certain;
      EXPECT_EQ(shown, (Rgb{0, 160, 0})) << k;
    } else if (odds.sectors[k] == 0) {
      ++impossible;
      EXPECT_EQ(shown, (Rgb{64, 64, 64})) << k;
    }
  }
  EXPECT_GT(impossible, 0);
  EXPECT_GT(certain + impossible, 32) << "every position probed leaves most sectors settled";
  QTest::keyClick(window.boardView(), Qt::Key_O);
  EXPECT_FALSE(window.session().oddsShown());
  EXPECT_EQ(window.oddsLabel()->text(), QString());
  // Without odds, the scene is the plain board plus the launched markers.
  for (int k = 0; k < 64; ++k) {
    const QPoint corner = SceneLayout.Rect(Place::SectorAt(k)).topLeft() + QPoint(1, 1);
    EXPECT_EQ(window.scene().pixel(corner), plain.pixel(corner)) << k;
  }
}

// The switch is the model's, and the check box shows it; switching changes
// nothing in the game, so odds already worked out come back at once.
TEST(Odds, SwitchKeepsTheOddsOfTheSameState) {
  Recorded record;
  CoachWindow window(std::make_unique<RecordingFeedback>(record), 6, 2);
  window.session().StartGame(6, 3);
  window.session().Press(Place::ButtonAt(2));
  auto* box = window.findChild<QCheckBox*>();
  ASSERT_NE(box, nullptr);
  box->click();
  EXPECT_TRUE(window.session().oddsShown());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.session().analysisPending(); }, 30000));
  const lab::Analysis* first = window.session().analysis();
  ASSERT_NE(first, nullptr);
  const QString odds = window.oddsLabel()->text();
  EXPECT_TRUE(testing::ReadAloud(window.oddsLabel()).startsWith("Layouts that fit: "))
      << odds.toStdString();

  window.session().SetOddsShown(false);
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(window.oddsLabel()->text(), QString());
  window.session().SetOddsShown(true);
  EXPECT_TRUE(box->isChecked());
  EXPECT_FALSE(window.session().analysisPending()) << "worked out again for an unchanged game";
  EXPECT_EQ(window.session().analysis(), first);
  EXPECT_EQ(window.oddsLabel()->text(), odds);
}

}  // namespace
}  // namespace gravlet::coach
