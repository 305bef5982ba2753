#include <gtest/gtest.h>

#include <map>

#include "core_reference.h"
#include "lab/stats.h"

namespace gravlet::lab {
namespace {

// The straightforward way: every layout probed from all 32 positions through
// the core, signatures counted in a map.
Stats BruteForceThree() {
  std::map<Signature, std::uint64_t> classes;
  for (const auto& [layout, signature] : testing::CoreSignaturesOfThree()) ++classes[signature];
  Stats stats;
  stats.gravlets = 3;
  stats.layouts = testing::CoreSignaturesOfThree().size();
  stats.signatures = classes.size();
  for (const auto& [signature, layouts] : classes) {
    if (layouts == 1) ++stats.uniqueLayouts;
    stats.largestClass = std::max(stats.largestClass, layouts);
  }
  return stats;
}

TEST(Stats, ThreeGravletsAgreeWithTheCore) {
  const Stats expected = BruteForceThree();
  ASSERT_EQ(expected.layouts, 41664u);
  for (unsigned threads : {1u, 2u}) {
    const Stats stats = ComputeStats(3, threads);
    EXPECT_EQ(stats.layouts, expected.layouts);
    EXPECT_EQ(stats.signatures, expected.signatures);
    EXPECT_EQ(stats.uniqueLayouts, expected.uniqueLayouts);
    EXPECT_EQ(stats.largestClass, expected.largestClass);
  }
}

}  // namespace
}  // namespace gravlet::lab
