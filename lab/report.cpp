#include "lab/report.h"

#include <cstdio>
#include <ostream>
#include <string>

namespace gravlet::lab {
namespace {

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A number for JSON: exact for 0 and 1, otherwise enough digits to compare.
std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

std::string Fraction(std::uint64_t count, std::uint64_t total) {
  if (count == 0 || total == 0) return "0";
  if (count == total) return "1";
  return Number(static_cast<double>(count) / static_cast<double>(total));
}

std::string Pad(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::uint64_t Exits(const Analysis& analysis, int position) {
  std::uint64_t exits = 0;
  for (int q = 0; q < PositionCount; ++q) exits += analysis.outcomes[position][q];
  return exits;
}

const char* StrategyName(Strategy strategy) {
  return strategy == Strategy::Greedy ? "greedy" : "random";
}

}  // namespace

std::string Percent(std::uint64_t count, std::uint64_t total) {
  if (count == 0 || total == 0) return "0%";
  if (count == total) return "100%";
  const double percent = 100.0 * static_cast<double>(count) / static_cast<double>(total);
  if (percent < 0.05) return "<0.1%";
  if (percent >= 99.95) return ">99.9%";
  return Fixed(percent, 1) + "%";
}

void PrintAnalysis(std::ostream& out, const Analysis& analysis, std::size_t observations) {
  out << analysis.gravlets << " Gravlets, " << observations
      << (observations == 1 ? " observation: " : " observations: ") << analysis.layouts
      << (analysis.layouts == 1 ? " layout fits.\n\n" : " layouts fit.\n\n");

  out << "Share of fitting layouts with a Gravlet in each sector:\n\n       ";
  for (int col = 0; col < FieldSize; ++col) {
    out << Pad(std::string(1, '+').append(std::to_string(col)), 7);
  }
  out << '\n';
  for (int row = 0; row < FieldSize; ++row) {
    out << Pad(std::to_string(SectorIndex(0, row)), 5) << "  ";
    for (int col = 0; col < FieldSize; ++col) {
      out << Pad(Percent(analysis.sectors[SectorIndex(col, row)], analysis.layouts), 7);
    }
    out << '\n';
  }

  const std::vector<ProbeChoice> ranked = RankProbes(analysis);
  if (ranked.empty()) {
    out << "\nEvery launch position is used.\n";
    return;
  }
  out << "\nBest next probe: " << ranked.front().position << " (" << Fixed(ranked.front().bits, 3)
      << " bits)\n\n";
  out << "position   bits      hit     back     exit   likeliest exit\n";
  for (const ProbeChoice& choice : ranked) {
    const auto& counts = analysis.outcomes[choice.position];
    int likeliest = -1;
    for (int q = 0; q < PositionCount; ++q) {
      if (counts[q] > 0 && (likeliest < 0 || counts[q] > counts[likeliest])) likeliest = q;
    }
    out << Pad(std::to_string(choice.position), 8) << Pad(Fixed(choice.bits, 3), 7)
        << Pad(Percent(counts[OutcomeHit], analysis.layouts), 9)
        << Pad(Percent(counts[OutcomeBack], analysis.layouts), 9)
        << Pad(Percent(Exits(analysis, choice.position), analysis.layouts), 9);
    if (likeliest >= 0) {
      out << "   " << likeliest << " (" << Percent(counts[likeliest], analysis.layouts) << ")";
    }
    out << '\n';
  }
}

void PrintAnalysisJson(std::ostream& out, const Analysis& analysis, std::size_t observations) {
  out << "{\"gravlets\": " << analysis.gravlets << ", \"observations\": " << observations
      << ", \"layouts\": " << analysis.layouts << ", \"sectors\": [";
  for (int s = 0; s < SectorCount; ++s) {
    out << (s ? ", " : "") << Fraction(analysis.sectors[s], analysis.layouts);
  }
  out << "], \"probes\": [";
  const std::vector<ProbeChoice> ranked = RankProbes(analysis);
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    const int p = ranked[i].position;
    const auto& counts = analysis.outcomes[p];
    out << (i ? ", " : "") << "{\"position\": " << p << ", \"bits\": " << Number(ranked[i].bits)
        << ", \"hit\": " << Fraction(counts[OutcomeHit], analysis.layouts)
        << ", \"back\": " << Fraction(counts[OutcomeBack], analysis.layouts) << ", \"exits\": {";
    bool first = true;
    for (int q = 0; q < PositionCount; ++q) {
      if (counts[q] == 0) continue;
      out << (first ? "" : ", ") << '"' << q << "\": " << Fraction(counts[q], analysis.layouts);
      first = false;
    }
    out << "}}";
  }
  out << "], \"best\": ";
  if (ranked.empty()) {
    out << "null";
  } else {
    out << ranked.front().position;
  }
  out << "}\n";
}

void PrintStats(std::ostream& out, const Stats& stats) {
  out << "Every layout of " << stats.gravlets
      << " Gravlets, probed from all 32 positions on a fresh board:\n\n"
      << "layouts          " << stats.layouts << '\n'
      << "signatures       " << stats.signatures << "   (distinct sets of 32 outcomes)\n"
      << "unique_layouts   " << stats.uniqueLayouts << "   (told apart from every other layout)\n"
      << "largest_class    " << stats.largestClass << "   (most layouts sharing one signature)\n";
}

void PrintStatsJson(std::ostream& out, const Stats& stats) {
  out << "{\"gravlets\": " << stats.gravlets << ", \"layouts\": " << stats.layouts
      << ", \"signatures\": " << stats.signatures << ", \"unique_layouts\": " << stats.uniqueLayouts
      << ", \"largest_class\": " << stats.largestClass << "}\n";
}

void PrintPlay(std::ostream& out, const PlaySummary& summary) {
  out << summary.games << (summary.games == 1 ? " game" : " games") << " with " << summary.gravlets
      << " Gravlets, " << StrategyName(summary.strategy) << " strategy, seed " << summary.seed
      << ":\n\n"
      << "mean final score        " << Fixed(summary.meanScore, 1) << '\n'
      << "Mission Accomplished!   " << Fixed(100.0 * summary.accomplished, 1) << "% of games\n"
      << "mean probes used        " << Fixed(summary.meanProbes, 2) << '\n';
}

void PrintPlayJson(std::ostream& out, const PlaySummary& summary) {
  out << "{\"games\": " << summary.games << ", \"gravlets\": " << summary.gravlets
      << ", \"strategy\": \"" << StrategyName(summary.strategy) << "\", \"seed\": " << summary.seed
      << ", \"mean_score\": " << Number(summary.meanScore)
      << ", \"accomplished\": " << Number(summary.accomplished)
      << ", \"mean_probes\": " << Number(summary.meanProbes) << "}\n";
}

}  // namespace gravlet::lab
