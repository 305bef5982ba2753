#include "lab/proof.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "support/core_reference.h"
#include "lab/cli.h"
#include "lab/observations.h"

namespace gravlet::lab {
namespace {

// Which of the given probes each of the 41664 layouts of three Gravlets
// agrees with, through the game core: bit i for probe i.
std::vector<std::pair<Layout, std::uint32_t>> Agreement(const std::vector<Observation>& probes) {
  std::vector<std::pair<Layout, std::uint32_t>> agree;
  for (const auto& [layout, signature] : testing::CoreSignaturesOfThree()) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < probes.size(); ++i) {
      if (signature[probes[i].position] == probes[i].outcome) bits |= 1u << i;
    }
    agree.emplace_back(layout, bits);
  }
  return agree;
}

// What the probes in `subset` say about `sector`, layout by layout.
Certainty BruteCertainty(const std::vector<std::pair<Layout, std::uint32_t>>& agree,
                         std::uint32_t subset, int sector) {
  bool occupied = false, empty = false;
  for (const auto& [layout, bits] : agree) {
    if ((bits & subset) != subset) continue;
    (layout & SectorBit(sector) ? occupied : empty) = true;
  }
  if (occupied && empty) return Certainty::Uncertain;
  if (occupied) return Certainty::Occupied;
  return empty ? Certainty::Empty : Certainty::NoLayout;
}

// `count` probes from random unused positions into `hidden`, as a game
// records them.
std::vector<Observation> PlayedProbes(Layout hidden, int count, std::mt19937& random) {
  const Signature signature = testing::CoreSignature(hidden);
  std::vector<Observation> probes;
  std::uniform_int_distribution<int> any(0, PositionCount - 1);
  while (static_cast<int>(probes.size()) < count) {
    const int position = any(random);
    if (UsedPositions(probes) >> position & 1) continue;
    probes.push_back({position, signature[position]});
  }
  return probes;
}

// Random games of three Gravlets: every sector's certainty against brute
// force; for each certain sector, the answer's probes prove it, and leaving
// out any one of them makes it uncertain; for the others, no answer.
TEST(Proof, AgreesWithEveryLayoutOfThree) {
  std::mt19937 random(23);
  std::array<int, 4> seen{};  // answers by certainty
  for (int game = 0; game < 12; ++game) {
    Layout hidden = 0;
    std::uniform_int_distribution<int> anySector(0, SectorCount - 1);
    while (__builtin_popcountll(hidden) < 3) hidden |= SectorBit(anySector(random));
    const std::vector<Observation> probes = PlayedProbes(hidden, 4 + game % 6, random);
    const auto agree = Agreement(probes);
    const std::uint32_t all = (1u << probes.size()) - 1;
    for (int sector = 0; sector < SectorCount; ++sector) {
      SCOPED_TRACE("game " + std::to_string(game) + " sector " + std::to_string(sector));
      const Certainty expected = BruteCertainty(agree, all, sector);
      ASSERT_EQ(SectorCertainty(3, probes, sector), expected);
      const std::optional<Proof> proof = Prove(3, probes, sector);
      ASSERT_TRUE(proof);
      ASSERT_EQ(proof->certainty, expected);
      ++seen[static_cast<int>(expected)];
      if (expected == Certainty::Uncertain) {
        EXPECT_TRUE(proof->probes.empty());
        continue;
      }
      ASSERT_FALSE(proof->probes.empty());
      std::uint32_t subset = 0;
      for (std::size_t k = 0; k < proof->probes.size(); ++k) {
        const int i = proof->probes[k];
        ASSERT_TRUE(i >= 0 && i < static_cast<int>(probes.size()));
        if (k > 0) {
          ASSERT_LT(proof->probes[k - 1], i);
        }
        subset |= 1u << i;
      }
      EXPECT_EQ(BruteCertainty(agree, subset, sector), expected);
      for (int i : proof->probes) {
        EXPECT_EQ(BruteCertainty(agree, subset & ~(1u << i), sector), Certainty::Uncertain)
            << "probe " << i << " is not needed";
      }
    }
  }
  // The games gave sectors of every kind.
  EXPECT_GT(seen[static_cast<int>(Certainty::Occupied)], 0);
  EXPECT_GT(seen[static_cast<int>(Certainty::Empty)], 0);
  EXPECT_GT(seen[static_cast<int>(Certainty::Uncertain)], 0);
}

// Ten probes flew straight across: columns 0..5 and rows 0..5 are empty,
// and the three Gravlets lie in the 2 x 2 corner at the bottom right.
const std::vector<Observation> CornerOnly = {
    {0, 23}, {1, 22}, {2, 21},  {3, 20},  {4, 19},  // columns 0..5
    {31, 8}, {30, 9}, {29, 10}, {28, 11}, {27, 12}  // rows 0..5
};

TEST(Proof, TriesTheProbesInLaunchOrder) {
  // Sector 0 is read by the flights down columns 0 and 1 and along rows 0
  // and 1. Dropped first come first, the flight along row 1 is the one left.
  const std::optional<Proof> corner = Prove(3, CornerOnly, 0);
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->certainty, Certainty::Empty);
  EXPECT_EQ(corner->probes, std::vector<int>{6});

  // Each corner sector holds a Gravlet in three of the four layouts.
  EXPECT_EQ(Prove(3, CornerOnly, 63)->certainty, Certainty::Uncertain);
  EXPECT_TRUE(Prove(3, CornerOnly, 63)->probes.empty());

  // A probe that contradicts the others leaves nothing to prove.
  std::vector<Observation> impossible = CornerOnly;
  impossible.push_back({7, 24});
  const std::optional<Proof> none = Prove(3, impossible, 63);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->certainty, Certainty::NoLayout);
  EXPECT_TRUE(none->probes.empty());
}

TEST(Proof, StopsWhenCancelled) {
  // Asked once before each step at least: cancelled at the n-th question,
  // the search gives nothing, however far it got.
  for (int stopAt : {1, 2, 5}) {
    int asked = 0;
    const Cancelled cancel = [&] { return ++asked >= stopAt; };
    EXPECT_FALSE(Prove(3, CornerOnly, 0, cancel)) << stopAt;
    EXPECT_EQ(asked, stopAt);
  }
  EXPECT_FALSE(SectorCertainty(5, {}, 0, [] { return true; }));
  // Never cancelled, the same question is answered.
  int asked = 0;
  EXPECT_TRUE(Prove(3, CornerOnly, 0, [&] { return ++asked < 0; }));
  EXPECT_GT(asked, 0);
}

struct Answer {
  int status;
  std::string out, err;
};

Answer Why(const std::vector<std::string>& arguments,
           const std::vector<Observation>& observations) {
  std::ostringstream lines;
  for (const Observation& seen : observations) lines << Describe(seen) << '\n';
  std::istringstream in(lines.str());
  std::vector<const char*> argv = {"gravlet-lab", "why"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream out, err;
  const int status = RunLab(static_cast<int>(argv.size()), argv.data(), in, out, err);
  return {status, out.str(), err.str()};
}

TEST(Proof, CommandLine) {
  Answer run = Why({"-n", "3", "--sector", "0"}, CornerOnly);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "sector 0 is empty in every layout that fits, proved by 1 of the 10 probes, each of "
            "them needed:\n30 exit 9\n");
  // Captured down column 7 only with 55 there: {54, 55, 62} and two more.
  std::vector<Observation> captured = CornerOnly;
  captured.push_back({7, OutcomeHit});
  run = Why({"-n", "3", "-s", "55"}, captured);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find(',')),
            "sector 55 holds a Gravlet in every layout that fits");
  EXPECT_NE(run.out.find("\n7 hit\n"), std::string::npos) << run.out;
  run = Why({"-n", "3", "-s", "63"}, CornerOnly);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "sector 63 is not certain: it holds a Gravlet in some layouts that fit and not in "
            "others\n");
  captured.push_back({6, 24});  // where no probe could leave
  run = Why({"-n", "3", "-s", "63"}, captured);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "no layout fits these observations\n");
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"-n", "3"}, {"-n", "3", "-s", "64"}, {"-n", "2", "-s", "1"}}) {
    run = Why(bad, CornerOnly);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, 13), "gravlet-lab: ") << run.err;
  }
}

}  // namespace
}  // namespace gravlet::lab
