// The panel's texts, worked out from the game and its analysis without a
// window; the figures are counted apart from the code under test.
#include "coach/presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <QLocale>
#include <QStringList>

#include "coach/game_number.h"
#include "lab/proof.h"
#include "support/place_words.h"

namespace gravlet::coach {
namespace {

std::shared_ptr<const lab::Analysis> Analysed(const CoachGame& game) {
  auto analysis = lab::Analyze(game.gravlets(), game.observations(), 1, [] { return false; });
  EXPECT_TRUE(analysis.has_value());
  return std::make_shared<const lab::Analysis>(*analysis);
}

lab::Layout HiddenLayout(const Board& board) {
  lab::Layout layout = 0;
  for (int k = 0; k < SectorCount; ++k) {
    const ColRow c = SectorToColRow(k);
    if (board.Grid.occupied(c.row, c.col)) layout |= lab::SectorBit(k);
  }
  return layout;
}

// On an empty board every layout fits: 64 choose 3 = 41,664, and each sector
// holds a Gravlet in 3 of 64 of them (5%).
TEST(Presenter, OddsFollowTheSwitchAndTheAnalysis) {
  CoachGame game(42, 3);
  UiState ui;
  Presenter presenter(game, ui);
  EXPECT_EQ(presenter.OddsText(), QString()) << "off until asked for";
  EXPECT_FALSE(presenter.wantsAnalysis());
  presenter.SetOddsShown(true);
  EXPECT_TRUE(presenter.wantsAnalysis());
  EXPECT_EQ(presenter.OddsText(), QString()) << "nothing said of a quick answer";
  presenter.SetWorking(true);
  EXPECT_EQ(presenter.OddsText(), "Working out the odds...");
  EXPECT_EQ(presenter.shownOdds(), nullptr);

  presenter.SetAnalysis(Analysed(game));
  const QString odds = presenter.OddsText();
  EXPECT_TRUE(odds.startsWith("Layouts that fit: 41,664\nBest positions:\n  "))
      << odds.toStdString();
  EXPECT_EQ(odds.count('\n'), 6) << "five positions ranked";
  ASSERT_FALSE(presenter.ranked().empty());
  EXPECT_EQ(presenter.best(), presenter.ranked().front().position);

  ui.pointed = Place::SectorAt(10);
  EXPECT_EQ(presenter.PointedText(), "Sector C2: a Gravlet in 5% of the layouts");
  ui.pointed = Place::DoneButton();
  EXPECT_EQ(presenter.PointedText(), "DONE");

  presenter.SetOddsShown(false);
  EXPECT_EQ(presenter.OddsText(), QString());
  EXPECT_EQ(presenter.shownOdds(), nullptr);
  EXPECT_EQ(presenter.best(), std::nullopt);
  ui.pointed = Place::SectorAt(10);
  EXPECT_EQ(presenter.PointedText(), "Sector C2");
}

// The best positions by the names on the board, each with its bits: one line
// each for a screen reader, and for the eye a table whose bits stand in a
// column of their own, right-aligned, so that they line up in any font.
TEST(Presenter, RankedPositionsInBoardWords) {
  CoachGame game(7, 3);
  game.Press(Place::ButtonAt(0));
  UiState ui;
  Presenter presenter(game, ui);
  presenter.SetOddsShown(true);
  presenter.SetAnalysis(Analysed(game));
  const auto analysis = presenter.analysis();
  ASSERT_NE(analysis, nullptr);
  std::vector<std::pair<double, int>> byBits;  // ranked again here, from the bits
  for (int p = 0; p < PositionCount; ++p) {
    if (!analysis->Used(p)) byBits.push_back({-lab::Bits(*analysis, p), p});
  }
  std::stable_sort(byBits.begin(), byBits.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  QString lines =
      "Layouts that fit: " + QLocale(QLocale::English).toString(qulonglong(analysis->layouts)) +
      "\nBest positions:";
  QString rows;
  for (int i = 0; i < 5; ++i) {
    const QString name = testing::LaunchButtonWords(byBits[i].second);
    const QString bits = QString::number(-byBits[i].first, 'f', 2) + " bits";
    lines += "\n  " + name + ": " + bits;
    rows +=
        "<tr><td>" + name + "</td><td width=\"12\"></td><td align=\"right\">" + bits + "</td></tr>";
  }
  EXPECT_EQ(presenter.OddsText(), lines);
  const QString panel = presenter.OddsPanelText();
  EXPECT_TRUE(panel.contains(rows)) << panel.toStdString();
  EXPECT_FALSE(panel.contains("  ")) << "nothing lined up with spaces";
}

// Game 7 of three hides its Gravlets at B2, C5 and H8. Traced by hand: Top A
// turns off B2 and leaves by Left 1; Top B runs into B2; Right 7 has H8
// beside its first cell; Bottom D turns off C5 and leaves by Right 6; after
// DONE, Top E runs down the empty column E for free.
TEST(Presenter, ProbesAndPlacesInBoardWords) {
  CoachGame game(7, 3);
  ASSERT_EQ(HiddenLayout(game.board()),
            lab::SectorBit(1 * 8 + 1) | lab::SectorBit(4 * 8 + 2) | lab::SectorBit(7 * 8 + 7));
  UiState ui;
  Presenter presenter(game, ui);
  struct Launch {
    int position;
    const char* listed;
  };
  const Launch launches[] = {{0, "Top A: exit Left 1"},
                             {1, "Top B: captured"},
                             {14, "Right 7: sent back"},
                             {20, "Bottom D: exit Right 6"}};
  for (const Launch& launch : launches) {
    ASSERT_EQ(testing::LaunchButtonWords(launch.position),
              QString(launch.listed).section(':', 0, 0));
    ASSERT_EQ(game.Press(Place::ButtonAt(launch.position)).kind, Response::Launched);
    EXPECT_EQ(DescribeProbe(game.probes().back()), launch.listed);
  }
  struct Pointed {
    Place place;
    const char* text;
  };
  const Pointed pointed[] = {
      {Place::ButtonAt(1), "Top B: captured"},
      {Place::ButtonAt(10), "Right 3"},
      {Place::ButtonAt(13), "Right 6: exit of the probe from Bottom D"},
      {Place::ButtonAt(31), "Left 1: exit of the probe from Top A"},
      {Place::SectorAt(4 * 8 + 2), "Sector C5"},
  };
  for (const Pointed& p : pointed) {
    ui.pointed = p.place;
    EXPECT_EQ(presenter.PointedText(), p.text);
    EXPECT_EQ(presenter.PointedPanelText(), p.text) << "no table without odds";
  }

  // "Why is this certain?" names the sector as the board does, within a
  // sentence too.
  EXPECT_EQ(why::PendingText(4 * 8 + 2), "Working out why sector C5 is certain...");
  EXPECT_EQ(why::ProofText(game, 4 * 8 + 2, lab::Proof{lab::Certainty::NoLayout, {}}),
            "No layout fits the probes so far, so nothing about sector C5 can be proved.");
  EXPECT_EQ(why::ProofText(game, 1 * 8 + 1, lab::Proof{lab::Certainty::Occupied, {1}}),
            "Sector B2 holds a Gravlet in every layout that fits. This probe proves it:\n"
            "  Top B: captured");

  for (const int k : {9, 34, 63}) game.Press(Place::SectorAt(k));
  ASSERT_EQ(game.Press(Place::DoneButton()).kind, Response::Finished);
  ASSERT_EQ(game.Press(Place::ButtonAt(4)).kind, Response::Launched);
  EXPECT_EQ(DescribeProbe(game.probes().back()), "Top E: exit Bottom E (free, after DONE)");
  ui.pointed = Place::ButtonAt(19);
  EXPECT_EQ(presenter.PointedText(), "Bottom E: exit of the probe from Top E (free, after DONE)");
}

// A launch button pointed at names its probe; unused, with the odds, its
// outcomes most likely first, whose shares add up to the whole.
TEST(Presenter, PointedAtButton) {
  CoachGame game(7, 3);
  UiState ui;
  Presenter presenter(game, ui);
  game.Press(Place::ButtonAt(4));
  ui.pointed = Place::ButtonAt(4);
  EXPECT_EQ(presenter.PointedText(), "Top E: exit Bottom E");

  presenter.SetOddsShown(true);
  presenter.SetAnalysis(Analysed(game));
  int q = 0;
  while (game.board().BorderUsed[q] != 0) ++q;
  ui.pointed = Place::ButtonAt(q);
  const QStringList lines = presenter.PointedText().split('\n');
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith(testing::LaunchButtonWords(q) + " (")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].endsWith(" bits):")) << lines[0].toStdString();
  const lab::Analysis& odds = *presenter.analysis();
  std::uint64_t listed = 0;
  for (int o = 0; o < lab::OutcomeCount; ++o) listed += odds.outcomes[q][o];
  EXPECT_EQ(listed, odds.layouts);
  const auto outcomes = std::count_if(odds.outcomes[q].begin(), odds.outcomes[q].end(),
                                      [](std::uint64_t n) { return n > 0; });
  EXPECT_EQ(lines.size() - 1, outcomes);
  // The panel lays the same outcomes out as a table, two to a row.
  const QString panel = presenter.PointedPanelText(2);
  EXPECT_EQ(panel.count("<tr>"), (outcomes + 1) / 2) << panel.toStdString();
  EXPECT_EQ(panel.count("<td align=\"right\">"), outcomes);
  for (int i = 1; i < lines.size(); ++i) {
    const QStringList cells = lines[i].trimmed().split(": ");
    ASSERT_EQ(cells.size(), 2) << lines[i].toStdString();
    EXPECT_TRUE(panel.contains("<td>" + cells[0] + "</td><td align=\"right\">" + cells[1]))
        << lines[i].toStdString();
  }
}

// After DONE: the odds give way to the verdict. The true layout marked with
// no probe launched is one of 41,664 equally likely: 1 in 41,664, 0.0024%,
// and each marker lies on a Gravlet with chance 3/64, 0.14 of 3 expected.
TEST(Presenter, VerdictAfterDone) {
  CoachGame game(99, 3);
  UiState ui;
  Presenter presenter(game, ui);
  presenter.SetOddsShown(true);
  EXPECT_EQ(presenter.VerdictText(), QString());
  const lab::Layout hidden = HiddenLayout(game.board());
  for (int k = 0; k < SectorCount; ++k) {
    if (hidden & lab::SectorBit(k)) game.Press(Place::SectorAt(k));
  }
  ASSERT_EQ(game.Press(Place::DoneButton()).kind, Response::Finished);
  EXPECT_EQ(presenter.OddsText(), QString());
  EXPECT_EQ(presenter.VerdictText(), QString());
  presenter.SetWorking(true);
  EXPECT_EQ(presenter.VerdictText(), "Working out the verdict...");
  presenter.SetAnalysis(Analysed(game));
  EXPECT_EQ(presenter.VerdictText(),
            "At DONE 41,664 layouts fitted your probes, so the markers were not forced. "
            "The chance that your marking was right: 1 in 41,664 (0.0024%). "
            "Markers expected on a Gravlet: 0.14 of 3.");
  EXPECT_EQ(presenter.best(), std::nullopt) << "no best position after DONE";
  EXPECT_EQ(presenter.OddsText(), "When DONE was pressed:\nLayouts that fit: 41,664");
  EXPECT_NE(presenter.shownOdds(), nullptr) << "the odds as they stood at DONE";
}

// Every position fired into a game of 3 leaves a single layout for most
// games; the first such game here is judged with the hidden layout marked
// and with another. With one layout left there is nothing to rank.
TEST(Presenter, VerdictWhenTheProbesForcedTheLayout) {
  for (GameNumber number = 1; number < 100; ++number) {
    for (const bool right : {true, false}) {
      CoachGame game(number, 3);
      UiState ui;
      Presenter presenter(game, ui);
      presenter.SetOddsShown(true);
      for (int p = 0; p < PositionCount; ++p) game.Press(Place::ButtonAt(p));
      auto analysis = Analysed(game);
      if (analysis->layouts != 1) break;
      presenter.SetAnalysis(analysis);
      EXPECT_EQ(presenter.OddsText(), "Layouts that fit: 1") << "no 0-bit positions ranked";
      EXPECT_EQ(
          presenter.DiscardQuestion(),
          QStringLiteral("Throw away this game and its %1 probes?").arg(game.probes().size()));
      const lab::Layout hidden = HiddenLayout(game.board());
      int marked = 0;
      for (int k = 0; k < SectorCount && marked < 3; ++k) {
        if (((hidden & lab::SectorBit(k)) != 0) == right) {
          game.Press(Place::SectorAt(k));
          ++marked;
        }
      }
      ASSERT_EQ(game.Press(Place::DoneButton()).kind, Response::Finished);
      presenter.SetAnalysis(Analysed(game));
      EXPECT_EQ(presenter.VerdictText(),
                right ? "At DONE one layout fitted your probes: the markers were forced, and you "
                        "placed them right. Markers expected on a Gravlet: 3.00 of 3."
                      : "At DONE one layout fitted your probes: the markers were forced, but your "
                        "marking was another layout, so it missed what the probes had proved. "
                        "Markers expected on a Gravlet: 0.00 of 3.");
      if (!right) return;
    }
  }
  FAIL() << "no game of 3 forced by every position";
}

// A probe after DONE is free, and the list says so.
TEST(Presenter, FreeProbesMarked) {
  CoachGame game(31, 3);
  game.Press(Place::ButtonAt(0));
  for (int k = 0; k < 3; ++k) game.Press(Place::SectorAt(k));
  ASSERT_EQ(game.Press(Place::DoneButton()).kind, Response::Finished);
  int p = 1;
  while (game.board().BorderUsed[p]) ++p;
  ASSERT_EQ(game.Press(Place::ButtonAt(p)).kind, Response::Launched);
  EXPECT_FALSE(DescribeProbe(game.probes().front()).contains("free"));
  EXPECT_TRUE(DescribeProbe(game.probes().back()).endsWith(" (free, after DONE)"))
      << DescribeProbe(game.probes().back()).toStdString();
}

// A game number as typed: the count, a dash and the number, or a plain
// number for 5 Gravlets; a count outside 3..5 or a number past 32 bits is
// refused.
TEST(Presenter, GameNumberForms) {
  EXPECT_EQ(GameName(12345, 4), "4-12345");
  EXPECT_EQ(GameName(4294967295u, 5), "5-4294967295");
  struct Case {
    const char* text;
    std::optional<GameChoice> read;
  };
  const Case cases[] = {
      {"5-12345", GameChoice{5, 12345}},
      {"12345", GameChoice{5, 12345}},
      {"3-0", GameChoice{3, 0}},
      {"0", GameChoice{5, 0}},
      {"4-4294967295", GameChoice{4, 4294967295u}},
      {" 3-7 ", GameChoice{3, 7}},
      {"4294967296", std::nullopt},
      {"3-9999999999", std::nullopt},
      {"2-12", std::nullopt},
      {"6-12", std::nullopt},
      {"5-", std::nullopt},
      {"", std::nullopt},
      {"-5", std::nullopt},
      {"5-1-2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseGameName(c.text), c.read) << c.text;
}

TEST(Presenter, Counters) {
  CoachGame game(5, 4);
  UiState ui;
  Presenter presenter(game, ui);
  game.Press(Place::ButtonAt(0));
  game.Press(Place::SectorAt(9));
  EXPECT_EQ(presenter.GravletsText(), "Number of Gravlets: 4");
  EXPECT_EQ(presenter.ProbesUsedText(),
            QStringLiteral("Probes Used: %1").arg(game.board().ProbesUsed));
  EXPECT_EQ(presenter.MarkersText(), "Markers 1 / 4");
}

// The count and the shares of the state now (an analysis with outcomesCounted
// false) show at once; the outcome chances and the ranking stay those of the
// state before, dimmed, until the full analysis comes.
TEST(Presenter, SharesBeforeTheRanking) {
  CoachGame game(7, 3);
  UiState ui;
  Presenter presenter(game, ui);
  presenter.SetOddsShown(true);
  presenter.SetAnalysis(Analysed(game));
  const QString before = presenter.OddsText();
  ASSERT_TRUE(before.contains("\nBest positions:")) << before.toStdString();
  game.Press(Place::ButtonAt(4));
  int q = 0;
  while (game.board().BorderUsed[q] != 0) ++q;
  ui.pointed = Place::ButtonAt(q);
  const QString pointedBefore = presenter.PointedText();
  presenter.MarkStale();
  EXPECT_TRUE(presenter.oddsStale());
  EXPECT_TRUE(presenter.rankingStale());

  lab::Deduction deduction(3);
  for (const lab::Observation& seen : game.observations()) deduction.Observe(seen, 1);
  presenter.SetAnalysis(std::make_shared<const lab::Analysis>(deduction.Shares()));
  const std::shared_ptr<const lab::Analysis> full = Analysed(game);
  ASSERT_NE(presenter.shownOdds(), nullptr);
  EXPECT_EQ(presenter.shownOdds()->layouts, full->layouts);
  EXPECT_EQ(presenter.shownOdds()->sectors, full->sectors);
  EXPECT_FALSE(presenter.oddsStale()) << "the tints are the new ones";
  EXPECT_TRUE(presenter.rankingStale());
  EXPECT_EQ(presenter.analysis(), nullptr) << "the full analysis is still to come";
  const QString count = QLocale(QLocale::English).toString(qulonglong(full->layouts));
  EXPECT_EQ(presenter.OddsText(), "Layouts that fit: " + count + before.mid(before.indexOf('\n')));
  EXPECT_EQ(presenter.PointedText(), pointedBefore) << "the outcome chances of the state before";

  presenter.SetAnalysis(full);
  EXPECT_FALSE(presenter.rankingStale());
  const std::vector<lab::ProbeChoice> ranked = lab::RankProbes(*full);
  ASSERT_EQ(presenter.ranked().size(), ranked.size());
  EXPECT_EQ(presenter.ranked().front().position, ranked.front().position);
  EXPECT_NE(presenter.PointedText(), pointedBefore);
}

}  // namespace
}  // namespace gravlet::coach
