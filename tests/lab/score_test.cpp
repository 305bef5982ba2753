// The lab's expected scores against the rules worked out here: every
// layout that fits laid on a board of its own, every probe flown through the
// game core, the likeliest sectors by share, and the score counted as the
// player is told it is (1000, less 25 a position used, less 1000 / N a
// missed Gravlet, and nothing once it falls below 25).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "support/brute_force.h"
#include "core/game.h"
#include "lab/cli.h"
#include "lab/play.h"
#include "lab/score.h"
#include "lab/signature.h"
#include "lab/tracer.h"

namespace gravlet::lab {
namespace {

using coach::testing::CountLayouts;
using coach::testing::LayOut;
using coach::testing::TracedOutcome;

int RuleScore(int gravlets, int positions, int missed) {
  int score = 1000 - 25 * positions;
  for (int m = 0; m < missed; ++m) {
    score -= 1000 / gravlets;
    if (score < 25) score = 0;
  }
  return score;
}

int PositionsUsed(const std::vector<Observation>& seen) {
  std::uint32_t used = 0;
  for (const Observation& o : seen)
    used |= 1u << o.position | (o.outcome < 32 ? 1u << o.outcome : 0);
  return __builtin_popcount(used);
}

// The `n` sectors with the largest share of `layouts`, ties to the lower.
std::vector<int> LikeliestByShare(const std::vector<Layout>& layouts, int n) {
  std::array<double, SectorCount> share{};
  for (Layout layout : layouts) {
    for (int s = 0; s < SectorCount; ++s) share[s] += (layout >> s & 1) / double(layouts.size());
  }
  std::vector<int> sectors(SectorCount);
  for (int s = 0; s < SectorCount; ++s) sectors[s] = s;
  std::stable_sort(sectors.begin(), sectors.end(),
                   [&](int a, int b) { return share[a] > share[b]; });
  sectors.resize(n);
  return sectors;
}

struct Marked {
  double expected = 0;
  std::array<std::uint64_t, MaxGravlets + 1> missed{};
};

Marked MarkLikeliest(const std::vector<Layout>& layouts, int n, int positions) {
  Marked marked;
  const std::vector<int> marks = LikeliestByShare(layouts, n);
  for (Layout layout : layouts) {
    int found = 0;
    for (int s : marks) found += layout >> s & 1;
    ++marked.missed[n - found];
    marked.expected += RuleScore(n, positions, n - found) / double(layouts.size());
  }
  return marked;
}

struct Enumerated {
  std::vector<Layout> fitting;
  int positions = 0;
  Marked markNow;
  std::map<int, double> probes;  // unused position -> probe, then mark
};

Enumerated Enumerate(int n, const std::vector<Observation>& seen) {
  Enumerated e;
  e.fitting = CountLayouts(n, seen, false).fitting;
  e.positions = PositionsUsed(seen);
  e.markNow = MarkLikeliest(e.fitting, n, e.positions);
  std::uint32_t used = 0;
  for (const Observation& o : seen)
    used |= 1u << o.position | (o.outcome < 32 ? 1u << o.outcome : 0);
  Board board;
  for (int p = 0; p < PositionCount; ++p) {
    if (used >> p & 1) continue;
    std::map<int, std::vector<Layout>> byOutcome;
    for (Layout layout : e.fitting) {
      LayOut(board, layout);
      byOutcome[TracedOutcome(board, p)].push_back(layout);
    }
    double expected = 0;
    for (const auto& [outcome, layouts] : byOutcome) {
      const int positions = e.positions + (outcome < PositionCount ? 2 : 1);
      expected += MarkLikeliest(layouts, n, positions).expected * double(layouts.size()) /
                  double(e.fitting.size());
    }
    e.probes[p] = expected;
  }
  return e;
}

Deduction Deduce(int n, const std::vector<Observation>& seen) {
  Deduction deduction(n);
  for (const Observation& o : seen) deduction.Observe(o);
  return deduction;
}

// Launches positions 0, 1, ... into `layout` through the core, skipping
// any that would take the positions used past `upTo`, until `upTo` are used.
std::vector<Observation> LaunchedUpTo(Layout layout, int upTo) {
  Board board;
  LayOut(board, layout);
  std::vector<Observation> seen;
  for (int p = 0; p < PositionCount && PositionsUsed(seen) < upTo; ++p) {
    std::vector<Observation> tried = seen;
    bool taken = false;
    for (const Observation& o : seen) taken = taken || o.position == p || o.outcome == p;
    if (taken) continue;
    tried.push_back({p, TracedOutcome(board, p)});
    if (PositionsUsed(tried) <= upTo) seen = tried;
  }
  return seen;
}

// Two layouts of three Gravlets that no probe tells apart: the first pair
// in layout order whose 32 outcomes are the same.
std::pair<Layout, Layout> TwinLayouts() {
  std::map<std::array<Outcome, PositionCount>, Layout> seen;
  for (int a = 0; a < 64; ++a)
    for (int b = a + 1; b < 64; ++b)
      for (int c = b + 1; c < 64; ++c) {
        const Layout layout = SectorBit(a) | SectorBit(b) | SectorBit(c);
        Signature signature;
        TraceEach(Tables(), TurnedLayoutsOf(layout), ~0u, signature);
        const auto [at, fresh] = seen.emplace(signature, layout);
        if (!fresh) return {at->second, layout};
      }
  return {0, 0};
}

const std::vector<Observation> CornerOnly = {{0, 23}, {1, 22}, {2, 21},  {3, 20},  {4, 19},
                                             {31, 8}, {30, 9}, {29, 10}, {28, 11}, {27, 12}};

void ExpectAgrees(int n, const std::vector<Observation>& seen, const std::string& name) {
  SCOPED_TRACE(name);
  const Enumerated e = Enumerate(n, seen);
  const Deduction deduction = Deduce(n, seen);
  const MarkNow mark = MarkNowOf(deduction);
  EXPECT_EQ(mark.layouts, e.fitting.size());
  EXPECT_EQ(mark.sectors, LikeliestByShare(e.fitting, n));
  EXPECT_EQ(mark.missed, e.markNow.missed);
  EXPECT_NEAR(mark.expected, e.markNow.expected, 1e-9);

  const std::vector<ProbeScore> probes = ScoreProbes(deduction, 2);
  ASSERT_EQ(probes.size(), e.probes.size());
  for (std::size_t i = 0; i < probes.size(); ++i) {
    EXPECT_NEAR(probes[i].expected, e.probes.at(probes[i].position), 1e-9)
        << "position " << probes[i].position;
    if (i > 0) {
      EXPECT_TRUE(probes[i - 1].expected > probes[i].expected ||
                  (probes[i - 1].expected == probes[i].expected &&
                   probes[i - 1].position < probes[i].position));
    }
  }
}

// Hidden layouts laid out through the core, in states of every kind: many
// layouts with the floor out of reach except for missing all three, a
// return that leaves every sector in doubt, few layouts with exits among
// the outcomes, and low scores where one miss falls to the floor.
TEST(Points, MarkNowAndEveryProbeAgreeWithTheEnumeration) {
  ExpectAgrees(3, {{3, OutcomeHit}}, "3 hit");
  ExpectAgrees(3, {{26, OutcomeBack}, {12, OutcomeHit}}, "26 back, 12 hit");
  ExpectAgrees(3, CornerOnly, "only the corner left");
  const auto [twin, other] = TwinLayouts();
  ASSERT_NE(twin, other);
  ExpectAgrees(3, LaunchedUpTo(twin, 22), "twins at 450");
  ExpectAgrees(3, LaunchedUpTo(twin, 26), "twins at 350");
}

// 3 Gravlets at 350 with one in doubt between two layouts: a miss leaves
// 17, which is below 25 and so nothing. Marking now is worth 175, not 183.5;
// a probe (every one tells nothing here) costs 25 or 50 more.
TEST(Points, OneGravletInDoubtAt350EndsAtNothing) {
  const auto [twin, other] = TwinLayouts();
  ASSERT_EQ(__builtin_popcountll(twin ^ other), 2) << "the twins differ in one Gravlet";
  const std::vector<Observation> seen = LaunchedUpTo(twin, 26);
  ASSERT_EQ(PositionsUsed(seen), 26);
  const Deduction deduction = Deduce(3, seen);
  const MarkNow mark = MarkNowOf(deduction);
  ASSERT_EQ(mark.layouts, 2u);
  EXPECT_EQ(mark.missed[0], 1u);
  EXPECT_EQ(mark.missed[1], 1u);
  EXPECT_DOUBLE_EQ(mark.expected, 175.0);
  for (const ProbeScore& probe : ScoreProbes(deduction, 1)) {
    const bool exits = probe.outcomes[OutcomeHit] + probe.outcomes[OutcomeBack] == 0;
    EXPECT_DOUBLE_EQ(probe.expected, exits ? 150.0 : 162.5) << "position " << probe.position;
  }
  const Lookahead ahead = SearchAhead(deduction);
  EXPECT_TRUE(ahead.exact);
  EXPECT_EQ(ahead.first, -1);
  EXPECT_DOUBLE_EQ(ahead.expected, 175.0);
}

// The best of marking now and of every line of probes, by brute force over
// the fitting layouts: no pruning, the probes that tell nothing left out
// (they only cost).
double BestLine(const std::vector<Layout>& layouts, int n, std::uint32_t used, int positions,
                std::map<std::pair<std::vector<Layout>, std::uint32_t>, double>& memo) {
  if (layouts.size() == 1) return RuleScore(n, positions, 0);
  const auto key = std::make_pair(layouts, used);
  if (const auto known = memo.find(key); known != memo.end()) return known->second;
  double best = MarkLikeliest(layouts, n, positions).expected;
  Board board;
  for (int p = 0; p < PositionCount; ++p) {
    if (used >> p & 1) continue;
    std::map<int, std::vector<Layout>> byOutcome;
    for (Layout layout : layouts) {
      LayOut(board, layout);
      byOutcome[TracedOutcome(board, p)].push_back(layout);
    }
    if (byOutcome.size() == 1) continue;
    double value = 0;
    for (const auto& [outcome, part] : byOutcome) {
      const bool exit = outcome < PositionCount;
      const std::uint32_t after = used | 1u << p | (exit ? 1u << outcome : 0);
      value += BestLine(part, n, after, positions + (exit ? 2 : 1), memo) * double(part.size()) /
               double(layouts.size());
    }
    best = std::max(best, value);
  }
  memo[key] = best;
  return best;
}

TEST(Points, TheSearchFindsTheBestLineOfProbes) {
  const auto [twin, other] = TwinLayouts();
  struct Case {
    const char* name;
    std::vector<Observation> seen;
  };
  const Case cases[] = {
      {"only the corner left", CornerOnly},
      {"twins at 350", LaunchedUpTo(twin, 26)},
      {"twins after 14 positions", LaunchedUpTo(twin, 14)},
      {"twins after 12 positions", LaunchedUpTo(twin, 12)},
  };
  int probing = 0;  // cases whose best line starts with a probe
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Enumerated e = Enumerate(3, c.seen);
    ASSERT_LE(e.fitting.size(), ExactSearchLayouts);
    std::uint32_t used = 0;
    for (const Observation& o : c.seen)
      used |= 1u << o.position | (o.outcome < 32 ? 1u << o.outcome : 0);
    std::map<std::pair<std::vector<Layout>, std::uint32_t>, double> memo;
    const double best = BestLine(e.fitting, 3, used, e.positions, memo);
    const Lookahead ahead = SearchAhead(Deduce(3, c.seen), 1000000);
    ASSERT_TRUE(ahead.exact) << e.fitting.size() << " layouts";
    EXPECT_NEAR(ahead.expected, best, 1e-9);
    // The first probe it names is worth what it says.
    if (ahead.first >= 0) {
      ++probing;
      EXPECT_GT(ahead.expected, e.markNow.expected);
    } else {
      EXPECT_NEAR(ahead.expected, e.markNow.expected, 1e-9);
    }
  }
  EXPECT_GE(probing, 2);
}

struct Ran {
  int status;
  std::string out;
};

Ran RunCli(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), "gravlet-lab");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = RunLab(static_cast<int>(argv.size()), argv.data(), in, out, err);
  return {status, out.str()};
}

std::string OneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string CornerOnlyText() {
  std::string text;
  for (const Observation& o : CornerOnly) {
    text += std::to_string(o.position) + " exit " + std::to_string(o.outcome) + "\n";
  }
  return text;
}

// What solve prints is read back and held to the enumeration: the mark-now
// line, and each position's expected score in the table beside its bits.
TEST(Points, SolvePrintsTheEnumeratedFigures) {
  const Enumerated e = Enumerate(3, CornerOnly);
  ASSERT_EQ(e.fitting.size(), 4u);
  ASSERT_EQ(e.markNow.missed[0], 1u);
  ASSERT_EQ(e.markNow.missed[1], 3u);
  const Ran run = RunCli({"solve", "--gravlets", "3"}, CornerOnlyText());
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\nmark now: " + OneDecimal(e.markNow.expected) +
                         " points expected; 0 missed 25 %, 1 missed 75 %\n"),
            std::string::npos)
      << run.out;

  std::istringstream lines(run.out.substr(run.out.find("position   bits   points")));
  std::string line;
  std::getline(lines, line);
  std::map<int, std::string> shown;
  while (std::getline(lines, line) && !line.empty()) {
    std::istringstream fields(line);
    int position;
    std::string bits, points;
    fields >> position >> bits >> points;
    shown[position] = points;
  }
  ASSERT_EQ(shown.size(), e.probes.size());
  for (const auto& [position, expected] : e.probes) {
    EXPECT_EQ(shown[position], OneDecimal(expected)) << "position " << position;
  }

  const Ran json = RunCli({"solve", "--gravlets", "3", "--json"}, CornerOnlyText());
  const std::string markNow = "\"mark_now\": {\"expected\": ";
  const std::size_t mark = json.out.find(markNow);
  ASSERT_NE(mark, std::string::npos);
  EXPECT_NEAR(std::stod(json.out.substr(mark + markNow.size())), e.markNow.expected, 1e-6);
  for (const auto& [position, expected] : e.probes) {
    const std::size_t at = json.out.find("{\"position\": " + std::to_string(position) + ",");
    ASSERT_NE(at, std::string::npos);
    const std::size_t value = json.out.find("\"expected\": ", at) + 12;
    EXPECT_NEAR(std::stod(json.out.substr(value)), expected, 1e-6) << "position " << position;
  }
}

double MeanOf(const std::vector<double>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return sum / double(v.size());
}

double ErrorOf(const std::vector<double>& v) {
  const double mean = MeanOf(v);
  double squares = 0;
  for (double x : v) squares += (x - mean) * (x - mean);
  return std::sqrt(squares / double(v.size() - 1) / double(v.size()));
}

// Every strategy meets the layouts the core hides from the seed, in the
// same order, and the comparison printed is the mean of the game-by-game
// differences with their standard error.
TEST(Points, ComparedStrategiesPlayTheSameGames) {
  constexpr int Games = 3;
  constexpr std::uint64_t Seed = 11;
  ClockRandom hide(Seed);
  std::vector<Layout> hidden;
  for (int game = 0; game < Games; ++game) {
    Board board;
    NewGame(board, 3, hide);
    Layout layout = 0;
    for (int s = 0; s < SectorCount; ++s) {
      if (board.Grid.occupied(s / FieldSize, s % FieldSize)) layout |= SectorBit(s);
    }
    hidden.push_back(layout);
  }
  std::map<Strategy, PlaySummary> played;
  for (Strategy strategy : {Strategy::Greedy, Strategy::Random, Strategy::Score}) {
    played[strategy] = Play(Games, 3, strategy, Seed, 1);
    for (int game = 0; game < Games; ++game) {
      EXPECT_EQ(played[strategy].results[game].layout, hidden[game])
          << StrategyName(strategy) << " game " << game;
    }
  }
  std::vector<double> differences;
  for (int game = 0; game < Games; ++game) {
    differences.push_back(played[Strategy::Score].results[game].score -
                          played[Strategy::Greedy].results[game].score);
  }
  const Ran run = RunCli({"play", "--games", std::to_string(Games), "--gravlets", "3", "--seed",
                          std::to_string(Seed), "--compare", "greedy,score"});
  ASSERT_EQ(run.status, 0);
  const double mean = MeanOf(differences);
  EXPECT_NE(run.out.find("score less greedy, game by game: " + std::string(mean >= 0 ? "+" : "") +
                         OneDecimal(mean) + " points (standard error " +
                         OneDecimal(ErrorOf(differences)) + ")\n"),
            std::string::npos)
      << run.out;
}

// The summary of one strategy: the mean with its standard error, and every
// game counted once in the histogram, in the row of its final score.
TEST(Points, PlayPrintsTheMeanItsErrorAndTheSpread) {
  const PlaySummary summary = Play(8, 3, Strategy::Greedy, 5, 1);
  std::vector<double> scores;
  std::map<std::string, int> rows;
  for (const GameResult& result : summary.results) {
    scores.push_back(result.score);
    const int bin = result.score / 100;
    ++rows[result.score == 1000 ? "1000"
                                : std::to_string(bin * 100) + "-" + std::to_string(bin * 100 + 99)];
  }
  const Ran run = RunCli({"play", "--games", "8", "--gravlets", "3", "--seed", "5"});
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("mean final score        " + OneDecimal(MeanOf(scores)) +
                         " (standard error " + OneDecimal(ErrorOf(scores)) + ")\n"),
            std::string::npos)
      << run.out;
  std::istringstream lines(run.out.substr(run.out.find("final scores:\n") + 14));
  int counted = 0, most = 0;
  std::size_t widest = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string range;
    int count = 0;
    fields >> range >> count;
    EXPECT_EQ(count, rows[range]) << range;
    const std::size_t bar = line.size() - line.find_last_not_of('#') - 1;
    EXPECT_EQ(bar > 0, count > 0) << "bar of " << range;
    if (count > most) most = count, widest = bar;
    counted += count;
  }
  EXPECT_EQ(counted, 8);
  EXPECT_EQ(widest, 40u) << "the fullest row has the full bar";
}

TEST(Points, CancelledWorkGivesNoAnswer) {
  const Deduction deduction = Deduce(3, CornerOnly);
  EXPECT_FALSE(ScoreProbes(deduction, 2, [] { return true; }).has_value());
  EXPECT_FALSE(SearchAhead(deduction, [] { return true; }).has_value());
  EXPECT_TRUE(ScoreProbes(deduction, 2, [] { return false; }).has_value());
}

}  // namespace
}  // namespace gravlet::lab
