// How the lab's answers look: text for people, JSON for programs. Shares in
// JSON are fractions from 0 to 1.
#pragma once

#include <iosfwd>

#include "lab/analysis.h"
#include "lab/play.h"
#include "lab/score.h"
#include "lab/stats.h"

namespace gravlet::lab {

// A share for people: "0%" and "100%" only when certain, otherwise a
// percentage with one decimal that never rounds to either.
std::string Percent(std::uint64_t count, std::uint64_t total);

void PrintAnalysis(std::ostream& out, const Analysis& analysis, std::size_t observations);
void PrintAnalysisJson(std::ostream& out, const Analysis& analysis, std::size_t observations);
void PrintStats(std::ostream& out, const Stats& stats);
void PrintStatsJson(std::ostream& out, const Stats& stats);
void PrintPlay(std::ostream& out, const PlaySummary& summary);
void PrintPlayJson(std::ostream& out, const PlaySummary& summary);
void PrintComparison(std::ostream& out, const PlayComparison& comparison);
void PrintComparisonJson(std::ostream& out, const PlayComparison& comparison);

// What marking now and each probe are expected to score, for `solve`.
struct PointsReport {
  MarkNow markNow;
  std::vector<ProbeScore> probes;  // best first
  Lookahead ahead;
};
// "mark now: 712.4 points expected; 0 missed 81 %, 1 missed 17 %, 2 missed 2 %"
std::string MarkNowLine(const MarkNow& mark);
void PrintPoints(std::ostream& out, const PointsReport& points);
void PrintAnalysisJson(std::ostream& out, const Analysis& analysis, std::size_t observations,
                       const PointsReport& points);
void PrintAnalysis(std::ostream& out, const Analysis& analysis, std::size_t observations,
                   const PointsReport& points);

}  // namespace gravlet::lab
