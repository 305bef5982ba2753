#include "lab/stats.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "lab/classes.h"

namespace gravlet::lab {
namespace {

constexpr int TypeHit = 0, TypeBack = 1, TypeExit = 2;

struct InversePositions {
  std::array<std::array<std::uint8_t, PositionCount>, SymmetryCount> of{};
  InversePositions() {
    for (int g = 0; g < SymmetryCount; ++g) {
      for (int p = 0; p < PositionCount; ++p)
        of[g][Maps().position[g][p]] = static_cast<std::uint8_t>(p);
    }
  }
};

const InversePositions& Inverse() {
  static const InversePositions inverse;
  return inverse;
}

}  // namespace

PackedSignature Pack(const Signature& signature) {
  PackedSignature packed = 1;
  std::uint32_t answered = 0;
  for (int p = 0; p < PositionCount; ++p) {
    if (answered >> p & 1) continue;
    const Outcome outcome = signature[p];
    if (IsExit(outcome)) {
      packed = packed << 7 | (TypeExit << 5 | outcome);
      answered |= 1u << outcome;
    } else {
      packed = packed << 2 | (outcome == OutcomeHit ? TypeHit : TypeBack);
    }
  }
  return packed;
}

Signature Unpack(PackedSignature packed) {
  int length = 127;
  while (!(packed >> length & 1)) --length;
  auto take = [&](int bits) {
    length -= bits;
    return static_cast<unsigned>((packed >> length) & ((PackedSignature{1} << bits) - 1));
  };
  Signature signature{};
  std::uint32_t answered = 0;
  for (int p = 0; p < PositionCount; ++p) {
    if (answered >> p & 1) continue;
    const unsigned type = take(2);
    if (type == TypeExit) {
      const unsigned q = take(5);
      signature[p] = static_cast<Outcome>(q);
      signature[q] = static_cast<Outcome>(p);
      answered |= 1u << q;
    } else {
      signature[p] = type == TypeHit ? OutcomeHit : OutcomeBack;
    }
  }
  return signature;
}

CanonicalSignature Canonical(const Signature& signature) {
  const PositionMaps& maps = Maps();
  const InversePositions& inverse = Inverse();
  // Image g at position q, built only as far as a comparison needs it: most
  // images lose after a position or two.
  auto at = [&](int g, int q) { return maps.outcome[g][signature[inverse.of[g][q]]]; };
  int best = Identity;
  int symmetries = 1;
  for (int g = 1; g < SymmetryCount; ++g) {
    int order = 0;
    for (int q = 0; q < PositionCount && order == 0; ++q) {
      const Outcome mine = at(g, q);
      const Outcome theirs = at(best, q);
      if (mine != theirs) order = mine < theirs ? -1 : 1;
    }
    if (order == 0) {
      ++symmetries;
    } else if (order < 0) {
      best = g;
      symmetries = 1;
    }
  }
  return {MapSignature(best, signature), symmetries};
}

Stats ComputeStats(int gravlets, unsigned threads) {
  // Each class of layouts adds one key: its canonical signature, packed, with
  // the class size and the signature's symmetry count in the low byte. Equal
  // signatures meet after sorting. A signature s and its images share one
  // key; they all have the same number of layouts, so a key's layouts split
  // evenly over the 8 / symmetries signatures it stands for.
  const unsigned workers = WorkerCount(threads);
  std::vector<std::vector<PackedSignature>> keys(workers);
  // At most this many classes, by Burnside: every symmetry but the identity
  // fixes at most C(36, N) layouts (the diagonal mirrors pair 56 cells and
  // fix 8). Reserved room is only address space until it is written.
  const std::uint64_t bound = (Choose(SectorCount, gravlets) + 7 * Choose(36, gravlets)) / 8 + 64;
  for (auto& k : keys) k.reserve(bound);

  const TraceTables& t = Tables();
  ForEachClass(gravlets, threads, [&](unsigned worker, const TurnedLayouts& turned, int images) {
    const CanonicalSignature canonical = Canonical(SignatureOf(t, turned));
    keys[worker].push_back(Pack(canonical.signature) << 8 |
                           static_cast<unsigned>(images << 4 | canonical.symmetries));
  });
  RunParallel(static_cast<int>(workers), threads,
              [&](unsigned, int i) { std::sort(keys[i].begin(), keys[i].end()); });

  Stats stats;
  stats.gravlets = gravlets;
  std::vector<std::size_t> at(workers, 0);
  for (;;) {
    // The smallest signature left in any list, then every key that has it.
    int from = -1;
    for (unsigned w = 0; w < workers; ++w) {
      if (at[w] < keys[w].size() && (from < 0 || keys[w][at[w]] < keys[from][at[from]])) {
        from = static_cast<int>(w);
      }
    }
    if (from < 0) break;
    const PackedSignature signature = keys[from][at[from]] >> 8;
    const int symmetries = static_cast<int>(keys[from][at[from]] & 15);
    std::uint64_t layouts = 0;
    for (unsigned w = 0; w < workers; ++w) {
      for (; at[w] < keys[w].size() && keys[w][at[w]] >> 8 == signature; ++at[w]) {
        layouts += static_cast<std::uint64_t>(keys[w][at[w]] >> 4 & 15);
      }
    }
    const std::uint64_t orbit = static_cast<std::uint64_t>(SymmetryCount / symmetries);
    assert(layouts % orbit == 0);
    const std::uint64_t perSignature = layouts / orbit;
    stats.layouts += layouts;
    stats.signatures += orbit;
    if (perSignature == 1) stats.uniqueLayouts += orbit;
    stats.largestClass = std::max(stats.largestClass, perSignature);
  }
  return stats;
}

}  // namespace gravlet::lab
