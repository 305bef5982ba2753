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

// Each sector's fitting layouts as the sets of probes they agree with, apart
// for layouts with a Gravlet there and without; layouts that contradict
// `known` are left out.
struct Agreeing {
  std::vector<std::uint32_t> occupied, empty;
};
std::array<Agreeing, SectorCount> BySector(
    const std::vector<std::pair<Layout, std::uint32_t>>& agree, int probes,
    const Knowledge& known = {}) {
  // seen[s][bits]: bit 0 when a layout with a Gravlet in s agrees with just
  // `bits`, bit 1 when one without does.
  std::vector<std::vector<std::uint8_t>> seen(SectorCount, std::vector<std::uint8_t>(1u << probes));
  for (const auto& [layout, bits] : agree) {
    if ((layout & known.full) != known.full || (layout & known.empty) != 0) continue;
    for (int s = 0; s < SectorCount; ++s) seen[s][bits] |= layout & SectorBit(s) ? 1 : 2;
  }
  std::array<Agreeing, SectorCount> by;
  for (int s = 0; s < SectorCount; ++s) {
    for (std::uint32_t bits = 0; bits < seen[s].size(); ++bits) {
      if (seen[s][bits] & 1) by[s].occupied.push_back(bits);
      if (seen[s][bits] & 2) by[s].empty.push_back(bits);
    }
  }
  return by;
}

// What the probes in `subset` say about a sector, layout by layout.
Certainty BruteCertainty(const Agreeing& sector, std::uint32_t subset) {
  auto any = [&](const std::vector<std::uint32_t>& masks) {
    for (std::uint32_t bits : masks) {
      if ((bits & subset) == subset) return true;
    }
    return false;
  };
  const bool occupied = any(sector.occupied), empty = any(sector.empty);
  if (occupied && empty) return Certainty::Uncertain;
  if (occupied) return Certainty::Occupied;
  return empty ? Certainty::Empty : Certainty::NoLayout;
}

std::vector<int> Indices(std::uint32_t subset) {
  std::vector<int> indices;
  for (int i = 0; i < 32; ++i) {
    if (subset >> i & 1) indices.push_back(i);
  }
  return indices;
}

// Every subset of the probes tried: the smallest that prove the sector, the
// first of them in launch order, and how many there are.
struct Smallest {
  std::vector<int> first;
  int count = 0;
};
Smallest BruteSmallest(const Agreeing& sector, int probes, Certainty certainty) {
  Smallest smallest;
  for (int size = 0; size <= probes && smallest.count == 0; ++size) {
    for (std::uint32_t subset = 0; subset < (1u << probes); ++subset) {
      if (__builtin_popcount(subset) != size || BruteCertainty(sector, subset) != certainty)
        continue;
      if (smallest.count++ == 0 || Indices(subset) < smallest.first)
        smallest.first = Indices(subset);
    }
  }
  return smallest;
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

// Random games of three Gravlets, every sector against brute force: its
// certainty; for a certain sector, the answer is a smallest set of probes
// that proves it, the first such set in launch order, and it is called the
// only one exactly when no other set of its size proves it; for the others,
// no answer. Some games start with cells known, as a later step of a
// deduction does, and the proof may then need fewer probes or none.
TEST(Proof, SmallestAgainstEveryLayoutOfThree) {
  std::mt19937 random(23);
  std::array<int, 4> seen{};  // answers by certainty
  int shorterThanGreedy = 0, notOnly = 0, withKnown = 0;
  for (int game = 0; game < 24; ++game) {
    Layout hidden = 0;
    std::uniform_int_distribution<int> anySector(0, SectorCount - 1);
    while (__builtin_popcountll(hidden) < 3) hidden |= SectorBit(anySector(random));
    const std::vector<Observation> probes = PlayedProbes(hidden, 4 + game % 7, random);
    const int n = static_cast<int>(probes.size());
    Knowledge known;
    if (game % 3 == 2) {
      // One Gravlet and the cells of row 0 that hold none.
      known.full = hidden & (~hidden + 1);
      known.empty = RowMask & ~hidden;
      known.fullCount = 1;
      known.emptyCount = __builtin_popcountll(known.empty);
    }
    const auto agree = Agreement(probes);
    const auto bySector = BySector(agree, n, known);
    const std::uint32_t all = (1u << n) - 1;
    for (int sector = 0; sector < SectorCount; ++sector) {
      SCOPED_TRACE("game " + std::to_string(game) + " sector " + std::to_string(sector));
      const Certainty expected = BruteCertainty(bySector[sector], all);
      if (known.fullCount == 0) {
        ASSERT_EQ(SectorCertainty(3, probes, sector), expected);
      }
      const std::optional<Proof> proof = Prove(3, probes, sector, known);
      ASSERT_TRUE(proof);
      ASSERT_EQ(proof->certainty, expected);
      ++seen[static_cast<int>(expected)];
      if (expected == Certainty::Uncertain) {
        EXPECT_TRUE(proof->probes.empty());
        continue;
      }
      const Smallest smallest = BruteSmallest(bySector[sector], n, expected);
      EXPECT_EQ(proof->probes, smallest.first);
      EXPECT_EQ(proof->only, smallest.count == 1) << smallest.count << " sets";
      // The sets the greedy pass would have kept, for the record below.
      std::uint32_t greedy = all;
      for (int i = 0; i < n; ++i) {
        if (BruteCertainty(bySector[sector], greedy & ~(1u << i)) == expected) greedy &= ~(1u << i);
      }
      shorterThanGreedy += __builtin_popcount(greedy) > static_cast<int>(smallest.first.size());
      notOnly += smallest.count > 1;
      withKnown += known.fullCount > 0;
    }
  }
  // The games gave sectors of every kind, proofs the greedy pass makes too
  // long, sets with rivals of their size, and proofs that use what is known.
  EXPECT_GT(seen[static_cast<int>(Certainty::Occupied)], 0);
  EXPECT_GT(seen[static_cast<int>(Certainty::Empty)], 0);
  EXPECT_GT(seen[static_cast<int>(Certainty::Uncertain)], 0);
  EXPECT_GT(shorterThanGreedy, 0);
  EXPECT_GT(notOnly, 0);
  EXPECT_GT(withKnown, 0);
}

// Ten probes flew straight across: columns 0..5 and rows 0..5 are empty,
// and the three Gravlets lie in the 2 x 2 corner at the bottom right.
const std::vector<Observation> CornerOnly = {
    {0, 23}, {1, 22}, {2, 21},  {3, 20},  {4, 19},  // columns 0..5
    {31, 8}, {30, 9}, {29, 10}, {28, 11}, {27, 12}  // rows 0..5
};

TEST(Proof, FirstSmallestInLaunchOrder) {
  // Sector 0 is read by the flights down columns 0 and 1 and along rows 0
  // and 1: each proves it alone, and the first launched is given.
  const std::optional<Proof> corner = Prove(3, CornerOnly, 0);
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->certainty, Certainty::Empty);
  EXPECT_EQ(corner->probes, std::vector<int>{0});
  EXPECT_FALSE(corner->only);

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
            "sector 0 is empty in every layout that fits. One probe proves it on its own (others "
            "do too):\n0 exit 23\n");
  // Captured down column 7 only with 55 there: {54, 55, 62} and two more.
  std::vector<Observation> captured = CornerOnly;
  captured.push_back({7, OutcomeHit});
  run = Why({"-n", "3", "-s", "55"}, captured);
  EXPECT_EQ(run.status, 0) << run.err;
  // Columns 0..5 and rows 0..5 take two crossings each; the capture, the
  // Gravlet at the foot of column 7.
  EXPECT_EQ(run.out,
            "sector 55 holds a Gravlet in every layout that fits. It takes 5 of the 11 probes "
            "together to prove it, and no other 5 do:\n1 exit 22\n4 exit 19\n30 exit 9\n"
            "27 exit 12\n7 hit\n");
  // One probe alone, the only one there is; every probe, each needed.
  run = Why({"-n", "3", "-s", "0"}, {CornerOnly[0]});
  EXPECT_EQ(run.out,
            "sector 0 is empty in every layout that fits. The one probe proves it:\n0 exit 23\n");
  run = Why({"-n", "3", "-s", "55"},
            {CornerOnly[1], CornerOnly[4], CornerOnly[6], CornerOnly[9], {7, OutcomeHit}});
  EXPECT_EQ(run.out.substr(0, run.out.find(':')),
            "sector 55 holds a Gravlet in every layout that fits. It takes all 5 probes together "
            "to prove it");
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
