// What the probes of a game leave possible, counted the slow way: every
// layout of the Gravlets laid on a board of its own and every probe traced
// through the core. The coach's figures are checked against these counts.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/game.h"
#include "lab/analysis.h"

namespace gravlet::coach::testing {

// What a probe from `position` does on `board`, as the lab writes it down.
inline lab::Outcome TracedOutcome(Board& board, int position) {
  board.BorderUsed.fill(0);
  const std::optional<ProbeResult> result = LaunchProbe(board, position);
  if (result->outcome == ProbeOutcome::Hit) return lab::OutcomeHit;
  if (result->outcome == ProbeOutcome::Reflection) return lab::OutcomeBack;
  return static_cast<lab::Outcome>(result->exitPosition);
}

// Every set of `count` sectors out of 64, as bitboards.
inline void EachLayout(int count, const std::function<void(lab::Layout)>& visit,
                       lab::Layout chosen = 0, int from = 0) {
  if (count == 0) {
    visit(chosen);
    return;
  }
  for (int k = from; k <= SectorCount - count; ++k) {
    EachLayout(count - 1, visit, chosen | lab::Layout{1} << k, k + 1);
  }
}

inline void LayOut(Board& board, lab::Layout layout) {
  board.Grid.clear();
  for (int k = 0; k < SectorCount; ++k) {
    if (layout >> k & 1) board.Grid(k / FieldSize, k % FieldSize) = 1;
  }
}

struct Counted {
  std::uint64_t layouts = 0;
  std::vector<lab::Layout> fitting;
  std::array<std::uint64_t, SectorCount> sectors{};
  // Unused positions only: outcome -> fitting layouts that give it.
  std::map<int, std::map<int, std::uint64_t>> outcomes;
  std::map<int, double> bits;
};

// With `outcomes` false, the layouts and the sectors alone.
inline Counted CountLayouts(int gravlets, const std::vector<lab::Observation>& seen,
                            bool outcomes = true) {
  Counted counted;
  Board board;
  std::uint32_t used = 0;
  for (const lab::Observation& o : seen) {
    used |= 1u << o.position;
    if (o.outcome < PositionCount) used |= 1u << o.outcome;
  }
  EachLayout(gravlets, [&](lab::Layout layout) {
    if (!seen.empty() || outcomes) LayOut(board, layout);
    for (const lab::Observation& o : seen) {
      if (TracedOutcome(board, o.position) != o.outcome) return;
    }
    counted.fitting.push_back(layout);
    for (int k = 0; k < SectorCount; ++k) counted.sectors[k] += layout >> k & 1;
    for (int p = 0; p < PositionCount && outcomes; ++p) {
      if (!(used >> p & 1)) ++counted.outcomes[p][TracedOutcome(board, p)];
    }
  });
  counted.layouts = counted.fitting.size();
  for (const auto& [p, outcomes] : counted.outcomes) {
    double bits = 0;
    for (const auto& [outcome, n] : outcomes) {
      const double share = static_cast<double>(n) / static_cast<double>(counted.layouts);
      bits -= share * std::log2(share);
    }
    counted.bits[p] = bits;
  }
  return counted;
}

// A count as the panel writes it: 41,664.
inline std::string Grouped(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// A share as a whole percentage, rounded half up, with an uncertain share
// never shown as 0 or 100: under 1 % it reads "<1", over 99 % ">99".
inline std::string Percent(std::uint64_t count, std::uint64_t total) {
  if (count == 0) return "0";
  if (count == total) return "100";
  if (100 * count < total) return "<1";
  if (100 * count > 99 * total) return ">99";
  return std::to_string((200 * count + total) / (2 * total));
}

inline std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Three significant figures in plain decimals, without trailing zeros:
// 50, 33.3, 0.0024, 0.0000131.
inline std::string Significant(double value) {
  const int decimals = std::max(0, 2 - static_cast<int>(std::floor(std::log10(value))));
  std::string text = Fixed(value, decimals);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace gravlet::coach::testing
