// What a set of observations says about the hidden layout: how many layouts
// fit, where the Gravlets may lie, and what each unused position would tell.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "lab/knowledge.h"
#include "lab/layout.h"

namespace gravlet::lab {

// One launched probe: where it went in and how it came out.
struct Observation {
  int position;
  Outcome outcome;
  bool operator==(const Observation&) const = default;
};

// Positions entered or left by the observed probes.
std::uint32_t UsedPositions(const std::vector<Observation>& observations);

struct Analysis {
  int gravlets = 0;
  std::uint64_t layouts = 0;  // layouts that fit every observation
  std::uint32_t used = 0;     // bit p: position p is used
  // Fitting layouts with a Gravlet in each sector.
  std::array<std::uint64_t, SectorCount> sectors{};
  // Fitting layouts by the outcome a probe from each unused position would
  // have (rows of used positions stay 0).
  std::array<std::array<std::uint64_t, OutcomeCount>, PositionCount> outcomes{};

  // False when only the layouts and sectors are counted (Deduction::Shares):
  // then `outcomes` is all 0.
  bool outcomesCounted = false;

  bool Used(int position) const { return used >> position & 1; }
};

// Asked before each share of the work, from every worker thread at once;
// once it answers true the analysis stops and gives no result.
using Cancelled = std::function<bool()>;

// Everything the observations say, worked out from scratch on `threads`
// threads (0: one per core).
Analysis Analyze(int gravlets, const std::vector<Observation>& observations, unsigned threads = 0);
// The same, given up as soon as `cancelled` says so: nothing when it did.
std::optional<Analysis> Analyze(int gravlets, const std::vector<Observation>& observations,
                                unsigned threads, const Cancelled& cancelled);

// The expected information of launching `position`: the entropy of its
// outcome over the fitting layouts, in bits.
double Bits(const Analysis& analysis, int position);

struct ProbeChoice {
  int position;
  double bits;
};
// Every unused position, most informative first; ties go to the lower
// position.
std::vector<ProbeChoice> RankProbes(const Analysis& analysis);

// The `count` sectors most likely to hold a Gravlet, likeliest first; ties go
// to the lower sector.
std::vector<int> LikeliestSectors(const Analysis& analysis, int count);

// What one game's observations leave possible, narrowed as each comes in:
// a list of shapes, each the cells the probes read so far with what they
// found there, and the layouts that fit them. The shapes never overlap, and
// together they hold every layout that fits every observation.
//
// For a game played on, keep one and Observe each new probe: narrowing the
// shapes by one observation costs far less than starting again. Shares()
// gives the count and the sectors at once; Analyze() adds the outcomes,
// most of the work. The empty board's Analyze() is worked out once.
class Deduction {
 public:
  explicit Deduction(int gravlets);
  // On `threads` threads (0: one per core).
  void Observe(Observation observation, unsigned threads = 0);
  Analysis Analyze(unsigned threads = 0) const;
  std::optional<Analysis> Analyze(unsigned threads, const Cancelled& cancelled) const;
  // The layouts and the sectors alone: a sum over the shapes, a small part
  // of Analyze's work, for showing the count and the shares before the
  // outcomes (and so the ranking) are known.
  Analysis Shares() const;

  const std::vector<Observation>& observations() const { return observations_; }
  int gravlets() const { return field_.gravlets(); }
  std::uint32_t used() const { return used_; }
  // The shapes themselves, for sums of other figures over the layouts.
  const std::vector<Knowledge>& shapes() const { return shapes_; }
  const PartialField& field() const { return field_; }

 private:
  std::optional<Analysis> Count(unsigned threads, const Cancelled& cancelled) const;

  PartialField field_;
  std::uint32_t used_ = 0;  // positions entered or left so far
  std::vector<Knowledge> shapes_;
  std::vector<Observation> observations_;  // in the order observed
};

}  // namespace gravlet::lab
