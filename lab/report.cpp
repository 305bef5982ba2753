/*
 * Turns finished results into text tables for people or hand-built JSON for programs, each written
 * straight to the caller's stream. Both forms of an analysis go through one shared routine per
 * format, which takes the points report as a pointer, null when there is none. Shares are kept as
 * counts until the moment of printing, then divided by the number of fitting layouts, so certain
 * and impossible cases are told apart by comparing integers. No state is kept between calls; the
 * row order comes from RankProbes, and the points are looked up by position.
 */
#include "lab/report.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

namespace gravlet::lab {
namespace {

// Text past 63 characters would be cut off by snprintf rather than overrun the buffer; scores,
// bits and percentages stay far below that.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A number for JSON: exact for 0 and 1, otherwise enough digits to compare.
std::string Number(double value) {
  // Up to ten significant digits with trailing zeros dropped: 0.25 stays 0.25, 1/3 gives
  // 0.3333333333, and 0.00001 gives 1e-05, which JSON also accepts as a number.
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// The integer tests come first so that 0 and 1 are exact, and so that a total of zero (no layout
// fits) gives 0 instead of a division by zero.
std::string Fraction(std::uint64_t count, std::uint64_t total) {
  if (count == 0 || total == 0) return "0";
  if (count == total) return "1";
  return Number(static_cast<double>(count) / static_cast<double>(total));
}

// Right-aligns. Text already wider than the column is returned whole, so the row shifts but no
// digit is lost.
std::string Pad(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Relies on the outcomes below PositionCount being exits, indexed by the position where the probe
// leaves; hits and returns are read through their own indices.
std::uint64_t Exits(const Analysis& analysis, int position) {
  std::uint64_t exits = 0;
  for (int q = 0; q < PositionCount; ++q) exits += analysis.outcomes[position][q];
  return exits;
}

// A chance as a whole percentage: "0 %" and "100 %" only when certain.
std::string WholePercent(std::uint64_t count, std::uint64_t total) {
  if (count == 0 || total == 0) return "0 %";
  if (count == total) return "100 %";
  const double percent = 100.0 * static_cast<double>(count) / static_cast<double>(total);
  if (percent < 0.5) return "<1 %";
  // From 99.5 up, rounding would show 100 and look certain: 299 of 300 is 99.67 and gives ">99 %",
  // while 2 of 300 is 0.67 and gives "1 %".
  if (percent >= 99.5) return ">99 %";
  return Fixed(percent, 0) + " %";
}

// Null when there is no report or the position was not scored, and the callers then leave the
// figure out. The pointer leads into the report's own vector, so it is good only while that vector
// is unchanged.
const ProbeScore* ScoreOf(const PointsReport* points, int position) {
  if (!points) return nullptr;
  for (const ProbeScore& score : points->probes) {
    if (score.position == position) return &score;
  }
  return nullptr;
}

// A depth of 0 means no search depth was completed. SearchAhead does not start above
// ExactSearchLayouts, so the layout count tells which reason to print.
std::string AheadLine(const Lookahead& ahead, std::uint64_t layouts) {
  if (ahead.depth == 0) {
    return layouts > ExactSearchLayouts
               ? "looking further: not searched (more than " + std::to_string(ExactSearchLayouts) +
                     " layouts fit)"
               : std::string("looking further: not searched (past its budget)");
  }
  std::string line = "looking further: ";
  // A negative position stands for marking without another probe. No score is given here, since
  // the line printed just before by MarkNowLine already has it.
  if (ahead.first < 0) {
    line += "mark now";
  } else {
    line += Fixed(ahead.expected, 1) + " points expected, probing " + std::to_string(ahead.first) +
            " first";
  }
  if (ahead.exact) return line + " (exact)";
  // Here the two bounds have not met: `expected` is what a known line of play reaches, `upper` a
  // ceiling. With depth 2 and upper 840 it ends "(the best line of at most 2 probes; no play
  // expects more than 840.0)".
  return line + " (the best line of at most " + std::to_string(ahead.depth) +
         (ahead.depth == 1 ? " probe" : " probes") + "; no play expects more than " +
         Fixed(ahead.upper, 1) + ")";
}

// Declared ahead because the public overloads below call these before their bodies appear. The
// unnamed namespace reopened further down is the same one, so the definitions there match.
void PrintAnalysisWith(std::ostream& out, const Analysis& analysis, std::size_t observations,
                       const PointsReport* points);
void PrintAnalysisJsonWith(std::ostream& out, const Analysis& analysis, std::size_t observations,
                           const PointsReport* points);

}  // namespace

// The two cut-offs are where one decimal would round to 0.0 or 100.0: 1 of 3000 is 0.033 and gives
// "<0.1%", 1 of 1000 gives "0.1%". A total of zero gives "0%".
std::string Percent(std::uint64_t count, std::uint64_t total) {
  if (count == 0 || total == 0) return "0%";
  if (count == total) return "100%";
  const double percent = 100.0 * static_cast<double>(count) / static_cast<double>(total);
  if (percent < 0.05) return "<0.1%";
  if (percent >= 99.95) return ">99.9%";
  return Fixed(percent, 1) + "%";
}

void PrintAnalysis(std::ostream& out, const Analysis& analysis, std::size_t observations) {
  PrintAnalysisWith(out, analysis, observations, nullptr);
}

void PrintAnalysis(std::ostream& out, const Analysis& analysis, std::size_t observations,
                   const PointsReport& points) {
  PrintAnalysisWith(out, analysis, observations, &points);
}

void PrintAnalysisJson(std::ostream& out, const Analysis& analysis, std::size_t observations) {
  PrintAnalysisJsonWith(out, analysis, observations, nullptr);
}

void PrintAnalysisJson(std::ostream& out, const Analysis& analysis, std::size_t observations,
                       const PointsReport& points) {
  PrintAnalysisJsonWith(out, analysis, observations, &points);
}

std::string MarkNowLine(const MarkNow& mark) {
  std::string line = "mark now: " + Fixed(mark.expected, 1) + " points expected";
  // Finds the highest number missed that occurs, so the list stops there but keeps any zero in
  // between. Counts of 81, 17, 2, 0 list 0 to 2 missed; if all are zero, only "0 missed" is
  // listed.
  int most = 0;
  for (int m = 0; m <= MaxGravlets; ++m) {
    if (mark.missed[m] > 0) most = m;
  }
  for (int m = 0; m <= most; ++m) {
    line += (m == 0 ? "; " : ", ") + std::to_string(m) + " missed " +
            WholePercent(mark.missed[m], mark.layouts);
  }
  return line;
}

namespace {

// With `points` null, the two lines on marking and looking further, the best probe for points and
// the points column all drop out; the rest is the same either way.
void PrintAnalysisWith(std::ostream& out, const Analysis& analysis, std::size_t observations,
                       const PointsReport* points) {
  out << analysis.gravlets << " Gravlets, " << observations
      << (observations == 1 ? " observation: " : " observations: ") << analysis.layouts
      << (analysis.layouts == 1 ? " layout fits.\n\n" : " layouts fit.\n\n");
  if (points) {
    out << MarkNowLine(points->markNow) << '\n'
        << AheadLine(points->ahead, analysis.layouts) << "\n\n";
  }

  out << "Share of fitting layouts with a Gravlet in each sector:\n\n       ";
  for (int col = 0; col < FieldSize; ++col) {
    // Seven wide, like the cells below; the row label (five) and its two spaces also take seven,
    // matching the blanks that start this heading line.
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
  // Must come before the first use of front(), which is undefined on an empty vector.
  if (ranked.empty()) {
    out << "\nEvery launch position is used.\n";
    return;
  }
  out << "\nBest next probe: " << ranked.front().position << " (" << Fixed(ranked.front().bits, 3)
      << " bits)\n";
  if (points && !points->probes.empty()) {
    out << "Best probe for points: " << points->probes.front().position << " ("
        << Fixed(points->probes.front().expected, 1) << " points expected)\n";
  }
  // The heading widths have to match the Pad widths of the rows: 8, 7, then 9 for each of points,
  // hit, back and exit. Change them together.
  out << "\nposition   bits" << (points ? "   points" : "")
      << "      hit     back     exit   likeliest exit\n";
  for (const ProbeChoice& choice : ranked) {
    const auto& counts = analysis.outcomes[choice.position];
    // Stays -1 when no fitting layout lets the probe out, and the column is then left blank. The
    // strict comparison keeps the lowest position on a tie: 5 layouts each at 3 and 9 give 3.
    int likeliest = -1;
    for (int q = 0; q < PositionCount; ++q) {
      if (counts[q] > 0 && (likeliest < 0 || counts[q] > counts[likeliest])) likeliest = q;
    }
    out << Pad(std::to_string(choice.position), 8) << Pad(Fixed(choice.bits, 3), 7);
    if (const ProbeScore* score = ScoreOf(points, choice.position)) {
      out << Pad(Fixed(score->expected, 1), 9);
    }
    out << Pad(Percent(counts[OutcomeHit], analysis.layouts), 9)
        << Pad(Percent(counts[OutcomeBack], analysis.layouts), 9)
        << Pad(Percent(Exits(analysis, choice.position), analysis.layouts), 9);
    if (likeliest >= 0) {
      out << "   " << likeliest << " (" << Percent(counts[likeliest], analysis.layouts) << ")";
    }
    out << '\n';
  }
}

// Writes one object on one line. Separators go before each element except the first, so no
// trailing comma can appear.
void PrintAnalysisJsonWith(std::ostream& out, const Analysis& analysis, std::size_t observations,
                           const PointsReport* points) {
  out << "{\"gravlets\": " << analysis.gravlets << ", \"observations\": " << observations
      << ", \"layouts\": " << analysis.layouts << ", \"sectors\": [";
  for (int s = 0; s < SectorCount; ++s) {
    out << (s ? ", " : "") << Fraction(analysis.sectors[s], analysis.layouts);
  }
  out << "]";
  if (points) {
    const MarkNow& mark = points->markNow;
    out << ", \"mark_now\": {\"expected\": " << Number(mark.expected) << ", \"marks\": [";
    for (std::size_t i = 0; i < mark.sectors.size(); ++i) out << (i ? ", " : "") << mark.sectors[i];
    out << "], \"missed\": [";
    // Runs to the number of Gravlets in play and keeps zeros, unlike MarkNowLine, so that an index
    // always means that many missed: 3 Gravlets give four entries.
    for (int m = 0; m <= analysis.gravlets; ++m) {
      out << (m ? ", " : "") << Fraction(mark.missed[m], mark.layouts);
    }
    const Lookahead& ahead = points->ahead;
    out << "]}, \"ahead\": {\"depth\": " << ahead.depth;
    // At depth 0 there are no figures to give, so the object holds the depth alone; readers must
    // check it before the other keys.
    if (ahead.depth > 0) {
      out << ", \"exact\": " << (ahead.exact ? "true" : "false")
          << ", \"expected\": " << Number(ahead.expected) << ", \"upper\": " << Number(ahead.upper)
          << ", \"first\": ";
      // Marking now becomes null, because 0 is itself a launch position.
      if (ahead.first < 0) {
        out << "null";
      } else {
        out << ahead.first;
      }
    }
    out << "}";
  }
  out << ", \"probes\": [";
  const std::vector<ProbeChoice> ranked = RankProbes(analysis);
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    const int p = ranked[i].position;
    const auto& counts = analysis.outcomes[p];
    out << (i ? ", " : "") << "{\"position\": " << p << ", \"bits\": " << Number(ranked[i].bits);
    if (const ProbeScore* score = ScoreOf(points, p)) {
      out << ", \"expected\": " << Number(score->expected);
    }
    out << ", \"hit\": " << Fraction(counts[OutcomeHit], analysis.layouts)
        << ", \"back\": " << Fraction(counts[OutcomeBack], analysis.layouts) << ", \"exits\": {";
    // The index cannot decide the comma here, since exits with no layouts are skipped; a position
    // absent from the object has a share of 0. Positions are quoted because JSON keys must be
    // strings.
    bool first = true;
    for (int q = 0; q < PositionCount; ++q) {
      if (counts[q] == 0) continue;
      out << (first ? "" : ", ") << '"' << q << "\": " << Fraction(counts[q], analysis.layouts);
      first = false;
    }
    out << "}}";
  }
  out << "]";
  if (points) {
    out << ", \"best_for_points\": ";
    if (points->probes.empty()) {
      out << "null";
    } else {
      out << points->probes.front().position;
    }
  }
  out << ", \"best\": ";
  if (ranked.empty()) {
    out << "null";
  } else {
    out << ranked.front().position;
  }
  out << "}\n";
}

}  // namespace

// The row names are the same as the keys in PrintStatsJson; rename them in both places.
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

namespace {

// One bar a row, the fullest 40 wide; a row with any game shows at least one.
void PrintHistogram(std::ostream& out, const PlaySummary& summary) {
  int most = 0;
  for (int count : summary.histogram) most = std::max(most, count);
  out << "final scores:\n";
  for (std::size_t bin = 0; bin < summary.histogram.size(); ++bin) {
    const int count = summary.histogram[bin];
    // Bins are 100 points wide, so bin 7 reads "700-799"; the last bin is labelled "1000" whatever
    // its index.
    const std::string range =
        bin + 1 == summary.histogram.size()
            ? "1000"
            : std::to_string(bin * 100) + "-" + std::to_string(bin * 100 + 99);
    // Adding half of `most` rounds to the nearest: with a fullest row of 50, a count of 7 gives
    // 305 / 50 = 6. Testing for a zero count first also avoids dividing by zero when every bin is
    // empty.
    const int width = count == 0 ? 0 : std::max(1, (count * 40 + most / 2) / most);
    out << Pad(range, 9) << Pad(std::to_string(count), 7) << "  " << std::string(width, '#')
        << '\n';
  }
}

// Fixed already writes the minus sign, so only the plus is added; zero shows as "+0.0".
std::string Signed(double value, int decimals) {
  std::string text = Fixed(value, decimals);
  if (value >= 0) text.insert(text.begin(), '+');
  return text;
}

// Writes the fields without braces or an outer comma, so the caller can place them in its own
// object. `seed` is false for a comparison, where one seed is written once for both strategies.
void PrintPlayFields(std::ostream& out, const PlaySummary& summary, bool seed) {
  out << "\"strategy\": \"" << StrategyName(summary.strategy) << "\", ";
  if (seed) out << "\"seed\": " << summary.seed << ", ";
  out << "\"mean_score\": " << Number(summary.meanScore)
      << ", \"score_error\": " << Number(summary.scoreError)
      << ", \"accomplished\": " << Number(summary.accomplished)
      << ", \"mean_probes\": " << Number(summary.meanProbes) << ", \"histogram\": [";
  for (std::size_t bin = 0; bin < summary.histogram.size(); ++bin) {
    out << (bin ? ", " : "") << summary.histogram[bin];
  }
  out << "]";
}

}  // namespace

void PrintPlay(std::ostream& out, const PlaySummary& summary) {
  out << summary.games << (summary.games == 1 ? " game" : " games") << " with " << summary.gravlets
      << " Gravlets, " << StrategyName(summary.strategy) << " strategy, seed " << summary.seed
      << ":\n\n"
      << "mean final score        " << Fixed(summary.meanScore, 1) << " (standard error "
      << Fixed(summary.scoreError, 1) << ")\n"
      << "Mission Accomplished!   " << Fixed(100.0 * summary.accomplished, 1) << "% of games\n"
      << "mean positions used     " << Fixed(summary.meanProbes, 2) << "\n\n";
  PrintHistogram(out, summary);
}

void PrintPlayJson(std::ostream& out, const PlaySummary& summary) {
  out << "{\"games\": " << summary.games << ", \"gravlets\": " << summary.gravlets << ", ";
  PrintPlayFields(out, summary, true);
  out << "}\n";
}

// Games, Gravlets and seed are read from the first summary alone, so both summaries must come from
// the same run settings.
void PrintComparison(std::ostream& out, const PlayComparison& c) {
  out << c.first.games << (c.first.games == 1 ? " game" : " games") << " with " << c.first.gravlets
      << " Gravlets, seed " << c.first.seed << ", the same layouts for both strategies:\n\n"
      << "strategy   mean score   standard error   accomplished   positions used\n";
  for (const PlaySummary* s : {&c.first, &c.second}) {
    std::string name = StrategyName(s->strategy);
    // Pads on the right, to the width of the heading "strategy", where Pad would align right; a
    // name longer than 8 characters is cut.
    name.resize(8, ' ');
    out << name << Pad(Fixed(s->meanScore, 1), 13) << Pad(Fixed(s->scoreError, 1), 17)
        << Pad(Fixed(100.0 * s->accomplished, 1) + "%", 15) << Pad(Fixed(s->meanProbes, 2), 17)
        << '\n';
  }
  // The order is second less first, so a plus sign means the second strategy scored higher on
  // average.
  out << '\n'
      << StrategyName(c.second.strategy) << " less " << StrategyName(c.first.strategy)
      << ", game by game: " << Signed(c.meanDifference, 1) << " points (standard error "
      << Fixed(c.differenceError, 1) << ")\n";
}

// The braces around each strategy are written here because PrintPlayFields leaves them out; the
// array keeps the order first, second, which the sign of the mean difference depends on.
void PrintComparisonJson(std::ostream& out, const PlayComparison& c) {
  out << "{\"games\": " << c.first.games << ", \"gravlets\": " << c.first.gravlets
      << ", \"seed\": " << c.first.seed << ", \"strategies\": [{";
  PrintPlayFields(out, c.first, false);
  out << "}, {";
  PrintPlayFields(out, c.second, false);
  out << "}], \"mean_difference\": " << Number(c.meanDifference)
      << ", \"difference_error\": " << Number(c.differenceError) << "}\n";
}

}  // namespace gravlet::lab
