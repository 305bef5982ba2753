// How the lab's answers look: text for people, JSON for programs. Shares in
// JSON are fractions from 0 to 1.
#pragma once

#include <iosfwd>

#include "lab/analysis.h"
#include "lab/play.h"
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

}  // namespace gravlet::lab
