// The smallest proof is a smallest hitting set, found lazily. A set of probes
// proves the sector unless some layout of the other kind (empty where the
// sector is certain to hold a Gravlet, or the reverse) agrees with every probe
// in it. Each such layout disagrees with some probes: a set that proves the
// sector must hold one of those, a *cut*. So the search tries sets size by
// size, smallest first and in launch order within a size, passing over every
// set that misses a cut already known; a set that meets them all is checked by
// a walk through the shapes its probes leave, and either proves the sector or
// turns up a layout of the other kind, whose cut is learnt. A few dozen cuts
// usually rule out all but a handful of the sets. The greedy set (each probe
// dropped in launch order while the sector stays certain) bounds the size and
// gives the first cuts.
#include "lab/proof.h"

#include "lab/tracer.h"
#include <algorithm>

namespace gravlet::lab {
namespace {

using Mask = std::uint64_t;  // bit i: observation i
constexpr std::size_t MaskBits = 64;

bool MayBeOccupied(int gravlets, const Knowledge& k, Layout bit) {
  if (k.full & bit) return true;
  return !(k.empty & bit) && k.fullCount < gravlets;
}

bool MayBeEmpty(int gravlets, const Knowledge& k, Layout bit) {
  if (k.empty & bit) return true;
  // The Gravlets still to place fit in the open cells but this one.
  return !(k.full & bit) && k.OpenCount() - 1 >= gravlets - k.fullCount;
}

// A depth-first walk through the shapes the probes leave, looking for a
// fitting layout with a Gravlet in the sector, one without, or both. It stops
// as soon as it has found what it looks for, and leaves a branch alone once
// the branch can no longer give any of it: what a shape knows only grows as
// more probes are launched into it.
class Search {
 public:
  Search(int gravlets, const std::vector<const Observation*>& probes, int sector,
         const Knowledge& start, const Cancelled& cancelled)
      : field_(gravlets),
        probes_(probes),
        bit_(SectorBit(sector)),
        start_(start),
        cancelled_(cancelled) {}

  // Whether a fitting layout with (`occupied`) or without a Gravlet in the
  // sector was looked for and found; nothing when cancelled.
  struct Found {
    bool occupied = false;
    bool empty = false;
  };
  std::optional<Found> Run(bool lookForOccupied, bool lookForEmpty) {
    wantOccupied_ = lookForOccupied;
    wantEmpty_ = lookForEmpty;
    Visit(start_, 0);
    if (stopped_) return std::nullopt;
    return found_;
  }

  // The shape where the first layout looked for turned up.
  const Knowledge& witness() const { return witness_; }

 private:
  void Visit(const Knowledge& known, std::size_t next) {
    if (stopped_) return;
    // Asked at the first shape and every few thousand after it: often enough
    // to stop within a frame.
    if ((steps_++ & 0xFFF) == 0 && cancelled_ && cancelled_()) {
      stopped_ = true;
      return;
    }
    const int gravlets = field_.gravlets();
    const bool seekOccupied =
        wantOccupied_ && !found_.occupied && MayBeOccupied(gravlets, known, bit_);
    const bool seekEmpty = wantEmpty_ && !found_.empty && MayBeEmpty(gravlets, known, bit_);
    if (!seekOccupied && !seekEmpty) return;
    if (next == probes_.size()) {
      // Every probe fits this shape: each layout it allows fits them all.
      if (!found_.occupied && !found_.empty) witness_ = known;
      found_.occupied |= seekOccupied;
      found_.empty |= seekEmpty;
      return;
    }
    const Observation& seen = *probes_[next];
    field_.Launch(known, seen.position, [&](Outcome outcome, const Knowledge& branch) {
      if (outcome == seen.outcome) Visit(branch, next + 1);
    });
  }

  PartialField field_;
  const std::vector<const Observation*>& probes_;
  Layout bit_;
  Knowledge start_;
  const Cancelled& cancelled_;
  bool wantOccupied_ = false;
  bool wantEmpty_ = false;
  Found found_;
  Knowledge witness_;
  bool stopped_ = false;
  unsigned steps_ = 0;
};

}  // namespace

std::vector<const Observation*> WalkOrder(const std::vector<Observation>& observations,
                                          std::uint64_t subset) {
  std::vector<const Observation*> probes;
  for (std::size_t i = 0; i < observations.size(); ++i) {
    if (i >= MaskBits) {
      probes.push_back(&observations[i]);
      continue;
    }
    if (subset >> i & 1) probes.push_back(&observations[i]);
  }
  // The walk launches exits first, then returns, then captures: a flight
  // that crosses the field empties every cell it passes and leaves few
  // branches, where a capture may have stopped at any cell of its way. On
  // the slowest inputs known this order walks several times faster.
  std::stable_sort(probes.begin(), probes.end(), [](const Observation* a, const Observation* b) {
    auto rank = [](const Observation* o) {
      return o->outcome == OutcomeHit ? 2 : o->outcome == OutcomeBack ? 1 : 0;
    };
    return rank(a) < rank(b);
  });
  return probes;
}

namespace {

std::optional<Certainty> CertaintyOf(int gravlets, const std::vector<const Observation*>& probes,
                                     int sector, const Knowledge& known,
                                     const Cancelled& cancelled) {
  const std::optional<Search::Found> found =
      Search(gravlets, probes, sector, known, cancelled).Run(true, true);
  if (!found) return std::nullopt;
  if (found->occupied && found->empty) return Certainty::Uncertain;
  if (found->occupied) return Certainty::Occupied;
  if (found->empty) return Certainty::Empty;
  return Certainty::NoLayout;
}

class SmallestSet {
 public:
  SmallestSet(int gravlets, const std::vector<Observation>& observations, int sector,
              const Knowledge& known, Certainty certainty, const Cancelled& cancelled)
      : gravlets_(gravlets),
        observations_(observations),
        sector_(sector),
        known_(known),
        occupied_(certainty == Certainty::Occupied),
        cancelled_(cancelled),
        count_(static_cast<int>(observations.size())) {}

  // The first smallest set, and whether another as small proves it too;
  // nothing when cancelled.
  struct Answer {
    Mask set = 0;
    bool only = false;
  };
  std::optional<Answer> Run() {
    const Mask all = count_ == MaskBits ? ~Mask{0} : (Mask{1} << count_) - 1;
    // What is known may prove it alone.
    const std::optional<bool> none = Proves(0);
    if (!none) return std::nullopt;
    if (*none) return Answer{0, true};

    // The greedy set: one pass in launch order, each probe dropped when the
    // rest still prove it. Fewer probes only let more layouts fit, so a probe
    // needed when it was tried is still needed at the end.
    Mask greedy = all;
    for (int tried = 0; tried < count_; ++tried) {
      const std::optional<bool> proves = Proves(greedy & ~(Mask{1} << tried));
      if (!proves) return std::nullopt;
      if (*proves) greedy &= ~(Mask{1} << tried);
    }
    const int bound = __builtin_popcountll(greedy);
    for (int size = 1; size < bound; ++size) {
      first_.reset();
      second_ = false;
      if (!Enumerate(0, 0, size)) return std::nullopt;
      if (first_) return Answer{*first_, !second_};
    }
    // None smaller: the greedy set's size is the smallest, and the first set
    // of that size in launch order may still come before it.
    first_.reset();
    second_ = false;
    if (!Enumerate(0, 0, bound)) return std::nullopt;
    if (first_) return Answer{*first_, !second_};
    return Answer{greedy, false};  // not reached: the greedy set meets every cut
  }

 private:
  // Whether the probes of `subset` prove the sector; learns a cut when they
  // do not. Nothing when cancelled.
  std::optional<bool> Proves(Mask subset) {
    if (cancelled_ && cancelled_()) return std::nullopt;
    const std::vector<const Observation*> probes = WalkOrder(observations_, subset);
    Search search(gravlets_, probes, sector_, known_, cancelled_);
    const std::optional<Search::Found> found = search.Run(!occupied_, occupied_);
    if (!found) return std::nullopt;
    if (!found->occupied && !found->empty) return true;
    Learn(search.witness(), subset);
    return false;
  }

  // Layouts of the other kind in `shape`, each agreeing with as many of the
  // other probes as a pass through them finds, and the cuts of the probes
  // they disagree with: the first pass in launch order, then one pass for
  // each probe of its cut, that probe tried first, so that the cuts differ.
  void Learn(const Knowledge& shape, Mask subset) {
    const Mask first = CutFrom(shape, subset, -1);
    if (first == 0) return;
    cuts_.push_back(first);
    for (Mask rest = first; rest != 0; rest &= rest - 1) {
      const Mask cut = CutFrom(shape, subset, __builtin_ctzll(rest));
      if (cut != 0 && std::find(cuts_.begin(), cuts_.end(), cut) == cuts_.end())
        cuts_.push_back(cut);
    }
  }

  Mask CutFrom(Knowledge shape, Mask subset, int tryFirst) {
    const PartialField field(gravlets_);
    const Layout bit = SectorBit(sector_);
    auto otherKind = [&](const Knowledge& k) {
      return occupied_ ? MayBeEmpty(gravlets_, k, bit) : MayBeOccupied(gravlets_, k, bit);
    };
    auto agree = [&](int i) {
      const Observation& seen = observations_[i];
      bool agreed = false;
      field.Launch(shape, seen.position, [&](Outcome outcome, const Knowledge& branch) {
        if (agreed || outcome != seen.outcome || !otherKind(branch)) return;
        shape = branch;
        agreed = true;
      });
    };
    if (tryFirst >= 0) agree(tryFirst);
    for (int i = 0; i < count_; ++i) {
      if (!(subset >> i & 1) && i != tryFirst) agree(i);
    }
    // One layout of the shape: the sector as the other kind needs it, the
    // rest in the lowest open cells.
    Layout layout = shape.full;
    int left = gravlets_ - shape.fullCount;
    Layout open = shape.Open();
    if (open & bit) {
      open &= ~bit;
      if (!occupied_) layout |= bit, --left;
    }
    for (; left > 0 && open != 0; --left, open &= open - 1) layout |= open & (~open + 1);
    Mask cut = 0;
    for (int i = 0; i < count_; ++i) {
      if (Trace(layout, observations_[i].position) != observations_[i].outcome) cut |= Mask{1} << i;
    }
    return cut;
  }

  // Every set of `left` more probes from `start` on, added to `chosen`, in
  // launch order; false when cancelled.
  bool Enumerate(int start, Mask chosen, int left) {
    const Mask later = start >= static_cast<int>(MaskBits) ? 0 : ~Mask{0} << start;
    // Every cut not yet met must be met by the probes still to choose, and
    // cuts with no probe in common need one each.
    int disjoint = 0;
    Mask taken = 0;
    for (const Mask cut : cuts_) {
      if (cut & chosen) continue;
      const Mask reach = left > 0 ? cut & later : 0;
      if (reach == 0) return true;
      if (!(reach & taken)) ++disjoint, taken |= reach;
    }
    if (disjoint > left) return true;
    if (left == 0) {
      const std::optional<bool> proves = Proves(chosen);
      if (!proves) return false;
      if (*proves && first_) second_ = true;
      if (*proves && !first_) first_ = chosen;
      return true;
    }
    for (int i = start; i <= count_ - left && !second_; ++i) {
      if (!Enumerate(i + 1, chosen | Mask{1} << i, left - 1)) return false;
    }
    return true;
  }

  int gravlets_;
  const std::vector<Observation>& observations_;
  int sector_;
  Knowledge known_;
  bool occupied_;
  const Cancelled& cancelled_;
  int count_;
  std::vector<Mask> cuts_;
  std::optional<Mask> first_;
  bool second_ = false;
};

// Which sectors some fitting layout has full, and which some has empty:
// the shapes the probes leave, walked depth first. A branch that cannot show
// any sector still asked about both ways is left alone.
class SettleWalk {
 public:
  SettleWalk(int gravlets, const std::vector<const Observation*>& probes, Layout asked)
      : field_(gravlets), probes_(probes), asked_(asked) {}

  Settled Run(const Knowledge& start) {
    Visit(start, 0);
    if (!layouts_) return {};
    return {asked_ & ~maybeEmpty_, asked_ & ~maybeFull_, true};
  }

 private:
  void Visit(const Knowledge& known, std::size_t next) {
    const Layout open = asked_ & ~(maybeFull_ & maybeEmpty_);
    if (open == 0) return;
    const int left = field_.gravlets() - known.fullCount;
    const Layout couldBeFull = known.full | (left > 0 ? known.Open() : 0);
    const Layout couldBeEmpty = known.empty | (known.OpenCount() > left ? known.Open() : 0);
    if (layouts_ && !(((couldBeFull & ~maybeFull_) | (couldBeEmpty & ~maybeEmpty_)) & open)) return;
    if (next == probes_.size()) {
      maybeFull_ |= couldBeFull;
      maybeEmpty_ |= couldBeEmpty;
      layouts_ = true;
      return;
    }
    const Observation& seen = *probes_[next];
    field_.Launch(known, seen.position, [&](Outcome outcome, const Knowledge& branch) {
      if (outcome == seen.outcome) Visit(branch, next + 1);
    });
  }

  PartialField field_;
  const std::vector<const Observation*>& probes_;
  Layout asked_;
  Layout maybeFull_ = 0;
  Layout maybeEmpty_ = 0;
  bool layouts_ = false;
};

}  // namespace

std::optional<Certainty> SectorCertainty(int gravlets, const std::vector<Observation>& observations,
                                         int sector, const Cancelled& cancelled) {
  return CertaintyOf(gravlets, WalkOrder(observations), sector, Knowledge{}, cancelled);
}

std::optional<Proof> Prove(int gravlets, const std::vector<Observation>& observations, int sector,
                           const Cancelled& cancelled) {
  return Prove(gravlets, observations, sector, Knowledge{}, cancelled);
}

std::optional<Proof> Prove(int gravlets, const std::vector<Observation>& observations, int sector,
                           const Knowledge& known, const Cancelled& cancelled) {
  const std::optional<Certainty> certainty =
      CertaintyOf(gravlets, WalkOrder(observations), sector, known, cancelled);
  if (!certainty) return std::nullopt;
  Proof proof{*certainty, {}, false};
  if (proof.certainty != Certainty::Occupied && proof.certainty != Certainty::Empty) return proof;
  // Each position is used once, so a game has at most 32 observations; more
  // than a mask holds can only come from a caller that broke that rule.
  if (observations.size() > MaskBits) {
    for (std::size_t i = 0; i < observations.size(); ++i) proof.probes.push_back(int(i));
    return proof;
  }
  const auto answer =
      SmallestSet(gravlets, observations, sector, known, proof.certainty, cancelled).Run();
  if (!answer) return std::nullopt;
  for (std::size_t i = 0; i < observations.size(); ++i) {
    if (answer->set >> i & 1) proof.probes.push_back(static_cast<int>(i));
  }
  proof.only = answer->only;
  return proof;
}

Settled SettledBy(int gravlets, const std::vector<Observation>& observations, std::uint64_t subset,
                  const Knowledge& known, Layout asked) {
  const std::vector<const Observation*> probes = WalkOrder(observations, subset);
  return SettleWalk(gravlets, probes, asked).Run(known);
}

}  // namespace gravlet::lab
