#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/core_reference.h"
#include "lab/stats.h"

namespace gravlet::lab {
namespace {

// The straightforward way: every layout's signature, sorted, equal ones
// counted.
Stats CountSignatures(int gravlets, std::vector<Signature> signatures) {
  std::sort(signatures.begin(), signatures.end());
  Stats stats;
  stats.gravlets = gravlets;
  stats.layouts = signatures.size();
  for (std::size_t i = 0; i < signatures.size();) {
    std::size_t j = i;
    while (j < signatures.size() && signatures[j] == signatures[i]) ++j;
    ++stats.signatures;
    if (j - i == 1) ++stats.uniqueLayouts;
    stats.largestClass = std::max<std::uint64_t>(stats.largestClass, j - i);
    i = j;
  }
  return stats;
}

template <typename SignatureOfLayout>
std::vector<Signature> EverySignature(int gravlets, SignatureOfLayout signatureOf) {
  std::vector<Signature> signatures;
  testing::ForEachLayout(gravlets,
                         [&](Layout layout) { signatures.push_back(signatureOf(layout)); });
  return signatures;
}

// Through the game core itself for up to three Gravlets; for four, through
// the lab's tracer one layout at a time (itself held to the core).
Stats Expected(int gravlets) {
  if (gravlets == 3) {
    std::vector<Signature> signatures;
    for (const auto& [layout, signature] : testing::CoreSignaturesOfThree())
      signatures.push_back(signature);
    return CountSignatures(3, signatures);
  }
  if (gravlets == 4) {
    return CountSignatures(4, EverySignature(4, [](Layout l) { return SignatureOf(l); }));
  }
  return CountSignatures(gravlets, EverySignature(gravlets, testing::CoreSignature));
}

void ExpectSame(const Stats& stats, const Stats& expected) {
  EXPECT_EQ(stats.gravlets, expected.gravlets);
  EXPECT_EQ(stats.layouts, expected.layouts);
  EXPECT_EQ(stats.signatures, expected.signatures);
  EXPECT_EQ(stats.uniqueLayouts, expected.uniqueLayouts);
  EXPECT_EQ(stats.largestClass, expected.largestClass);
}

TEST(Stats, AgreeWithEveryLayoutProbedOneByOne) {
  for (int gravlets : {1, 2, 3, 4}) {
    const Stats expected = Expected(gravlets);
    for (unsigned threads : {1u, 2u}) {
      SCOPED_TRACE(::testing::Message() << gravlets << " Gravlets, " << threads << " threads");
      ExpectSame(ComputeStats(gravlets, threads), expected);
    }
  }
}

// With short keys most classes share a key with another and are told apart
// only by their signatures; with no key bits at all every class is.
TEST(Stats, ClassesSharingAKeyAreToldApartBySignature) {
  for (int gravlets : {3, 4}) {
    const Stats expected = Expected(gravlets);
    for (std::uint64_t keyMask : {0ULL, 0xF000000000000000ULL}) {
      SCOPED_TRACE(::testing::Message()
                   << gravlets << " Gravlets, key mask " << std::hex << keyMask);
      ExpectSame(ComputeStatsKeyed(gravlets, 2, keyMask), expected);
    }
  }
}

}  // namespace
}  // namespace gravlet::lab
