// Puzzles: readings (a position and its outcome, as `solve` reads them) taken
// from one hidden layout, such that exactly one layout fits them and none of
// them can be left out. They are graded by how a person reads them: step by
// step, each step settling what the fewest readings together prove, taking
// what earlier steps settled as known. The most readings any step needs
// together is the grade: 1 easy, 2 medium, 3 hard, 4 or more fiendish.
//
// A puzzle has a number a person can read out, "P5-2-12345": the count of
// Gravlets, the grade and a number; the same number always gives the same
// puzzle, on every machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lab/analysis.h"

namespace gravlet::lab {

inline constexpr int Easy = 1, Medium = 2, Hard = 3, Fiendish = 4;

// "easy", "medium", "hard", "fiendish"; a grade by its name, nothing when it
// is none.
const char* GradeName(int grade);
std::optional<int> GradeNamed(std::string_view name);

// One step of reading a puzzle: a smallest set of readings (indices,
// ascending) and the sectors it settles, given what earlier steps settled.
struct SolvingStep {
  std::vector<int> readings;
  Layout gravlets = 0;  // settled to hold a Gravlet
  Layout empty = 0;     // settled empty
};

struct Grading {
  // The layouts that fit the readings; the rest is filled in only when
  // exactly one does.
  std::uint64_t layouts = 0;
  Layout solution = 0;
  std::vector<SolvingStep> steps;  // until every Gravlet is found
  int largest = 0;                 // the most readings a step needed together
  int grade = 0;                   // largest, 4 for 4 or more
  // Readings any one of which can be left out with one layout still fitting
  // (none for a puzzle).
  std::vector<int> spare;
};

Grading GradeReadings(int gravlets, const std::vector<Observation>& readings);

struct PuzzleNumber {
  int gravlets = 0;
  int grade = 0;
  std::uint32_t number = 0;
  bool operator==(const PuzzleNumber&) const = default;
};

std::string PuzzleNumberText(const PuzzleNumber& id);  // "P5-2-12345"
// "P5-2-12345" (any case, spaces around it allowed); nothing when it is not
// one: a count outside 3..5, a grade outside 1..4, a number past 2^32 - 1.
std::optional<PuzzleNumber> ParsePuzzleNumber(std::string_view text);
// The first puzzle number in a comment line of `text`, as a puzzle's header
// gives it.
std::optional<PuzzleNumber> PuzzleNumberInHeader(std::string_view text);

struct Puzzle {
  PuzzleNumber id;
  Layout layout = 0;
  std::vector<Observation> readings;  // by position
  Grading grading;
};

// The puzzle of `gravlets` and `number` of the grade asked for; with no grade,
// the first one made, whatever its grade (its number then names it). The
// same arguments always give the same puzzle. Nothing when a few hundred
// tries found none of that grade (fiendish ones of three Gravlets are
// rare: about one in a hundred).
std::optional<Puzzle> MakePuzzle(int gravlets, std::optional<int> grade, std::uint32_t number);
// The puzzle a number names.
std::optional<Puzzle> MakePuzzle(const PuzzleNumber& id);

// The puzzle of the day for a date "YYYY-MM-DD": the same for everyone on
// that date, one for each count of Gravlets, graded medium. Nothing when the
// text is not a date of the calendar.
std::optional<PuzzleNumber> DailyPuzzleNumber(std::string_view date, int gravlets);

}  // namespace gravlet::lab
