// Points: what marking now is expected to score, what each probe followed by
// marking is expected to score, and, once few layouts are left, the best
// line of probes. Every figure is taken over the fitting layouts, each of
// them equally likely, with the game's own scoring.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "lab/analysis.h"

namespace gravlet::lab {

// The game's scoring, read off the core (NewGame, LaunchProbe, FinishGame)
// once: the score with `positions` launch positions used, and the final
// score when `missed` of the Gravlets are left unmarked at DONE.
int ScoreWithPositionsUsed(int positions);
int FinalScore(int gravlets, int positionsUsed, int missed);

// Positions a probe with this outcome uses: one, or two when it leaves
// elsewhere.
constexpr int PositionsUsedBy(Outcome outcome) { return IsExit(outcome) ? 2 : 1; }

// Marking the likeliest sectors now and pressing DONE.
struct MarkNow {
  std::vector<int> sectors;  // the N likeliest by share, likeliest first; ties to the lower
  std::uint64_t layouts = 0;
  // Fitting layouts in which `m` Gravlets would go unmarked, m = 0..N.
  std::array<std::uint64_t, MaxGravlets + 1> missed{};
  double expected = 0;  // the mean final score over the fitting layouts
};

// The state's likeliest sectors and what marking them scores: a sum over
// the deduction's shapes, as cheap as its shares.
MarkNow MarkNowOf(const Deduction& deduction);

// One unused position launched, then the likeliest sectors of what its
// outcome leaves marked.
struct ProbeScore {
  int position;
  double expected;  // the mean final score over the fitting layouts
  // Fitting layouts by outcome, as in Analysis::outcomes.
  std::array<std::uint64_t, OutcomeCount> outcomes{};
};

// Every unused position, best expected score first, ties to the lower
// position. Given up between jobs once `cancelled` says so.
std::optional<std::vector<ProbeScore>> ScoreProbes(const Deduction& deduction, unsigned threads,
                                                   const Cancelled& cancelled);
std::vector<ProbeScore> ScoreProbes(const Deduction& deduction, unsigned threads = 0);

// Looking further: the best of marking now and of every line of probes,
// each probe chosen knowing the outcomes before it, marking the likeliest
// sectors at the end, searched over every layout once at most
// ExactSearchLayouts fit (with more, nothing is searched). The search goes
// one probe deeper at a time until its figures meet, or until it has
// visited `budget` states: then `expected` is what the best line of at most
// `depth` probes expects, and `upper` a figure that no play can beat.
inline constexpr std::uint64_t ExactSearchLayouts = 512;
inline constexpr std::size_t SearchBudget = 20000;  // states

struct Lookahead {
  int depth = 0;        // probes deep; 0: not searched (too many layouts, or no budget)
  bool exact = false;   // the figures met: `expected` is the best there is
  double expected = 0;  // the best line found
  double upper = 0;     // no play expects more
  int first = -1;       // the position to launch first; -1: mark now
};

std::optional<Lookahead> SearchAhead(const Deduction& deduction, const Cancelled& cancelled,
                                     std::size_t budget = SearchBudget);
Lookahead SearchAhead(const Deduction& deduction, std::size_t budget = SearchBudget);

}  // namespace gravlet::lab
