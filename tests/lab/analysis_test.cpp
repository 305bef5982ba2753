#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>

#include "support/core_reference.h"
#include "lab/analysis.h"

namespace gravlet::lab {
namespace {

using gravlet::testing::SectorsIn;

// Ten probes that flew straight across leave only the 2 x 2 corner at the
// bottom right for the three Gravlets: sectors 54, 55, 62 and 63.
const std::vector<Observation> CornerOnly = {
    {0, 23}, {1, 22}, {2, 21},  {3, 20},  {4, 19},  // columns 0..5 are empty
    {31, 8}, {30, 9}, {29, 10}, {28, 11}, {27, 12}  // and so are rows 0..5
};

std::vector<Observation> With(std::vector<Observation> observations, Observation more) {
  observations.push_back(more);
  return observations;
}

TEST(Analysis, CornerCaseListedByHand) {
  // Any three of the four corner sectors: 4 layouts, each sector in 3.
  const std::vector<int> corner = SectorsIn({
      "........",
      "........",
      "........",
      "........",
      "........",
      "........",
      "......XX",
      "......XX",
  });
  const Analysis four = Analyze(3, CornerOnly);
  EXPECT_EQ(four.layouts, 4u);
  for (int s = 0; s < SectorCount; ++s) {
    const bool inCorner = std::find(corner.begin(), corner.end(), s) != corner.end();
    EXPECT_EQ(four.sectors[s], inCorner ? 3u : 0u) << s;
  }
  // Down column 7 the probe meets 55 head on, or without 55 turns away from
  // 54 and leaves on the right at 13.
  EXPECT_EQ(four.outcomes[7][OutcomeHit], 3u);
  EXPECT_EQ(four.outcomes[7][13], 1u);
  EXPECT_EQ(four.outcomes[13][7], 1u);  // the same flight backwards

  // Captured down column 7: {54, 55, 62}, {54, 55, 63}, {55, 62, 63}.
  const Analysis three = Analyze(3, With(CornerOnly, {7, OutcomeHit}));
  EXPECT_EQ(three.layouts, 3u);
  EXPECT_EQ(three.sectors[55], 3u);
  EXPECT_EQ(three.sectors[54], 2u);
  EXPECT_EQ(three.sectors[62], 2u);
  EXPECT_EQ(three.sectors[63], 2u);
  // Down column 6 the probe hits 54, or turns away from 55 and leaves at 26.
  EXPECT_EQ(three.outcomes[6][OutcomeHit], 2u);
  EXPECT_EQ(three.outcomes[6][26], 1u);
  EXPECT_NEAR(Bits(three, 6), -(2.0 / 3) * std::log2(2.0 / 3) - (1.0 / 3) * std::log2(1.0 / 3),
              1e-12);
  EXPECT_EQ(Bits(three, 7), 0.0);  // used
  EXPECT_TRUE(three.Used(7));
  EXPECT_TRUE(three.Used(23));

  // Leaving at 13 leaves only {54, 62, 63}; no probe can tell more.
  const Analysis one = Analyze(3, With(CornerOnly, {7, 13}));
  EXPECT_EQ(one.layouts, 1u);
  const std::vector<int> left = SectorsIn({
      "........",
      "........",
      "........",
      "........",
      "........",
      "........",
      "......X.",
      "......XX",
  });
  EXPECT_EQ(LikeliestSectors(one, 3), left);
  for (const ProbeChoice& choice : RankProbes(one)) EXPECT_EQ(choice.bits, 0.0) << choice.position;

  EXPECT_EQ(Analyze(3, With(CornerOnly, {7, OutcomeBack})).layouts, 0u);
}

using Signatures = std::vector<std::pair<Layout, Signature>>;

// Every fitting layout of `all` counted one by one, for observation sets
// taken from real games and for one that nothing fits.
Analysis BruteForce(const std::vector<Observation>& observations,
                    const Signatures& all = testing::CoreSignaturesOfThree(), int gravlets = 3) {
  Analysis expected;
  expected.gravlets = gravlets;
  expected.used = UsedPositions(observations);
  for (const auto& [layout, signature] : all) {
    bool fits = true;
    for (const Observation& seen : observations)
      fits = fits && signature[seen.position] == seen.outcome;
    if (!fits) continue;
    ++expected.layouts;
    for (int s = 0; s < SectorCount; ++s) expected.sectors[s] += layout >> s & 1;
    for (int p = 0; p < PositionCount; ++p) {
      if (!expected.Used(p)) ++expected.outcomes[p][signature[p]];
    }
  }
  return expected;
}

void ExpectSame(const Analysis& actual, const Analysis& expected) {
  EXPECT_EQ(actual.layouts, expected.layouts);
  EXPECT_EQ(actual.used, expected.used);
  EXPECT_EQ(actual.sectors, expected.sectors);
  EXPECT_EQ(actual.outcomes, expected.outcomes);
}

std::vector<std::vector<Observation>> ObservationSets() {
  std::vector<std::vector<Observation>> sets = {
      {}, {{3, OutcomeHit}}, {{0, 23}}, With(CornerOnly, {7, OutcomeBack})};
  std::mt19937_64 random(3);
  const auto& all = testing::CoreSignaturesOfThree();
  for (int i = 0; i < 12; ++i) {
    const Signature& signature = all[random() % all.size()].second;
    std::vector<Observation> set;
    std::uint32_t used = 0;
    for (int k = 0; k < 1 + i % 6; ++k) {
      const int p = static_cast<int>(random() % PositionCount);
      if (used >> p & 1) continue;
      set.push_back({p, signature[p]});
      used = UsedPositions(set);
    }
    sets.push_back(set);
  }
  return sets;
}

TEST(Analysis, AgreesWithTheCoreOnEveryFittingLayout) {
  for (const auto& observations : ObservationSets()) {
    SCOPED_TRACE(::testing::Message() << observations.size() << " observations");
    const Analysis expected = BruteForce(observations);
    ExpectSame(Analyze(3, observations, 1), expected);
    ExpectSame(Analyze(3, observations, 2), expected);
  }
}

TEST(Deduction, NarrowsStepByStepToWhatTheCoreFinds) {
  for (const auto& observations : ObservationSets()) {
    Deduction deduction(3);
    ExpectSame(deduction.Analyze(), BruteForce({}));
    std::vector<Observation> seen;
    for (const Observation& next : observations) {
      deduction.Observe(next);
      seen.push_back(next);
      const Analysis expected = BruteForce(seen);
      ExpectSame(deduction.Analyze(2), expected);
      // The count and shares alone, ahead of the outcomes.
      const Analysis shares = deduction.Shares();
      EXPECT_FALSE(shares.outcomesCounted);
      EXPECT_EQ(shares.layouts, expected.layouts);
      EXPECT_EQ(shares.sectors, expected.sectors);
    }
  }
}

// With four Gravlets the shapes hold up to four open Gravlets; every layout
// is traced on bitboards here, which the tracer's own test holds to the core.
TEST(Deduction, AgreesWithEveryFittingLayoutOfFour) {
  Signatures all;
  testing::ForEachLayout(4, [&](Layout layout) { all.emplace_back(layout, SignatureOf(layout)); });
  std::mt19937_64 random(11);
  for (int game = 0; game < 4; ++game) {
    const Signature& truth = all[random() % all.size()].second;
    Deduction deduction(4);
    std::vector<Observation> seen;
    if (game == 0) ExpectSame(deduction.Analyze(), BruteForce(seen, all, 4));
    for (int k = 0; k < 4; ++k) {
      int p;
      do p = static_cast<int>(random() % PositionCount);
      while (UsedPositions(seen) >> p & 1);
      seen.push_back({p, truth[p]});
      deduction.Observe(seen.back());
      SCOPED_TRACE(::testing::Message()
                   << "game " << game << ", " << seen.size() << " observations");
      ExpectSame(deduction.Analyze(), BruteForce(seen, all, 4));
    }
  }
}

// Asked before every observation and every job: the analysis that is told
// to stop at the tenth question asks at most once more per other worker and
// gives nothing, while one never told runs all its jobs to the full answer.
TEST(Analysis, CancelledStopsBetweenJobsAndGivesNothing) {
  const std::vector<Observation> captures = {{30, OutcomeHit}, {25, OutcomeHit}};
  for (unsigned threads : {1u, 2u}) {
    SCOPED_TRACE(::testing::Message() << threads << " threads");
    std::atomic<int> asked{0};
    const auto never = Analyze(4, captures, threads, [&] { return ++asked, false; });
    ASSERT_TRUE(never.has_value());
    ExpectSame(*never, Analyze(4, captures, 1));
    const int whole = asked;
    ASSERT_GT(whole, 100);

    constexpr int StopAt = 10;
    asked = 0;
    EXPECT_FALSE(Analyze(4, captures, threads, [&] { return ++asked >= StopAt; }).has_value());
    EXPECT_GE(asked, StopAt);
    EXPECT_LE(asked, StopAt + static_cast<int>(threads) - 1);
  }
  EXPECT_FALSE(Analyze(4, captures, 1, [] { return true; }).has_value());
}

TEST(RankProbes, PutsTheMostInformativeFirstAndBreaksTiesByPosition) {
  const Analysis none = Analyze(3, {});
  const std::vector<ProbeChoice> ranked = RankProbes(none);
  ASSERT_EQ(ranked.size(), 32u);
  for (std::size_t i = 1; i < ranked.size(); ++i) {
    ASSERT_GE(ranked[i - 1].bits, ranked[i].bits);
    if (ranked[i - 1].bits == ranked[i].bits) {
      EXPECT_LT(ranked[i - 1].position, ranked[i].position);
    }
  }
  // On an empty board the eight turns of the square make positions alike in
  // groups of eight, so they tie exactly.
  for (int g = 0; g < SymmetryCount; ++g) EXPECT_EQ(Bits(none, MapPosition(g, 3)), Bits(none, 3));
}

}  // namespace
}  // namespace gravlet::lab
