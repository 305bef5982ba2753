#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <set>

#include "support/core_reference.h"
#include "lab/signature.h"
#include "lab/classes.h"
#include "lab/tracer.h"

namespace gravlet::lab {
namespace {

using testing::CoreSignature;
using testing::RandomLayout;

// The core is the reference: every position of many random layouts, from an
// empty field to a crowded one, and the worked cases of the rules. Flying in
// pairs leans on a probe that leaves at q having a partner from q that
// leaves where it came in; the core is held to that too.
TEST(Tracer, AgreesWithTheCoreOnEveryPosition) {
  std::mt19937_64 random(7);
  std::vector<Layout> layouts = {
      0,
      SectorBit(24) | SectorBit(32),
      SectorBit(7),
      SectorBit(27),
      SectorBit(10) | SectorBit(22),
      SectorBit(49),
      SectorBit(3) | SectorBit(7) | SectorBit(49) | SectorBit(53),
      SectorBit(3) | SectorBit(7) | SectorBit(49) | SectorBit(53) | SectorBit(55),
      ~Layout{0}};
  for (int i = 0; i < 6000; ++i) layouts.push_back(RandomLayout(random, 1 + i % 12));
  for (Layout layout : layouts) {
    const Signature expected = CoreSignature(layout);
    const TurnedLayouts turned = TurnedLayoutsOf(layout);
    for (int p = 0; p < PositionCount; ++p) {
      ASSERT_EQ(Trace(Tables(), turned, p), expected[p])
          << std::hex << layout << std::dec << " from " << p;
    }
    ASSERT_EQ(SignatureOf(layout), expected) << std::hex << layout;
    for (int p = 0; p < PositionCount; ++p) {
      if (IsExit(expected[p])) {
        ASSERT_EQ(expected[expected[p]], p) << std::hex << layout;
      }
    }
    const EntryOutcomes entries = EntriesOf(turned);
    const std::uint32_t flown = ~(entries.hit | entries.back);
    Signature paired = expected;
    for (int p = 0; p < PositionCount; ++p) {
      if (flown >> p & 1) paired[p] = OutcomeCount;  // none: must be written
    }
    FlyPaired(Tables(), turned, flown, paired);
    ASSERT_EQ(paired, expected) << std::hex << layout;
  }
}

// The symmetry maps agree with each other and with the game: a turned or
// mirrored layout answers the turned or mirrored probe the turned or
// mirrored way. The whole lab leans on this.
TEST(Symmetries, MapLayoutsPositionsAndOutcomesConsistently) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 300; ++i) {
    const Layout layout = RandomLayout(random, 3 + i % 5);
    const Signature signature = CoreSignature(layout);
    for (int g = 0; g < SymmetryCount; ++g) {
      const Layout image = MapLayout(g, layout);
      Layout bySector = 0;
      for (int s = 0; s < SectorCount; ++s) {
        if (layout >> s & 1) bySector |= SectorBit(MapSector(g, s));
      }
      ASSERT_EQ(image, bySector) << g;
      ASSERT_EQ(CoreSignature(image), MapSignature(g, signature)) << "symmetry " << g;
    }
  }
}

TEST(Classes, CoverEveryLayoutOnceWithTheirImages) {
  for (int gravlets = 1; gravlets <= 3; ++gravlets) {
    std::uint64_t total = 0;
    std::uint64_t layouts = 0;
    testing::ForEachLayout(gravlets, [&](Layout) { ++layouts; });
    ForEachClass(gravlets, 1, [&](unsigned, const TurnedLayouts& turned, int images) {
      const Layout layout = turned.of[0];
      std::set<Layout> distinct;
      for (int g = 0; g < SymmetryCount; ++g) {
        ASSERT_LE(layout, MapLayout(g, layout));
        distinct.insert(MapLayout(g, layout));
      }
      ASSERT_EQ(static_cast<int>(distinct.size()), images);
      ASSERT_EQ(turned.of[2], Transpose(layout));
      total += static_cast<std::uint64_t>(images);
    });
    EXPECT_EQ(total, layouts) << gravlets;
  }
}

}  // namespace
}  // namespace gravlet::lab
