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

namespace {

// The walk below visits the least layout of every symmetry class, adding one
// Gravlet at a time in sector order. A probe's outcome depends only on the
// cells its flight looked at, so a layout that differs from its parent by one
// Gravlet keeps every outcome whose flight never looked at that cell: only
// those flights are flown again.

// The field cells a flight in `state` looks at up to and including the first
// line ahead where something stands, for each such line (7: nothing ahead,
// the flight looked as far as the edge).
struct Looks {
  std::array<std::array<Layout, FieldSize>, Finished> upTo{};
};

// A turned layout's mask back in the field: each turn is its own inverse.
Layout ToField(unsigned direction, Layout mask) {
  switch (direction) {
    case 0: return mask;
    case 1: return HalfTurn(mask);
    case 2: return Transpose(mask);
    default: return Transpose(HalfTurn(mask));
  }
}

const Looks& LooksOf() {
  static const Looks looks = [] {
    Looks l;
    for (unsigned s = 0; s < Finished; ++s) {
      const unsigned line = s >> 3 & 7, lane = s & 7;
      Layout seen = 0;
      for (unsigned to = 0; to < FieldSize; ++to) {
        if (to > line) {
          for (unsigned n = lane == 0 ? 0 : lane - 1; n <= lane + 1 && n < FieldSize; ++n) {
            seen |= SectorBit(static_cast<int>(to * FieldSize + n));
          }
        }
        l.upTo[s][to] = ToField(s >> 6, seen);
      }
    }
    return l;
  }();
  return looks;
}

// Trace() that also says which cells the flight looked at (a few more at the
// entry than it needs: re-flying a probe for nothing costs time, not truth).
Outcome TraceLooking(const TraceTables& t, const Looks& looks, const TurnedLayouts& turned,
                     int position, Layout& looked) {
  const TraceTables::Entry& entry = t.entry[position];
  looked = entry.cell | entry.sides;
  const Layout layout = turned.of[0];
  if (layout & entry.cell) return OutcomeHit;
  if (layout & entry.sides) return OutcomeBack;
  unsigned state = entry.state;
  for (;;) {
    const unsigned direction = state >> 6;
    const Layout view = turned.of[direction];
    const Layout ahead = view & t.watch[state];
    if (ahead == 0) {
      looked |= looks.upTo[state][7];
      return static_cast<Outcome>(t.settle[state] - Finished);
    }
    const unsigned line = static_cast<unsigned>(__builtin_ctzll(ahead)) >> 3;
    looked |= looks.upTo[state][line];
    const unsigned lane = state & 7;
    const unsigned three = ((((view >> (line * FieldSize)) & RowMask) << 1) >> lane) & 7;
    const unsigned next = t.event[(direction << 9) | (line << 6) | (lane << 3) | three];
    if (next >= Finished) return static_cast<Outcome>(next - Finished);
    state = next;
  }
}

void AddGravlet(TurnedLayouts& turned, int sector) {
  const int transposed = sector % FieldSize * FieldSize + sector / FieldSize;
  turned.of[0] |= SectorBit(sector);
  turned.of[1] |= SectorBit(SectorCount - 1 - sector);
  turned.of[2] |= SectorBit(transposed);
  turned.of[3] |= SectorBit(SectorCount - 1 - transposed);
}

// The probes whose flights looked at `sector`.
std::uint32_t LookersAt(const std::array<Layout, PositionCount>& looked, int sector) {
  std::uint32_t lookers = 0;
  for (int p = 0; p < PositionCount; ++p)
    lookers |= static_cast<std::uint32_t>(looked[p] >> sector & 1) << p;
  return lookers;
}

// Keys that let most classes be counted without comparing signatures. For
// each symmetry g, hash[g] is a sum over positions of a random number for
// (g(p), g(outcome)): the hash of the signature seen through g, and a sum,
// so a changed outcome changes it by one difference. The least of the eight
// is the same for every image of a signature, so two signatures that are
// images of each other always get the same key; different keys prove
// different signatures. Equal keys are settled by comparing signatures.
struct KeyTable {
  std::array<std::array<std::array<std::uint32_t, SymmetryCount>, OutcomeCount>, PositionCount>
      of{};
};

const KeyTable& Keys() {
  static const KeyTable keys = [] {
    std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
    auto next = [&] {  // splitmix64
      std::uint64_t z = (seed += 0x9E3779B97F4A7C15ULL);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
      return z ^ (z >> 31);
    };
    std::array<std::array<std::uint32_t, OutcomeCount>, PositionCount> random{};
    for (auto& row : random)
      for (auto& value : row) value = static_cast<std::uint32_t>(next());
    const PositionMaps& maps = Maps();
    KeyTable k;
    for (int p = 0; p < PositionCount; ++p)
      for (int o = 0; o < OutcomeCount; ++o)
        for (int g = 0; g < SymmetryCount; ++g)
          k.of[p][o][g] = random[maps.position[g][p]][maps.outcome[g][o]];
    return k;
  }();
  return keys;
}

using Hashes = std::array<std::uint32_t, SymmetryCount>;

void Rehash(Hashes& hashes, int position, Outcome before, Outcome after) {
  const auto& add = Keys().of[position][after];
  const auto& take = Keys().of[position][before];
  for (int g = 0; g < SymmetryCount; ++g) hashes[g] += add[g] - take[g];
}

// A layout on the way down the walk.
struct Node {
  TurnedLayouts turned{};
  Signature outcomes{};
  std::array<Layout, PositionCount> looked{};
  Hashes hashes{};
};

Node Root(const TraceTables& t) {
  Node root;
  for (int p = 0; p < PositionCount; ++p) {
    root.outcomes[p] = TraceLooking(t, LooksOf(), root.turned, p, root.looked[p]);
    for (int g = 0; g < SymmetryCount; ++g) root.hashes[g] += Keys().of[p][root.outcomes[p]][g];
  }
  return root;
}

void Extend(const TraceTables& t, const Node& parent, int sector, Node& child) {
  child = parent;
  AddGravlet(child.turned, sector);
  const Looks& looks = LooksOf();
  for (std::uint32_t again = LookersAt(parent.looked, sector); again != 0; again &= again - 1) {
    const int p = __builtin_ctz(again);
    const Outcome outcome = TraceLooking(t, looks, child.turned, p, child.looked[p]);
    if (outcome != parent.outcomes[p]) {
      Rehash(child.hashes, p, parent.outcomes[p], outcome);
      child.outcomes[p] = outcome;
    }
  }
}

// One class, by its least layout: the least of its hashes, with the low bit
// set when that least value comes more than once. A signature that some
// symmetry keeps has every value of its hashes at least twice, so a clear
// low bit proves that the eight images of the signature differ.
struct ClassKey {
  std::uint64_t key;
  Layout layout;
};

std::uint64_t KeyOf(const Hashes& hashes, std::uint64_t keyMask) {
  std::uint32_t least = hashes[0];
  for (int g = 1; g < SymmetryCount; ++g) least = std::min(least, hashes[g]);
  int same = 0;
  for (int g = 0; g < SymmetryCount; ++g) same += hashes[g] == least;
  return (std::uint64_t{least} << 32 & keyMask) | static_cast<std::uint64_t>(same > 1);
}

// The last Gravlet: the flights that looked at its cell fly again, together.
std::uint64_t LeafKey(const TraceTables& t, const Node& parent, int sector, std::uint64_t keyMask) {
  TurnedLayouts turned = parent.turned;
  AddGravlet(turned, sector);
  const std::uint32_t again = LookersAt(parent.looked, sector);
  Signature outcomes = parent.outcomes;
  const EntryOutcomes entries = EntriesOf(turned);
  for (std::uint32_t hit = again & entries.hit; hit != 0; hit &= hit - 1)
    outcomes[__builtin_ctz(hit)] = OutcomeHit;
  for (std::uint32_t back = again & entries.back; back != 0; back &= back - 1)
    outcomes[__builtin_ctz(back)] = OutcomeBack;
  FlyAll(t, turned, again & ~(entries.hit | entries.back), outcomes);
  Hashes hashes = parent.hashes;
  for (std::uint32_t changed = again; changed != 0; changed &= changed - 1) {
    const int p = __builtin_ctz(changed);
    if (outcomes[p] != parent.outcomes[p]) Rehash(hashes, p, parent.outcomes[p], outcomes[p]);
  }
  return KeyOf(hashes, keyMask);
}

// The walk stands for each class by the image whose sectors, listed in
// ascending order, come first: the lowest sector where two images differ
// belongs to it. The number of distinct images when `layout` is that one,
// 0 when another image comes before it.
int ImagesIfFirst(Layout layout) {
  int same = 1;
  for (int g : {2, 1, 3, 4, 6, 5, 7}) {
    const Layout image = MapLayout(g, layout);
    const Layout differ = image ^ layout;
    if (differ == 0) {
      ++same;
    } else if (image & differ & (~differ + 1)) {
      return 0;
    }
  }
  return SymmetryCount / same;
}

// The least sector each sector's symmetries take it to. A layout that comes
// first in its class with its lowest Gravlet at `first` holds no sector that
// some symmetry takes below `first`: that image would come before it.
const std::array<int, SectorCount>& OrbitLeast() {
  static const std::array<int, SectorCount> least = [] {
    std::array<int, SectorCount> l{};
    for (int s = 0; s < SectorCount; ++s) {
      l[s] = s;
      for (int g = 0; g < SymmetryCount; ++g) l[s] = std::min(l[s], MapSector(g, s));
    }
    return l;
  }();
  return least;
}

struct Walk {
  const TraceTables& t;
  Layout allowed;  // sectors a least layout of this block may hold
  std::uint64_t keyMask;
  std::vector<ClassKey>& out;

  // `node` holds `layout`; `left` Gravlets still to add, at `from` or above.
  void Down(const Node& node, Layout layout, int left, int from) {
    for (Layout cells = allowed & (~Layout{0} << from); cells != 0; cells &= cells - 1) {
      const int s = __builtin_ctzll(cells);
      if (__builtin_popcountll(cells) < left) return;  // too few sectors left
      const Layout next = layout | SectorBit(s);
      if (left == 1) {
        if (ImagesIfFirst(next) != 0) out.push_back({LeafKey(t, node, s, keyMask), next});
      } else {
        Node child;
        Extend(t, node, s, child);
        Down(child, next, left - 1, s + 1);
      }
    }
  }
};

void Tally(Stats& stats, std::uint64_t layouts, int symmetries) {
  const std::uint64_t orbit = static_cast<std::uint64_t>(SymmetryCount / symmetries);
  assert(layouts % orbit == 0);
  const std::uint64_t perSignature = layouts / orbit;
  stats.layouts += layouts;
  stats.signatures += orbit;
  if (perSignature == 1) stats.uniqueLayouts += orbit;
  stats.largestClass = std::max(stats.largestClass, perSignature);
}

// Classes whose keys do not settle them: their signatures, made canonical and
// packed with the class size and the signature's symmetry count in the low
// byte, meet after sorting. A signature s and its images share one packed
// key; they all have the same number of layouts, so a key's layouts split
// evenly over the 8 / symmetries signatures it stands for.
void TallyBySignature(Stats& stats, const ClassKey* from, const ClassKey* to,
                      std::vector<PackedSignature>& scratch) {
  const TraceTables& t = Tables();
  scratch.clear();
  for (const ClassKey* c = from; c != to; ++c) {
    const CanonicalSignature canonical = Canonical(SignatureOf(t, TurnedLayoutsOf(c->layout)));
    scratch.push_back(Pack(canonical.signature) << 8 |
                      static_cast<unsigned>(ImagesIfFirst(c->layout) << 4 | canonical.symmetries));
  }
  std::sort(scratch.begin(), scratch.end());
  for (std::size_t i = 0; i < scratch.size();) {
    const PackedSignature signature = scratch[i] >> 8;
    const int symmetries = static_cast<int>(scratch[i] & 15);
    std::uint64_t layouts = 0;
    for (; i < scratch.size() && scratch[i] >> 8 == signature; ++i) {
      layouts += static_cast<std::uint64_t>(scratch[i] >> 4 & 15);
    }
    Tally(stats, layouts, symmetries);
  }
}

}  // namespace

Stats ComputeStatsKeyed(int gravlets, unsigned threads, std::uint64_t keyMask) {
  const TraceTables& t = Tables();
  const Node root = Root(t);
  const unsigned workers = WorkerCount(threads);
  std::vector<std::vector<ClassKey>> found(workers);
  RunParallel(BlockCount(gravlets), threads, [&](unsigned worker, int first) {
    if (OrbitLeast()[first] != first) return;
    Layout allowed = 0;
    for (int s = first + 1; s < SectorCount; ++s) {
      if (OrbitLeast()[s] >= first) allowed |= SectorBit(s);
    }
    Walk walk{t, allowed, keyMask, found[worker]};
    if (gravlets == 1) {
      found[worker].push_back({LeafKey(t, root, first, keyMask), SectorBit(first)});
      return;
    }
    Node node;
    Extend(t, root, first, node);
    walk.Down(node, SectorBit(first), gravlets - 1, first + 1);
  });

  // Classes with equal keys meet in buckets by the keys' top bits.
  constexpr int BucketBits = 16;
  std::vector<std::size_t> start((1u << BucketBits) + 1, 0);
  std::size_t total = 0;
  for (const auto& list : found) {
    total += list.size();
    for (const ClassKey& c : list) ++start[(c.key >> (64 - BucketBits)) + 1];
  }
  for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
  std::vector<ClassKey> sorted(total);
  {
    std::vector<std::size_t> at(start.begin(), start.end() - 1);
    for (auto& list : found) {
      for (const ClassKey& c : list) sorted[at[c.key >> (64 - BucketBits)]++] = c;
      std::vector<ClassKey>().swap(list);
    }
  }

  std::vector<Stats> partial(workers);
  constexpr int BucketsPerJob = 256;
  RunParallel((1 << BucketBits) / BucketsPerJob, threads, [&](unsigned worker, int job) {
    Stats& stats = partial[worker];
    std::vector<PackedSignature> scratch;
    ClassKey* const begin = sorted.data() + start[job * BucketsPerJob];
    ClassKey* const end = sorted.data() + start[(job + 1) * BucketsPerJob];
    for (int b = job * BucketsPerJob; b < (job + 1) * BucketsPerJob; ++b) {
      std::sort(sorted.data() + start[b], sorted.data() + start[b + 1],
                [](const ClassKey& x, const ClassKey& y) { return x.key < y.key; });
    }
    for (ClassKey* c = begin; c != end;) {
      ClassKey* run = c + 1;
      while (run != end && run->key >> 1 == c->key >> 1) ++run;
      if (run == c + 1 && (c->key & 1) == 0) {
        // Alone with eight different images: eight signatures, one layout each.
        Tally(stats, SymmetryCount, 1);
      } else {
        TallyBySignature(stats, c, run, scratch);
      }
      c = run;
    }
  });

  Stats stats;
  stats.gravlets = gravlets;
  for (const Stats& s : partial) {
    stats.layouts += s.layouts;
    stats.signatures += s.signatures;
    stats.uniqueLayouts += s.uniqueLayouts;
    stats.largestClass = std::max(stats.largestClass, s.largestClass);
  }
  return stats;
}

Stats ComputeStats(int gravlets, unsigned threads) {
  return ComputeStatsKeyed(gravlets, threads, ~std::uint64_t{0});
}

}  // namespace gravlet::lab
