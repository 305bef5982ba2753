#include "lab/analysis.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "lab/classes.h"
#include "lab/tracer.h"

namespace gravlet::lab {
namespace {

// The observations as the least layout of a class sees them: its image under
// g fits when, for every observation (p, o), the least layout answers
// g^-1(o) at g^-1(p).
class FitTest {
 public:
  explicit FitTest(const std::vector<Observation>& observations) {
    const PositionMaps& maps = Maps();
    for (int g = 0; g < SymmetryCount; ++g) {
      std::array<Outcome, OutcomeCount> back{};
      for (int o = 0; o < OutcomeCount; ++o) back[maps.outcome[g][o]] = static_cast<Outcome>(o);
      for (const Observation& seen : observations) {
        checks_[g].push_back({back[seen.position], back[seen.outcome]});
      }
    }
  }

  // Bit g set: the image under g fits.
  template <typename Signature>
  unsigned Fits(Signature& signature) const {
    unsigned fits = 0;
    for (int g = 0; g < SymmetryCount; ++g) {
      bool all = true;
      for (const Check& check : checks_[g]) {
        if (signature[check.position] != check.outcome) {
          all = false;
          break;
        }
      }
      if (all) fits |= 1u << g;
    }
    return fits;
  }

 private:
  struct Check {
    Outcome position;
    Outcome outcome;
  };
  std::array<std::vector<Check>, SymmetryCount> checks_;
};

// Counts in the least layouts' own frame, kept apart by which of their images
// fit; they are carried over to the real frame once at the end.
struct Tally {
  std::uint64_t layouts = 0;
  std::array<std::uint32_t, 64> sectors{};
  std::array<std::array<std::uint32_t, OutcomeCount>, 32> outcomes{};
};

class Tallies {
 public:
  // `images` weighs the class: summed over all eight symmetries each fitting
  // layout is then counted SymmetryCount times, whatever its class size.
  void Add(unsigned fits, Layout layout, const Signature& signature, int images) {
    std::unique_ptr<Tally>& slot = byFits_[fits];
    if (!slot) slot = std::make_unique<Tally>();
    Tally& tally = *slot;
    tally.layouts += static_cast<std::uint64_t>(images);
    for (Layout rest = layout; rest != 0; rest &= rest - 1) {
      tally.sectors[__builtin_ctzll(rest)] += static_cast<std::uint32_t>(images);
    }
    for (int p = 0; p < 32; ++p) tally.outcomes[p][signature[p]] += static_cast<std::uint32_t>(images);
  }

  void AddTo(Analysis& analysis) const {
    const PositionMaps& maps = Maps();
    for (unsigned fits = 1; fits < byFits_.size(); ++fits) {
      if (!byFits_[fits]) continue;
      const Tally& tally = *byFits_[fits];
      for (int g = 0; g < SymmetryCount; ++g) {
        if (!(fits >> g & 1)) continue;
        analysis.layouts += tally.layouts;
        for (int s = 0; s < 64; ++s) analysis.sectors[MapSector(g, s)] += tally.sectors[s];
        for (int p = 0; p < 32; ++p) {
          for (int o = 0; o < OutcomeCount; ++o) {
            analysis.outcomes[maps.position[g][p]][maps.outcome[g][o]] += tally.outcomes[p][o];
          }
        }
      }
    }
  }

 private:
  std::array<std::unique_ptr<Tally>, 1u << SymmetryCount> byFits_;
};

Analysis Finish(int gravlets, const std::vector<Observation>& observations,
                const std::vector<Tallies>& tallies) {
  Analysis analysis;
  analysis.gravlets = gravlets;
  analysis.used = UsedPositions(observations);
  for (const Tallies& t : tallies) t.AddTo(analysis);
  analysis.layouts /= SymmetryCount;
  for (auto& count : analysis.sectors) count /= SymmetryCount;
  for (int p = 0; p < 32; ++p) {
    for (auto& count : analysis.outcomes[p]) count = analysis.Used(p) ? 0 : count / SymmetryCount;
  }
  return analysis;
}

}  // namespace

std::uint32_t UsedPositions(const std::vector<Observation>& observations) {
  std::uint32_t used = 0;
  for (const Observation& seen : observations) {
    used |= 1u << seen.position;
    if (IsExit(seen.outcome)) used |= 1u << seen.outcome;
  }
  return used;
}

Analysis Analyze(int gravlets, const std::vector<Observation>& observations, unsigned threads) {
  const FitTest test(observations);
  const TraceTables& t = Tables();
  std::vector<Tallies> tallies(WorkerCount(threads));
  ForEachClass(gravlets, threads, [&](unsigned worker, const Pictures& pictures, int images) {
    // Only the probes the observations name are traced before the test;
    // the rest only for a class that fits.
    LazySignature signature(t, pictures);
    if (const unsigned fits = test.Fits(signature)) {
      tallies[worker].Add(fits, pictures.of[0], signature.Complete(), images);
    }
  });
  return Finish(gravlets, observations, tallies);
}

double Bits(const Analysis& analysis, int position) {
  if (analysis.Used(position) || analysis.layouts == 0) return 0.0;
  // Summed in a fixed order, so that positions with the same spread of
  // outcomes get exactly the same figure.
  std::array<std::uint64_t, OutcomeCount> counts = analysis.outcomes[position];
  std::sort(counts.begin(), counts.end(), std::greater<>());
  const double total = static_cast<double>(analysis.layouts);
  double bits = 0.0;
  for (std::uint64_t count : counts) {
    if (count == 0 || count == analysis.layouts) continue;
    const double share = static_cast<double>(count) / total;
    bits -= share * std::log2(share);
  }
  return bits;
}

std::vector<ProbeChoice> RankProbes(const Analysis& analysis) {
  std::vector<ProbeChoice> ranked;
  for (int p = 0; p < 32; ++p) {
    if (!analysis.Used(p)) ranked.push_back({p, Bits(analysis, p)});
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const ProbeChoice& a, const ProbeChoice& b) { return a.bits > b.bits; });
  return ranked;
}

std::vector<int> LikeliestSectors(const Analysis& analysis, int count) {
  std::vector<int> sectors(64);
  for (int s = 0; s < 64; ++s) sectors[s] = s;
  std::stable_sort(sectors.begin(), sectors.end(),
                   [&](int a, int b) { return analysis.sectors[a] > analysis.sectors[b]; });
  sectors.resize(static_cast<std::size_t>(std::clamp(count, 0, 64)));
  return sectors;
}

Deduction::Deduction(const Catalogue& catalogue) : catalogue_(catalogue) {}

void Deduction::Observe(Observation observation) {
  observations_.push_back(observation);
  const FitTest test(observations_);
  auto fits = [&](std::uint32_t i) { return test.Fits(catalogue_.signatures[i]) != 0; };
  if (everything_) {
    for (std::uint32_t i = 0; i < catalogue_.size(); ++i) {
      if (fits(i)) candidates_.push_back(i);
    }
    everything_ = false;
  } else {
    std::erase_if(candidates_, [&](std::uint32_t i) { return !fits(i); });
  }
}

Analysis Deduction::Analyze(unsigned threads) const {
  const FitTest test(observations_);
  std::vector<Tallies> tallies(WorkerCount(threads));
  constexpr std::size_t Slice = 1 << 14;
  const std::size_t count = everything_ ? catalogue_.size() : candidates_.size();
  const int slices = static_cast<int>((count + Slice - 1) / Slice);
  RunParallel(slices, threads, [&](unsigned worker, int slice) {
    const std::size_t end = std::min(count, (slice + 1) * Slice);
    for (std::size_t k = slice * Slice; k < end; ++k) {
      const std::size_t i = everything_ ? k : candidates_[k];
      const Signature& signature = catalogue_.signatures[i];
      if (const unsigned fits = test.Fits(signature)) {
        tallies[worker].Add(fits, catalogue_.layouts[i], signature, catalogue_.images[i]);
      }
    }
  });
  return Finish(catalogue_.gravlets, observations_, tallies);
}

}  // namespace gravlet::lab
