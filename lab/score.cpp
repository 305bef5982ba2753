#include "lab/score.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <unordered_map>

#include "core/game.h"
#include "lab/classes.h"
#include "lab/signature.h"
#include "lab/tracer.h"

namespace gravlet::lab {
namespace {

// The game's arithmetic, taken from the core itself rather than restated:
// the score before DONE by positions used, and after DONE by Gravlets
// missed.
struct Scoring {
  std::array<int, PositionCount + 1> before{};
  std::array<std::array<std::array<int, MaxGravlets + 1>, PositionCount + 1>, MaxGravlets + 1>
      after{};
};

const Scoring& TheScoring() {
  static const Scoring scoring = [] {
    Scoring s;
    for (int n = MinGravlets; n <= MaxGravlets; ++n) {
      Board board;
      ResetPictures(board);
      ClockRandom random(1);
      NewGame(board, n, random);
      // Every probe is captured at its entry cell and so uses one position.
      for (int i = 0; i < FieldSize; ++i) {
        board.Grid(0, i) = board.Grid(FieldSize - 1, i) = 1;
        board.Grid(i, 0) = board.Grid(i, FieldSize - 1) = 1;
      }
      for (int used = 0; used <= PositionCount; ++used) {
        if (used > 0) LaunchProbe(board, used - 1);
        s.before[used] = board.Score;
        for (int missed = 0; missed <= n; ++missed) {
          Board done = board;
          done.Grid.clear();
          for (int g = 0; g < n; ++g) done.Grid(0, g) = 1;  // sectors 0..n-1
          for (int g = 0; g < n - missed; ++g) ToggleSector(done, g);
          for (int g = 0; g < missed; ++g) ToggleSector(done, SectorCount - 1 - g);
          FinishGame(done);
          s.after[n][used][missed] = done.Score;
        }
      }
    }
    return s;
  }();
  return scoring;
}

Layout MaskOf(const std::vector<int>& sectors) {
  Layout mask = 0;
  for (int s : sectors) mask |= SectorBit(s);
  return mask;
}

// The `count` sectors with the most layouts, most first; ties to the lower.
template <typename Count>
std::vector<int> Likeliest(const Count& counts, int count) {
  std::vector<int> sectors(SectorCount);
  for (int s = 0; s < SectorCount; ++s) sectors[s] = s;
  std::stable_sort(sectors.begin(), sectors.end(),
                   [&](int a, int b) { return counts[a] > counts[b]; });
  sectors.resize(static_cast<std::size_t>(count));
  return sectors;
}

// Layouts of `known` by how many Gravlets the marks in `mask` miss: those
// in known cells are counted, the rest spread over the open cells as the
// hidden Gravlets may lie (a hypergeometric count).
template <typename Missed>
void AddMissed(const PartialField& field, const Knowledge& known, Layout mask, Missed& missed) {
  const int n = field.gravlets();
  const int found = __builtin_popcountll(known.full & mask);
  const int markedOpen = __builtin_popcountll(known.Open() & mask);
  const int open = known.OpenCount();
  const int left = n - known.fullCount;
  for (int j = 0; j <= std::min(markedOpen, left); ++j) {
    missed[n - found - j] += Choose(markedOpen, j) * Choose(open - markedOpen, left - j);
  }
}

double Expected(int gravlets, int positionsUsed,
                const std::array<std::uint64_t, MaxGravlets + 1>& missed) {
  const auto& after = TheScoring().after[gravlets][std::min(positionsUsed, PositionCount)];
  double total = 0, layouts = 0;
  for (int m = 0; m <= gravlets; ++m) {
    total += static_cast<double>(missed[m]) * after[m];
    layouts += static_cast<double>(missed[m]);
  }
  return layouts > 0 ? total / layouts : 0;
}

// What one worker counts of the branches of each probe: by position and
// outcome, the layouts and the layouts with a Gravlet in each sector. A
// sector's count is kept as `everyOpen` (added to every sector at the end)
// plus its own part, so that a branch with more open cells than known ones
// touches only the known ones.
struct BranchTally {
  std::array<std::array<std::uint64_t, OutcomeCount>, PositionCount> layouts{};
  std::array<std::array<std::int64_t, OutcomeCount>, PositionCount> everyOpen{};
  std::array<std::array<std::array<std::int64_t, SectorCount>, OutcomeCount>, PositionCount>
      sectors{};
};

void AddBranch(const PartialField& field, const Knowledge& b, int p, Outcome o, BranchTally& t) {
  const std::uint64_t count = field.Count(b);
  t.layouts[p][o] += count;
  auto& sectors = t.sectors[p][o];
  const int left = field.gravlets() - b.fullCount;
  const auto perOpen =
      left == 0 ? 0 : static_cast<std::int64_t>(Choose(b.OpenCount() - 1, left - 1));
  const auto full = static_cast<std::int64_t>(count);
  if (perOpen == 0 || b.OpenCount() <= b.fullCount + b.emptyCount) {
    for (Layout rest = b.full; rest != 0; rest &= rest - 1) sectors[__builtin_ctzll(rest)] += full;
    if (perOpen == 0) return;
    for (Layout rest = b.Open(); rest != 0; rest &= rest - 1)
      sectors[__builtin_ctzll(rest)] += perOpen;
    return;
  }
  t.everyOpen[p][o] += perOpen;
  for (Layout rest = b.full; rest != 0; rest &= rest - 1)
    sectors[__builtin_ctzll(rest)] += full - perOpen;
  for (Layout rest = b.empty; rest != 0; rest &= rest - 1)
    sectors[__builtin_ctzll(rest)] -= perOpen;
}

using MissedByOutcome =
    std::array<std::array<std::array<std::uint64_t, MaxGravlets + 1>, OutcomeCount>, PositionCount>;

// A share of the work: one position launched into a run of shapes.
struct Job {
  std::uint32_t first;
  std::uint32_t last;
  int position;
};

std::vector<Job> Jobs(const Deduction& deduction, std::uint32_t positions) {
  constexpr std::uint32_t ShapesPerJob = 64;
  std::vector<Job> jobs;
  const auto shapes = static_cast<std::uint32_t>(deduction.shapes().size());
  for (std::uint32_t rest = positions; rest != 0; rest &= rest - 1) {
    for (std::uint32_t first = 0; first < shapes; first += ShapesPerJob) {
      jobs.push_back({first, std::min(shapes, first + ShapesPerJob), __builtin_ctz(rest)});
    }
  }
  return jobs;
}

// Runs visit(worker, position, outcome, branch) for every branch of every
// job; false when cancelled.
template <typename Visit>
bool LaunchAll(const Deduction& deduction, const std::vector<Job>& jobs, unsigned threads,
               const Cancelled& cancelled, Visit&& visit) {
  std::atomic<bool> stopped{false};
  RunParallel(static_cast<int>(jobs.size()), threads, [&](unsigned worker, int j) {
    if (stopped.load(std::memory_order_relaxed)) return;
    if (cancelled && cancelled()) return stopped.store(true, std::memory_order_relaxed);
    const Job& job = jobs[j];
    for (std::uint32_t i = job.first; i < job.last; ++i) {
      deduction.field().Launch(deduction.shapes()[i], job.position,
                               [&](Outcome outcome, const Knowledge& branch) {
                                 visit(worker, job.position, outcome, branch);
                               });
    }
  });
  return !stopped;
}

}  // namespace

int ScoreWithPositionsUsed(int positions) {
  return TheScoring().before[std::clamp(positions, 0, PositionCount)];
}

int FinalScore(int gravlets, int positionsUsed, int missed) {
  return TheScoring().after[gravlets][std::clamp(positionsUsed, 0, PositionCount)][missed];
}

MarkNow MarkNowOf(const Deduction& deduction) {
  const Analysis shares = deduction.Shares();
  MarkNow mark;
  mark.layouts = shares.layouts;
  mark.sectors = LikeliestSectors(shares, deduction.gravlets());
  const Layout mask = MaskOf(mark.sectors);
  for (const Knowledge& shape : deduction.shapes()) {
    AddMissed(deduction.field(), shape, mask, mark.missed);
  }
  mark.expected = Expected(deduction.gravlets(), __builtin_popcount(deduction.used()), mark.missed);
  return mark;
}

std::vector<ProbeScore> ScoreProbes(const Deduction& deduction, unsigned threads) {
  return *ScoreProbes(deduction, threads, {});
}

std::optional<std::vector<ProbeScore>> ScoreProbes(const Deduction& deduction, unsigned threads,
                                                   const Cancelled& cancelled) {
  const int n = deduction.gravlets();
  const int usedBefore = __builtin_popcount(deduction.used());
  const std::uint32_t unused = ~deduction.used();

  // First every branch of every probe: the layouts and the sector counts of
  // each outcome, from which its likeliest sectors follow.
  const std::vector<Job> jobs = Jobs(deduction, unused);
  std::vector<std::unique_ptr<BranchTally>> tallies(WorkerCount(threads));
  for (auto& tally : tallies) tally = std::make_unique<BranchTally>();
  if (!LaunchAll(deduction, jobs, threads, cancelled,
                 [&](unsigned worker, int p, Outcome o, const Knowledge& branch) {
                   AddBranch(deduction.field(), branch, p, o, *tallies[worker]);
                 })) {
    return std::nullopt;
  }
  BranchTally& sum = *tallies[0];
  for (std::size_t w = 1; w < tallies.size(); ++w) {
    for (int p = 0; p < PositionCount; ++p) {
      for (int o = 0; o < OutcomeCount; ++o) {
        sum.layouts[p][o] += tallies[w]->layouts[p][o];
        sum.everyOpen[p][o] += tallies[w]->everyOpen[p][o];
        for (int s = 0; s < SectorCount; ++s) sum.sectors[p][o][s] += tallies[w]->sectors[p][o][s];
      }
    }
  }

  // The marks after each outcome. Where the score cannot fall to the floor
  // whatever is missed, the expected score is linear in the expected
  // number of Gravlets found, which the sector counts give; elsewhere the
  // chance of each number missed is needed, from a second pass.
  std::array<std::array<Layout, OutcomeCount>, PositionCount> marks{};
  std::array<std::array<double, OutcomeCount>, PositionCount> expected{};
  std::uint32_t again = 0;
  for (std::uint32_t rest = unused; rest != 0; rest &= rest - 1) {
    const int p = __builtin_ctz(rest);
    for (int o = 0; o < OutcomeCount; ++o) {
      const std::uint64_t layouts = sum.layouts[p][o];
      if (layouts == 0) continue;
      std::array<std::int64_t, SectorCount> counts;
      for (int s = 0; s < SectorCount; ++s) counts[s] = sum.sectors[p][o][s] + sum.everyOpen[p][o];
      const std::vector<int> likeliest = Likeliest(counts, n);
      marks[p][o] = MaskOf(likeliest);
      int certain = 0;
      double found = 0;
      for (int s : likeliest) {
        certain += counts[s] == static_cast<std::int64_t>(layouts);
        found += static_cast<double>(counts[s]);
      }
      found /= static_cast<double>(layouts);
      const int used = usedBefore + PositionsUsedBy(static_cast<Outcome>(o));
      const int penalty = FinalScore(n, used, 0) - FinalScore(n, used, 1);
      bool linear = true;
      for (int m = 1; m <= n - certain; ++m) {
        linear = linear && FinalScore(n, used, m) == FinalScore(n, used, 0) - m * penalty;
      }
      if (linear) {
        expected[p][o] = FinalScore(n, used, 0) - penalty * (n - found);
      } else {
        again |= 1u << p;
      }
    }
  }
  if (again != 0) {
    auto missed = std::make_unique<std::vector<MissedByOutcome>>(WorkerCount(threads));
    if (!LaunchAll(deduction, Jobs(deduction, again), threads, cancelled,
                   [&](unsigned worker, int p, Outcome o, const Knowledge& branch) {
                     AddMissed(deduction.field(), branch, marks[p][o], (*missed)[worker][p][o]);
                   })) {
      return std::nullopt;
    }
    for (std::uint32_t rest = again; rest != 0; rest &= rest - 1) {
      const int p = __builtin_ctz(rest);
      for (int o = 0; o < OutcomeCount; ++o) {
        std::array<std::uint64_t, MaxGravlets + 1> byMissed{};
        for (const MissedByOutcome& m : *missed) {
          for (int k = 0; k <= n; ++k) byMissed[k] += m[p][o][k];
        }
        if (sum.layouts[p][o] == 0) continue;
        expected[p][o] =
            Expected(n, usedBefore + PositionsUsedBy(static_cast<Outcome>(o)), byMissed);
      }
    }
  }

  std::vector<ProbeScore> scores;
  for (std::uint32_t rest = unused; rest != 0; rest &= rest - 1) {
    const int p = __builtin_ctz(rest);
    ProbeScore score{p, 0, {}};
    double total = 0, layouts = 0;
    for (int o = 0; o < OutcomeCount; ++o) {
      score.outcomes[o] = sum.layouts[p][o];
      total += static_cast<double>(sum.layouts[p][o]) * expected[p][o];
      layouts += static_cast<double>(sum.layouts[p][o]);
    }
    score.expected = layouts > 0 ? total / layouts : 0;
    scores.push_back(score);
  }
  std::stable_sort(scores.begin(), scores.end(), [](const ProbeScore& a, const ProbeScore& b) {
    return a.expected > b.expected;
  });
  return scores;
}

namespace {

// The exact search, over at most ExactSearchLayouts layouts, each known by
// its index and all its outcomes.
constexpr int SetWords = ExactSearchLayouts / 64;
using LayoutSet = std::array<std::uint64_t, SetWords>;

struct StateKey {
  LayoutSet set;
  std::uint32_t used;
  int depth;
  bool operator==(const StateKey&) const = default;
};

struct StateHash {
  std::size_t operator()(const StateKey& k) const {
    std::uint64_t h = (k.used * 0x9E3779B97F4A7C15ULL) ^ static_cast<std::uint64_t>(k.depth);
    for (std::uint64_t w : k.set) h = (h ^ w) * 0xBF58476D1CE4E5B9ULL, h ^= h >> 31;
    return h;
  }
};

template <typename Visit>
void ForEachIn(const LayoutSet& set, Visit&& visit) {
  for (int w = 0; w < SetWords; ++w) {
    for (std::uint64_t rest = set[w]; rest != 0; rest &= rest - 1)
      visit(w * 64 + __builtin_ctzll(rest));
  }
}

int SizeOf(const LayoutSet& set) {
  int size = 0;
  for (std::uint64_t w : set) size += __builtin_popcountll(w);
  return size;
}

// Expectimax over probes and their outcomes, at most `depth` probes deep,
// marking the likeliest sectors at the end of every line. Each state gets
// two figures: `lower`, what the best line of at most `depth` probes
// expects (a way to play, so never more than the best), and `upper`, which
// the best play cannot beat: where the lines stop, a state of more than one
// layout is counted as the better of marking now and finding every Gravlet
// with one probe more. Where they meet the figure is exact.
class Searcher {
 public:
  Searcher(int gravlets, std::vector<Layout> layouts, std::size_t budget,
           const Cancelled& cancelled)
      : gravlets_(gravlets), layouts_(std::move(layouts)), budget_(budget), cancelled_(cancelled) {
    signatures_.resize(layouts_.size());
    for (std::size_t i = 0; i < layouts_.size(); ++i) {
      TraceEach(Tables(), TurnedLayoutsOf(layouts_[i]), ~0u, signatures_[i]);
    }
  }

  struct Bounds {
    double lower;
    double upper;
    int first;  // the first probe of the best line; -1: mark now
  };

  // Nothing when cancelled or past the budget of states.
  std::optional<Bounds> Value(const LayoutSet& set, std::uint32_t used, int depth) {
    const int size = SizeOf(set);
    const int positions = __builtin_popcount(used);
    if (size == 1) {
      const double found = FinalScore(gravlets_, positions, 0);
      return Bounds{found, found, -1};
    }
    const StateKey key{set, used, depth};
    if (const auto known = memo_.find(key); known != memo_.end()) return known->second;
    if (memo_.size() >= budget_ || (cancelled_ && cancelled_())) return std::nullopt;

    const double mark = MarkValue(set, positions);
    const double oneMore = FinalScore(gravlets_, positions + 1, 0);
    Bounds best{mark, mark, -1};
    if (oneMore <= mark) {
      // No probe can do better than finding everything one position later.
    } else if (depth == 0) {
      best.upper = oneMore;
    } else {
      struct Candidate {
        int position;
        double bound;  // the probe's upper figure, from its outcomes alone
        std::array<LayoutSet, OutcomeCount> children;
        std::array<int, OutcomeCount> sizes;
        std::array<double, OutcomeCount> bounds;
      };
      std::vector<Candidate> candidates;
      for (std::uint32_t rest = ~used; rest != 0; rest &= rest - 1) {
        const int p = __builtin_ctz(rest);
        Candidate c{p, 0, {}, {}, {}};
        ForEachIn(set, [&](int i) {
          const Outcome o = signatures_[i][p];
          c.children[o][i >> 6] |= std::uint64_t{1} << (i & 63);
          ++c.sizes[o];
        });
        if (*std::max_element(c.sizes.begin(), c.sizes.end()) == size) continue;  // tells nothing
        for (int o = 0; o < OutcomeCount; ++o) {
          if (c.sizes[o] == 0) continue;
          c.bounds[o] = Bound(c.children[o], c.sizes[o],
                              positions + PositionsUsedBy(static_cast<Outcome>(o)));
          c.bound += c.sizes[o] * c.bounds[o];
        }
        c.bound /= size;
        candidates.push_back(std::move(c));
      }
      std::stable_sort(candidates.begin(), candidates.end(),
                       [](const Candidate& a, const Candidate& b) { return a.bound > b.bound; });
      for (const Candidate& c : candidates) {
        // Neither figure of a probe can pass its bound.
        if (c.bound <= best.lower) break;
        double lower = 0, upper = c.bound;
        bool whole = true;
        for (int o = 0; o < OutcomeCount; ++o) {
          if (c.sizes[o] == 0) continue;
          if (upper <= best.lower) {  // this probe cannot win
            whole = false;
            break;
          }
          std::uint32_t after = used | 1u << c.position;
          if (IsExit(static_cast<Outcome>(o))) after |= 1u << o;
          const std::optional<Bounds> child = Value(c.children[o], after, depth - 1);
          if (!child) return std::nullopt;
          const double share = static_cast<double>(c.sizes[o]) / size;
          lower += share * child->lower;
          upper -= share * (c.bounds[o] - child->upper);
        }
        best.upper = std::max(best.upper, upper);
        if (whole && lower > best.lower) best.lower = lower, best.first = c.position;
      }
    }
    memo_.emplace(key, best);
    return best;
  }

  LayoutSet All() const {
    LayoutSet set{};
    for (std::size_t i = 0; i < layouts_.size(); ++i) set[i >> 6] |= std::uint64_t{1} << (i & 63);
    return set;
  }

 private:
  // What a state after a probe may be worth at most: a single layout is
  // found for sure; more are worth marking now or, at best, finding every
  // Gravlet one position later.
  double Bound(const LayoutSet& set, int size, int positions) const {
    if (size == 1) return FinalScore(gravlets_, positions, 0);
    return std::max(MarkValue(set, positions),
                    static_cast<double>(FinalScore(gravlets_, positions + 1, 0)));
  }

  double MarkValue(const LayoutSet& set, int positions) const {
    std::array<int, SectorCount> counts{};
    ForEachIn(set, [&](int i) {
      for (Layout rest = layouts_[i]; rest != 0; rest &= rest - 1) ++counts[__builtin_ctzll(rest)];
    });
    const Layout mask = MaskOf(Likeliest(counts, gravlets_));
    std::array<std::uint64_t, MaxGravlets + 1> missed{};
    ForEachIn(set, [&](int i) { ++missed[gravlets_ - __builtin_popcountll(layouts_[i] & mask)]; });
    return Expected(gravlets_, positions, missed);
  }

  int gravlets_;
  std::vector<Layout> layouts_;
  std::size_t budget_;
  std::vector<Signature> signatures_;
  const Cancelled& cancelled_;
  std::unordered_map<StateKey, Bounds, StateHash> memo_;
};

// Every layout of the deduction, listed.
std::vector<Layout> ListLayouts(const Deduction& deduction) {
  std::vector<Layout> layouts;
  const int n = deduction.gravlets();
  for (const Knowledge& shape : deduction.shapes()) {
    auto place = [&](auto&& self, Layout chosen, Layout open, int left) -> void {
      if (left == 0) return layouts.push_back(chosen);
      for (Layout rest = open; __builtin_popcountll(rest) >= left;) {
        const Layout bit = rest & (~rest + 1);
        rest ^= bit;
        self(self, chosen | bit, rest, left - 1);
      }
    };
    place(place, shape.full, shape.Open(), n - shape.fullCount);
  }
  return layouts;
}

}  // namespace

Lookahead SearchAhead(const Deduction& deduction, std::size_t budget) {
  return *SearchAhead(deduction, {}, budget);
}

std::optional<Lookahead> SearchAhead(const Deduction& deduction, const Cancelled& cancelled,
                                     std::size_t budget) {
  Lookahead ahead;
  std::uint64_t layouts = 0;
  for (const Knowledge& shape : deduction.shapes()) layouts += deduction.field().Count(shape);
  if (layouts == 0 || layouts > ExactSearchLayouts) return ahead;
  Searcher searcher(deduction.gravlets(), ListLayouts(deduction), budget, cancelled);
  // Deeper and deeper, until the figures meet or the budget runs out; the
  // deepest search finished counts.
  for (int depth = 1; depth <= PositionCount; ++depth) {
    const std::optional<Searcher::Bounds> best =
        searcher.Value(searcher.All(), deduction.used(), depth);
    if (!best) {
      if (cancelled && cancelled()) return std::nullopt;
      break;
    }
    ahead.depth = depth;
    ahead.expected = best->lower;
    ahead.upper = best->upper;
    ahead.first = best->first;
    if (best->upper - best->lower <= 1e-9 * std::max(1.0, best->upper)) {
      ahead.exact = true;
      break;
    }
  }
  return ahead;
}

}  // namespace gravlet::lab
