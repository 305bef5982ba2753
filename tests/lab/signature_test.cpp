#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "support/core_reference.h"
#include "lab/signature.h"

namespace gravlet::lab {
namespace {

using testing::RandomLayout;

TEST(PackedSignatures, UnpackToWhatWasPacked) {
  std::mt19937_64 random(5);
  std::vector<Layout> layouts = {0, ~Layout{0}, SectorBit(27)};  // all exits, all hits, mixed
  for (int i = 0; i < 2000; ++i) layouts.push_back(RandomLayout(random, 1 + i % 10));
  for (Layout layout : layouts) {
    const Signature signature = SignatureOf(layout);
    ASSERT_EQ(Unpack(Pack(signature)), signature) << std::hex << layout;
    ASSERT_LT(Pack(signature) >> 113, 1u);
  }
}

TEST(PackedSignatures, CanonicalFormIsTheLeastImage) {
  std::mt19937_64 random(9);
  for (int i = 0; i < 500; ++i) {
    const Signature signature = SignatureOf(RandomLayout(random, 3 + i % 3));
    const CanonicalSignature canonical = Canonical(signature);
    int same = 0;
    for (int g = 0; g < SymmetryCount; ++g) {
      const Signature image = MapSignature(g, signature);
      EXPECT_LE(canonical.signature, image);
      same += image == canonical.signature;
      EXPECT_EQ(Canonical(image).signature, canonical.signature);
    }
    EXPECT_EQ(canonical.symmetries, same);
  }
}

}  // namespace
}  // namespace gravlet::lab
