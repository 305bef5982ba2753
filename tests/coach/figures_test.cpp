// The figures the coach's panel tells, read back from its texts and checked
// against counts made here the slow way: every layout of the Gravlets traced
// through the core. No window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QRegularExpression>
#include <QStringList>

#include "coach/analyst.h"
#include "coach/presenter.h"
#include "support/place_words.h"
#include "support/brute_force.h"

namespace gravlet::coach {
namespace {

using testing::Counted;
using testing::CountLayouts;
using testing::Fixed;
using testing::Grouped;
using testing::Percent;

// How the panel names places, the one thing a rename of the coordinates
// changes here: worked out from where the pictures stand, not from the
// coach's own naming.
QString SectorName(int sector) {
  return QStringLiteral("Sector ") + gravlet::testing::SectorWords(sector);
}
QString PositionName(int position) { return gravlet::testing::LaunchButtonWords(position); }
QString OutcomeName(int outcome) {
  if (outcome == lab::OutcomeHit) return QStringLiteral("captured");
  if (outcome == lab::OutcomeBack) return QStringLiteral("sent back");
  return QStringLiteral("exit ") + PositionName(outcome);
}

std::string S(const QString& text) { return text.toStdString(); }

// The first capture of `pattern` in `text`, or a note that it is missing.
std::string Figure(const QString& text, const char* pattern) {
  const QRegularExpressionMatch match = QRegularExpression(QLatin1String(pattern)).match(text);
  return S(match.hasMatch() ? match.captured(1) : QStringLiteral("<no match in: %1>").arg(text));
}

std::shared_ptr<const lab::Analysis> Analysed(const CoachGame& game) {
  return std::make_shared<const lab::Analysis>(
      lab::Analyze(game.gravlets(), game.observations(), 1));
}

// A share never rounds to the ends unless it is certain, and whole percents
// round half up: every share of every total up to 400 (so 0.5, 1, 1.5, 98.5,
// 99 and 99.5 % all come up), and the edges of the totals of empty boards.
TEST(Figures, SharePercentRoundsAsWorkedOutHere) {
  for (std::uint64_t total = 1; total <= 400; ++total) {
    for (std::uint64_t count = 0; count <= total; ++count) {
      ASSERT_EQ(S(SharePercent(count, total)), Percent(count, total)) << count << " of " << total;
    }
  }
  for (const std::uint64_t total :
       {std::uint64_t{41664}, std::uint64_t{635376}, std::uint64_t{7624512}}) {
    for (const std::uint64_t edge :
         {std::uint64_t{0}, total / 200, total / 100, total * 99 / 100, total * 199 / 200}) {
      for (std::uint64_t count = edge > 3 ? edge - 3 : 0; count <= std::min(total, edge + 3);
           ++count) {
        ASSERT_EQ(S(SharePercent(count, total)), Percent(count, total)) << count << " of " << total;
      }
    }
  }
}

struct Played {
  GameNumber number;
  int gravlets;
  std::vector<int> positions;  // launched in this order (a used one is skipped)
};

CoachGame Play(const Played& played) {
  CoachGame game(played.number, played.gravlets);
  for (const int p : played.positions) game.Press(Place::ButtonAt(p));
  return game;
}

// Games of three Gravlets part-played, chosen so that a sector holds a
// Gravlet in 0.1-0.5 % and another in 99.5-99.9 % of the layouts that fit.
const Played Panels[] = {
    {1, 3, {0, 9}},      // 1 of 263 layouts with a Gravlet in sector 7
    {4, 3, {0, 9}},      // 5 of 4,070 in sector 4
    {13, 3, {20, 4}},    // 738 of 739 in sector 36
    {127, 3, {19, 20}},  // 905 of 907 in sector 35
};

// Every figure the odds show: the count, the best positions and their bits,
// each sector's share and each unused position's outcomes, in their order.
TEST(Figures, OddsAgreeWithEveryLayoutTraced) {
  bool nearlyNone = false, nearlyAll = false;
  for (const Played& played : Panels) {
    const CoachGame game = Play(played);
    UiState ui;
    Presenter presenter(game, ui);
    presenter.SetOddsShown(true);
    presenter.SetAnalysis(Analysed(game));
    const Counted counted = CountLayouts(game.gravlets(), game.observations());
    ASSERT_GT(counted.layouts, 1u);
    SCOPED_TRACE(::testing::Message()
                 << "game " << played.number << ", " << counted.layouts << " layouts");

    // The ranking: most bits first, ties to the lower position; those that
    // tell something, five at most.
    std::vector<int> ranked;
    for (const auto& [p, bits] : counted.bits) {
      if (bits > 1e-12) ranked.push_back(p);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&](int a, int b) { return counted.bits.at(a) > counted.bits.at(b) + 1e-12; });
    ranked.resize(std::min<std::size_t>(ranked.size(), 5));
    const QStringList odds = presenter.OddsText().split('\n');
    ASSERT_EQ(odds.size(), 2 + static_cast<int>(ranked.size())) << odds.join('|').toStdString();
    EXPECT_EQ(Figure(odds[0], "^Layouts that fit: ([0-9,]+)$"), Grouped(counted.layouts));
    for (std::size_t i = 0; i < ranked.size(); ++i) {
      const QString line = odds[static_cast<int>(i) + 2].trimmed();
      EXPECT_TRUE(line.startsWith(PositionName(ranked[i]) + ':')) << line.toStdString();
      EXPECT_EQ(Figure(line, " ([0-9.]+) bits$"), Fixed(counted.bits.at(ranked[i]), 2));
    }
    ASSERT_TRUE(presenter.best().has_value());
    EXPECT_EQ(*presenter.best(), ranked.front());

    for (int k = 0; k < SectorCount; ++k) {
      ui.pointed = Place::SectorAt(k);
      const QString text = presenter.PointedText();
      EXPECT_TRUE(text.startsWith(SectorName(k))) << text.toStdString();
      EXPECT_EQ(Figure(text, "([<>]?[0-9]+)%"), Percent(counted.sectors[k], counted.layouts))
          << text.toStdString();
      const double share = static_cast<double>(counted.sectors[k]) / counted.layouts;
      nearlyNone |= share >= 0.001 && share <= 0.005;
      nearlyAll |= share >= 0.995 && share <= 0.999;
    }

    for (const auto& [p, outcomes] : counted.outcomes) {
      ui.pointed = Place::ButtonAt(p);
      const QStringList lines = presenter.PointedText().split('\n');
      // Named ahead of its figures.
      EXPECT_TRUE(lines[0]
                      .section(QStringLiteral(" ("), 0, 0)
                      .contains(QRegularExpression(QStringLiteral("\\b%1$").arg(
                          QRegularExpression::escape(PositionName(p))))))
          << lines[0].toStdString();
      EXPECT_EQ(Figure(lines[0], "\\(([0-9.]+) bits\\)"), Fixed(counted.bits.at(p), 2));
      // Most likely first; equal counts in the lab's order of outcomes.
      std::vector<std::pair<std::uint64_t, int>> expected;
      for (const auto& [outcome, n] : outcomes) expected.push_back({n, outcome});
      std::stable_sort(expected.begin(), expected.end(),
                       [](const auto& a, const auto& b) { return a.first > b.first; });
      QStringList want{lines[0]};
      for (const auto& [n, outcome] : expected) {
        want << QStringLiteral("  %1: %2%")
                    .arg(OutcomeName(outcome), QString::fromStdString(Percent(n, counted.layouts)));
      }
      EXPECT_EQ(S(lines.join('\n')), S(want.join('\n'))) << "position " << p;
    }
  }
  EXPECT_TRUE(nearlyNone) << "no sector at 0.1-0.5 % among the games";
  EXPECT_TRUE(nearlyAll) << "no sector at 99.5-99.9 % among the games";
}

// How the marking at DONE is judged, for a marking that fits the probes (the
// hidden layout or another) and one that does not: the count, the chance
// as a percentage and the markers expected on a Gravlet, worked out here
// from the layouts that fit.
TEST(Figures, VerdictAgreesWithEveryLayoutTraced) {
  enum Marking { Hidden, OtherFitting, NotFitting };
  struct Case {
    Played played;
    Marking marking;
  };
  const Case cases[] = {
      {{1, 3, {0, 9, 18, 27}}, Hidden},  // 1 in 2
      {{1, 3, {0, 9, 18, 27}}, OtherFitting},
      {{1, 3, {0, 9, 18}}, Hidden},                                // 1 in 6: 16.7 %
      {{5, 3, {0, 9, 18, 27, 4, 13, 22, 31, 2, 11, 20}}, Hidden},  // 1 in 3
      {{1, 3, {0, 9}}, NotFitting},
      {{12, 4, {5}}, Hidden},  // 1 in some 100,000
      {{3, 5, {}}, Hidden},    // 1 in 7,624,512: 0.0000131 %
  };
  for (const Case& c : cases) {
    CoachGame game = Play(c.played);
    const Counted counted = CountLayouts(game.gravlets(), game.observations(), false);
    ASSERT_GT(counted.layouts, 1u);
    lab::Layout hidden = 0;
    for (int k = 0; k < SectorCount; ++k) {
      if (game.board().Grid.occupied(k / FieldSize, k % FieldSize)) hidden |= lab::Layout{1} << k;
    }
    lab::Layout marked = hidden;
    if (c.marking == OtherFitting) {
      marked = counted.fitting.front() != hidden ? counted.fitting.front() : counted.fitting.back();
    } else if (c.marking == NotFitting) {
      for (marked = 7; std::count(counted.fitting.begin(), counted.fitting.end(), marked) != 0;) {
        marked <<= 1;
      }
    }
    for (int k = 0; k < SectorCount; ++k) {
      if (marked >> k & 1) game.Press(Place::SectorAt(k));
    }
    ASSERT_EQ(game.Press(Place::DoneButton()).kind, Response::Finished);
    UiState ui;
    Presenter presenter(game, ui);
    presenter.SetAnalysis(Analysed(game));
    const QString text = presenter.VerdictText();
    SCOPED_TRACE(text.toStdString());

    const bool fits = std::count(counted.fitting.begin(), counted.fitting.end(), marked) != 0;
    ASSERT_EQ(fits, c.marking != NotFitting);
    double expected = 0;
    for (int k = 0; k < SectorCount; ++k) {
      if (marked >> k & 1) expected += static_cast<double>(counted.sectors[k]) / counted.layouts;
    }
    EXPECT_EQ(Figure(text, "^At DONE ([0-9,]+) layouts fitted"), Grouped(counted.layouts));
    if (fits) {
      EXPECT_EQ(Figure(text, " 1 in ([0-9,]+) \\("), Grouped(counted.layouts));
      EXPECT_EQ(Figure(text, " 1 in [0-9,]+ \\(([^)]*)%\\)"),
                testing::Significant(100.0 / static_cast<double>(counted.layouts)));
    } else {
      EXPECT_TRUE(text.contains("did not fit"));
      EXPECT_FALSE(text.contains('%'));
    }
    EXPECT_EQ(Figure(text, "expected on a Gravlet: ([0-9.]+) of"), Fixed(expected, 2));
    EXPECT_EQ(Figure(text, "expected on a Gravlet: [0-9.]+ of ([0-9]+)\\.$"),
              std::to_string(game.gravlets()));
  }
}

}  // namespace
}  // namespace gravlet::coach
