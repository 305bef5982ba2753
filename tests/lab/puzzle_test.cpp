#include "lab/puzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "support/core_reference.h"
#include "lab/cli.h"
#include "lab/names.h"
#include "lab/observations.h"

namespace gravlet::lab {
namespace {

// The 41,664 layouts of three Gravlets, each with the set of readings it
// agrees with (bit i: reading i), its probes flown through the game core.
std::vector<std::pair<Layout, std::uint32_t>> Agreement(const std::vector<Observation>& readings) {
  std::vector<std::pair<Layout, std::uint32_t>> agree;
  for (const auto& [layout, signature] : testing::CoreSignaturesOfThree()) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < readings.size(); ++i) {
      if (signature[readings[i].position] == readings[i].outcome) bits |= 1u << i;
    }
    agree.emplace_back(layout, bits);
  }
  return agree;
}

int LayoutsAgreeingWith(const std::vector<std::pair<Layout, std::uint32_t>>& agree,
                        std::uint32_t subset) {
  int count = 0;
  for (const auto& [layout, bits] : agree) count += (bits & subset) == subset;
  return count;
}

std::vector<int> Indices(std::uint32_t subset) {
  std::vector<int> indices;
  for (int i = 0; i < 32; ++i) {
    if (subset >> i & 1) indices.push_back(i);
  }
  return indices;
}

// The solving path worked out layout by layout: each step tries the sets of
// readings by size, and within a size in order of their readings, and takes
// the first that settles a sector not yet settled (a Gravlet or empty in
// every layout that fits the set and what is settled), with all it settles.
struct BruteStep {
  std::vector<int> readings;
  Layout gravlets = 0, empty = 0;
};
std::vector<BruteStep> BrutePath(const std::vector<Observation>& readings) {
  const auto agree = Agreement(readings);
  const int n = static_cast<int>(readings.size());
  // Every subset, by size, then in order of its readings.
  std::vector<std::uint32_t> subsets(1u << n);
  for (std::uint32_t s = 0; s < subsets.size(); ++s) subsets[s] = s;
  std::stable_sort(subsets.begin(), subsets.end(), [](std::uint32_t a, std::uint32_t b) {
    const int sa = __builtin_popcount(a), sb = __builtin_popcount(b);
    return sa != sb ? sa < sb : Indices(a) < Indices(b);
  });
  std::vector<BruteStep> path;
  Layout full = 0, empty = 0;
  while (__builtin_popcountll(full) < 3) {
    // For each set of readings a layout agrees with: what every such
    // layout holds, and what none holds, among those that fit the settled.
    std::vector<Layout> allHold(1u << n, ~Layout{0}), noneHold(1u << n, ~Layout{0});
    std::vector<bool> any(1u << n, false);
    for (const auto& [layout, bits] : agree) {
      if ((layout & full) != full || (layout & empty) != 0) continue;
      allHold[bits] &= layout;
      noneHold[bits] &= ~layout;
      any[bits] = true;
    }
    bool found = false;
    for (std::uint32_t subset : subsets) {
      Layout settledFull = ~Layout{0}, settledEmpty = ~Layout{0};
      for (std::uint32_t bits = 0; bits < any.size(); ++bits) {
        if (any[bits] && (bits & subset) == subset) {
          settledFull &= allHold[bits];
          settledEmpty &= noneHold[bits];
        }
      }
      const Layout fresh = ~(full | empty);
      if (((settledFull | settledEmpty) & fresh) == 0) continue;
      path.push_back({Indices(subset), settledFull & fresh, settledEmpty & fresh});
      full |= settledFull, empty |= settledEmpty;
      found = true;
      break;
    }
    if (!found) break;
  }
  return path;
}

// A puzzle of three Gravlets against the rules, layout by layout: exactly
// its layout fits, leaving out any one reading lets more fit, and its
// grade and solving path are those worked out by brute force.
void CheckAgainstBruteForce(const std::vector<Observation>& readings, Layout layout,
                            const Grading& grading) {
  const auto agree = Agreement(readings);
  const std::uint32_t all = (1u << readings.size()) - 1;
  int fit = 0;
  for (const auto& [candidate, bits] : agree) {
    if (bits == all) {
      ++fit;
      EXPECT_EQ(candidate, layout);
    }
  }
  EXPECT_EQ(fit, 1);
  for (std::size_t i = 0; i < readings.size(); ++i) {
    EXPECT_GT(LayoutsAgreeingWith(agree, all & ~(1u << i)), 1)
        << Describe(readings[i]) << " could be left out";
  }
  const std::vector<BruteStep> path = BrutePath(readings);
  ASSERT_EQ(grading.steps.size(), path.size());
  int largest = 0;
  for (std::size_t s = 0; s < path.size(); ++s) {
    SCOPED_TRACE("step " + std::to_string(s + 1));
    EXPECT_EQ(grading.steps[s].readings, path[s].readings);
    EXPECT_EQ(grading.steps[s].gravlets, path[s].gravlets);
    EXPECT_EQ(grading.steps[s].empty, path[s].empty);
    largest = std::max(largest, static_cast<int>(path[s].readings.size()));
  }
  EXPECT_EQ(grading.largest, largest);
  EXPECT_EQ(grading.grade, std::min(largest, 4));
  EXPECT_EQ(grading.solution, layout);
  EXPECT_TRUE(grading.spare.empty());
}

TEST(Puzzle, GeneratedForThreeAgainstBruteForce) {
  std::set<int> grades;
  for (std::uint32_t number = 0; number < 40; ++number) {
    SCOPED_TRACE("number " + std::to_string(number));
    const std::optional<Puzzle> puzzle = MakePuzzle(3, std::nullopt, number);
    ASSERT_TRUE(puzzle);
    EXPECT_EQ(puzzle->id, (PuzzleNumber{3, puzzle->grading.grade, number}));
    EXPECT_EQ(__builtin_popcountll(puzzle->layout), 3);
    CheckAgainstBruteForce(puzzle->readings, puzzle->layout, puzzle->grading);
    // Graded again from the readings alone, the same.
    const Grading again = GradeReadings(3, puzzle->readings);
    EXPECT_EQ(again.grade, puzzle->grading.grade);
    EXPECT_EQ(again.steps.size(), puzzle->grading.steps.size());
    grades.insert(puzzle->grading.grade);
  }
  // A grade asked for is the grade given.
  for (int grade : {Easy, Medium, Hard}) {
    for (std::uint32_t number : {100u, 101u}) {
      const std::optional<Puzzle> puzzle = MakePuzzle(3, grade, number);
      ASSERT_TRUE(puzzle);
      EXPECT_EQ(puzzle->id, (PuzzleNumber{3, grade, number}));
      CheckAgainstBruteForce(puzzle->readings, puzzle->layout, puzzle->grading);
    }
  }
  EXPECT_GE(grades.size(), 3u) << "the numbers gave puzzles of three grades at least";
}

// Puzzles of four and five Gravlets, counted by the engine's deduction (the
// shapes `solve` narrows, not the walks that made them): their readings come
// from their layout through the game core, exactly one layout fits, and
// without any one reading more do.
TEST(Puzzle, GeneratedForFourAndFiveUniqueAndIrreducible) {
  auto layoutsFitting = [](int gravlets, const std::vector<Observation>& readings) {
    Deduction deduction(gravlets);
    for (const Observation& reading : readings) deduction.Observe(reading, 1);
    return deduction.Shares().layouts;
  };
  for (int gravlets : {4, 5}) {
    for (std::uint32_t number = 0; number < 4; ++number) {
      SCOPED_TRACE(std::to_string(gravlets) + " Gravlets, number " + std::to_string(number));
      const std::optional<Puzzle> puzzle = MakePuzzle(gravlets, std::nullopt, number);
      ASSERT_TRUE(puzzle);
      const Signature signature = testing::CoreSignature(puzzle->layout);
      for (const Observation& reading : puzzle->readings) {
        EXPECT_EQ(signature[reading.position], reading.outcome) << Describe(reading);
      }
      EXPECT_EQ(layoutsFitting(gravlets, puzzle->readings), 1u);
      for (std::size_t i = 0; i < puzzle->readings.size(); ++i) {
        std::vector<Observation> without = puzzle->readings;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(i));
        EXPECT_GT(layoutsFitting(gravlets, without), 1u) << Describe(puzzle->readings[i]);
      }
      EXPECT_EQ(__builtin_popcountll(puzzle->grading.solution), gravlets);
      EXPECT_EQ(puzzle->grading.solution, puzzle->layout);
    }
  }
}

// Sent back at the corners of the top row and the bottom left: each reading
// alone puts a Gravlet beside its entry cell and empties the cell itself.
const std::vector<Observation> CornerReturns = {
    {0, OutcomeBack}, {7, OutcomeBack}, {23, OutcomeBack}};

// Top F and Right 3 sent back, Bottom D out at Top D, Left 3 out at Left 5.
// G1 needs two readings at once: Top F sent back by E1 or G1 at its entry,
// or later in its flight; Right 3 by H2 or H4, or later. Neither alone, with
// what the crossings settled, rules out the flights that go on.
const std::vector<Observation> TwoTogether = {
    {5, OutcomeBack}, {10, OutcomeBack}, {20, 3}, {29, 27}};

TEST(Puzzle, HandMadeGrades) {
  const Grading corners = GradeReadings(3, CornerReturns);
  EXPECT_EQ(corners.layouts, 1u);
  EXPECT_EQ(corners.grade, Easy);
  CheckAgainstBruteForce(CornerReturns, SectorBit(1) | SectorBit(6) | SectorBit(57), corners);
  ASSERT_EQ(corners.steps.size(), 3u);
  EXPECT_EQ(corners.steps[0].readings, std::vector<int>{0});
  EXPECT_EQ(corners.steps[0].gravlets, SectorBit(1));
  EXPECT_EQ(corners.steps[0].empty, SectorBit(0));

  const Grading two = GradeReadings(3, TwoTogether);
  EXPECT_EQ(two.layouts, 1u);
  EXPECT_EQ(two.grade, Medium);
  CheckAgainstBruteForce(TwoTogether, SectorBit(6) | SectorBit(15) | SectorBit(47), two);
  const auto g1 = std::find_if(two.steps.begin(), two.steps.end(),
                               [](const SolvingStep& s) { return s.gravlets == SectorBit(6); });
  ASSERT_NE(g1, two.steps.end());
  EXPECT_EQ(g1->readings, (std::vector<int>{0, 1}));

  // Not puzzles: more than one layout fits, none fits, or one reading is
  // spare.
  EXPECT_EQ(GradeReadings(3, {CornerReturns[0], CornerReturns[1]}).layouts,
            static_cast<std::uint64_t>(
                LayoutsAgreeingWith(Agreement({CornerReturns[0], CornerReturns[1]}), 3)));
  // B1 holds a Gravlet, and column B is crossed.
  EXPECT_EQ(GradeReadings(3, {{0, OutcomeBack}, {1, 22}}).layouts, 0u);
  std::vector<Observation> spare = CornerReturns;
  spare.push_back({31, 8});  // rows 1 and 2 cannot be crossed with B1 there
  EXPECT_EQ(GradeReadings(3, spare).layouts, 0u);
  spare.back() = {28, 11};  // row 4 crossed: nothing new
  const Grading withSpare = GradeReadings(3, spare);
  EXPECT_EQ(withSpare.layouts, 1u);
  EXPECT_EQ(withSpare.spare, std::vector<int>{3});
}

TEST(Puzzle, NumbersReadAndWritten) {
  struct Case {
    const char* text;
    std::optional<PuzzleNumber> id;
  };
  const Case cases[] = {
      {"P5-2-12345", PuzzleNumber{5, 2, 12345}},
      {" p3-4-0\n", PuzzleNumber{3, 4, 0}},
      {"P4-1-4294967295", PuzzleNumber{4, 1, 4294967295u}},
      {"P4-1-4294967296", std::nullopt},
      {"P6-2-1", std::nullopt},
      {"P2-2-1", std::nullopt},
      {"P5-0-1", std::nullopt},
      {"P5-5-1", std::nullopt},
      {"P5-2-", std::nullopt},
      {"P5-2--1", std::nullopt},
      {"P5-2-1x", std::nullopt},
      {"Q5-2-1", std::nullopt},
      {"P52-1", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParsePuzzleNumber(c.text), c.id) << c.text;
    if (c.id) {
      EXPECT_EQ(ParsePuzzleNumber(PuzzleNumberText(*c.id)), c.id);
    }
  }
  EXPECT_EQ(PuzzleNumberText({5, 2, 12345}), "P5-2-12345");
  EXPECT_EQ(PuzzleNumberInHeader("1 hit\n# puzzle P4-3-77: 4 Gravlets, hard\n"),
            (PuzzleNumber{4, 3, 77}));
  EXPECT_EQ(PuzzleNumberInHeader("1 hit # P4-3-77\n"), (PuzzleNumber{4, 3, 77}));
  EXPECT_EQ(PuzzleNumberInHeader("# a file of readings\n1 hit\n"), std::nullopt);

  // The same number, the same puzzle; a puzzle made without a grade is made
  // again from the number it was given.
  const std::optional<Puzzle> a = MakePuzzle(4, Medium, 2024), b = MakePuzzle({4, Medium, 2024});
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->readings, b->readings);
  EXPECT_EQ(a->layout, b->layout);
  const std::optional<Puzzle> any = MakePuzzle(4, std::nullopt, 99);
  ASSERT_TRUE(any);
  EXPECT_EQ(MakePuzzle(any->id)->readings, any->readings);
}

TEST(Puzzle, OfTheDay) {
  const auto today = DailyPuzzleNumber("2026-12-15", 5);
  ASSERT_TRUE(today);
  EXPECT_EQ(today, DailyPuzzleNumber("2026-12-15", 5));
  EXPECT_EQ(today->gravlets, 5);
  EXPECT_EQ(today->grade, Medium);
  EXPECT_LT(today->number, 100000u);
  // One a count, and another the next day.
  EXPECT_EQ(DailyPuzzleNumber("2026-12-15", 3)->gravlets, 3);
  EXPECT_NE(DailyPuzzleNumber("2026-12-15", 3)->number, today->number);
  EXPECT_NE(DailyPuzzleNumber("2026-12-16", 5)->number, today->number);
  const std::optional<Puzzle> puzzle = MakePuzzle(*DailyPuzzleNumber("2026-12-15", 3));
  ASSERT_TRUE(puzzle);
  EXPECT_EQ(puzzle->grading.grade, Medium);
  EXPECT_EQ(MakePuzzle(*DailyPuzzleNumber("2026-12-15", 3))->readings, puzzle->readings);
  for (const char* notADate : {"2026-02-29", "2026-13-01", "2026-00-10", "2026-04-31", "2026-1-01",
                               "2026-01-1", "26-01-01", "2026/01/01", "", "2026-01-01x"}) {
    EXPECT_FALSE(DailyPuzzleNumber(notADate, 5)) << notADate;
  }
  EXPECT_TRUE(DailyPuzzleNumber("2028-02-29", 5));
  EXPECT_TRUE(DailyPuzzleNumber("2000-02-29", 5));
  EXPECT_FALSE(DailyPuzzleNumber("1900-02-29", 5));
  EXPECT_FALSE(DailyPuzzleNumber("2026-12-15", 6));
}

struct Answer {
  int status;
  std::string out, err;
};

Answer Lab(const std::vector<std::string>& arguments, const std::string& input = "") {
  std::istringstream in(input);
  std::vector<const char*> argv = {"gravlet-lab"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream out, err;
  const int status = RunLab(static_cast<int>(argv.size()), argv.data(), in, out, err);
  return {status, out.str(), err.str()};
}

std::string Lines(const std::vector<Observation>& readings) {
  std::string text;
  for (const Observation& reading : readings) text += Describe(reading) + "\n";
  return text;
}

TEST(Puzzle, CommandLine) {
  // A puzzle as printed: its header, then its readings, which read back as
  // the puzzle of that number.
  Answer run = Lab({"puzzle", "-n", "3", "--grade", "medium", "--seed", "41"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::optional<Puzzle> made = MakePuzzle(3, Medium, 41);
  EXPECT_EQ(run.out, "# puzzle P3-2-41: 3 Gravlets, medium\n" + Lines(made->readings));
  EXPECT_EQ(Lab({"puzzle", "--number", "P3-2-41"}).out, run.out);

  // Graded back from its own output, the count taken from the header.
  Answer graded = Lab({"grade"}, run.out);
  EXPECT_EQ(graded.status, 0) << graded.err;
  EXPECT_EQ(graded.out.substr(0, graded.out.find(" (")),
            "medium: the hardest step needs 2 readings together");

  // The path, in the coach's words for the places.
  graded = Lab({"grade", "-n", "3", "--steps"}, Lines(CornerReturns));
  EXPECT_EQ(graded.status, 0) << graded.err;
  EXPECT_EQ(graded.out,
            "easy: every step needs one reading alone (3 steps)\n"
            "1. Gravlet at B1; A1 empty: Top A sent back\n"
            "2. Gravlet at G1; H1 empty: Top H sent back\n"
            "3. Gravlet at B8; every other sector empty: Bottom A sent back\n"
            "The Gravlets: B1, G1 and B8\n");
  graded = Lab({"grade", "-n", "3", "--steps"}, Lines(TwoTogether));
  EXPECT_NE(graded.out.find("\n7. Gravlet at G1: Top F sent back and Right 3 sent back\n"),
            std::string::npos)
      << graded.out;

  // Not puzzles, and input that cannot be graded.
  graded = Lab({"grade", "-n", "3"}, Lines({CornerReturns[0], CornerReturns[1]}));
  EXPECT_EQ(graded.status, 1);
  EXPECT_EQ(graded.out, std::to_string(LayoutsAgreeingWith(
                            Agreement({CornerReturns[0], CornerReturns[1]}), 3)) +
                            " layouts fit these readings; a puzzle has exactly one\n");
  std::vector<Observation> spare = CornerReturns;
  spare.push_back({28, 11});
  graded = Lab({"grade", "-n", "3"}, Lines(spare));
  EXPECT_EQ(graded.status, 0);
  EXPECT_NE(graded.out.find("\nNot a puzzle as it stands: one layout still fits without this "
                            "reading: 28 exit 11\n"),
            std::string::npos)
      << graded.out;
  graded = Lab({"grade", "-n", "3"}, "0 back\n1 exit 22\n");
  EXPECT_EQ(graded.status, 1);
  EXPECT_EQ(graded.out, "no layout fits these readings\n");
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"grade"},
                                              {"grade", "-n", "4"},
                                              {"puzzle"},
                                              {"puzzle", "--number", "P9-1-1"},
                                              {"puzzle", "--daily", "2026-02-30"},
                                              {"puzzle", "-n", "3", "--grade", "tricky"},
                                              {"puzzle", "--number", "P5-1-1", "-n", "4"},
                                              {"puzzle", "-n", "3", "--seed", "4294967296"}}) {
    // The count is missing, or the header's count differs; the rest is not
    // a number, a date, a grade or a seed.
    run = Lab(bad, bad.size() == 3 && bad[1] == "-n" && bad[2] == "4"
                       ? Lines(CornerReturns) + "# P3-1-5\n"
                       : Lines(CornerReturns));
    EXPECT_EQ(run.status, 2) << bad.back();
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, 13), "gravlet-lab: ") << run.err;
  }

  // The puzzle of the day: the same twice, named with its date.
  run = Lab({"puzzle", "--daily", "2026-12-15", "-n", "3"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "# puzzle of the day 2026-12-15, " +
                PuzzleNumberText(*DailyPuzzleNumber("2026-12-15", 3)) + ": 3 Gravlets, medium");
  EXPECT_EQ(Lab({"puzzle", "--daily", "2026-12-15", "-n", "3"}).out, run.out);
}

}  // namespace
}  // namespace gravlet::lab
