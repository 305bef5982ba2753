#include "lab/puzzle.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <random>

#include "lab/proof.h"
#include "lab/tracer.h"

namespace gravlet::lab {
namespace {

using Mask = std::uint64_t;  // bit i: reading i

Mask AllOf(std::size_t count) { return count >= 64 ? ~Mask{0} : (Mask{1} << count) - 1; }

// The layouts that fit the readings of `subset`, counted until `limit`, and
// the one layout when exactly one fits.
struct Fitting {
  std::uint64_t layouts = 0;
  Layout layout = 0;
};

Fitting LayoutsUpTo(int gravlets, const std::vector<Observation>& readings, Mask subset,
                    std::uint64_t limit) {
  const std::vector<const Observation*> probes = WalkOrder(readings, subset);
  const PartialField field(gravlets);
  Fitting fitting;
  auto visit = [&](auto& self, const Knowledge& known, std::size_t next) -> void {
    if (fitting.layouts >= limit) return;
    if (next == probes.size()) {
      const std::uint64_t count = field.Count(known);
      // A shape of one layout: its Gravlets all placed, or its open cells all
      // needed.
      if (count == 1) fitting.layout = known.fullCount == gravlets ? known.full : ~known.empty;
      fitting.layouts += count;
      return;
    }
    const Observation& seen = *probes[next];
    field.Launch(known, seen.position, [&](Outcome outcome, const Knowledge& branch) {
      if (outcome == seen.outcome) self(self, branch, next + 1);
    });
  };
  visit(visit, Knowledge{}, 0);
  return fitting;
}

Knowledge Settle(Knowledge known, Layout gravlets, Layout empty) {
  known.full |= gravlets;
  known.empty |= empty;
  known.fullCount = __builtin_popcountll(known.full);
  known.emptyCount = __builtin_popcountll(known.empty);
  return known;
}

// The first set of `size` readings in order, after `chosen` and from `start`
// on, that settles a sector not yet known; false when none does.
bool FirstSettling(int gravlets, const std::vector<Observation>& readings, const Knowledge& known,
                   int start, Mask chosen, int size, SolvingStep& step) {
  if (size == 0) {
    const Layout unknown = ~(known.full | known.empty);
    const Settled settled = SettledBy(gravlets, readings, chosen, known, unknown);
    if (!((settled.full | settled.empty) & unknown)) return false;
    step = {{}, settled.full & unknown, settled.empty & unknown};
    for (std::size_t i = 0; i < readings.size(); ++i) {
      if (chosen >> i & 1) step.readings.push_back(static_cast<int>(i));
    }
    return true;
  }
  const int count = static_cast<int>(readings.size());
  for (int i = start; i <= count - size; ++i) {
    if (FirstSettling(gravlets, readings, known, i + 1, chosen | Mask{1} << i, size - 1, step))
      return true;
  }
  return false;
}

// The solving path of readings that fit exactly one layout: each step the
// first smallest set that settles anything new, and all it settles. False,
// with the path cut short, once a step would need more than `most` readings.
bool Solve(int gravlets, const std::vector<Observation>& readings, Grading& grading,
           int most = SectorCount) {
  Knowledge known;
  while (known.fullCount < gravlets) {
    SolvingStep step;
    bool found = false;
    for (int size = 0; size <= static_cast<int>(readings.size()) && !found; ++size) {
      if (size > most) return false;
      found = FirstSettling(gravlets, readings, known, 0, 0, size, step);
    }
    if (!found) return false;  // not reached: all the readings settle every sector
    known = Settle(known, step.gravlets, step.empty);
    grading.largest = std::max(grading.largest, static_cast<int>(step.readings.size()));
    grading.steps.push_back(std::move(step));
  }
  grading.grade = std::clamp(grading.largest, Easy, Fiendish);
  return true;
}

// The grade of readings that fit `solution` alone; nothing when it is past
// `most` readings.
std::optional<Grading> GradeUnique(int gravlets, const std::vector<Observation>& readings,
                                   Layout solution, int most = SectorCount) {
  Grading grading;
  grading.layouts = 1;
  grading.solution = solution;
  if (!Solve(gravlets, readings, grading, most)) return std::nullopt;
  return grading;
}

// A generator whose numbers are the same with every standard library: the
// engine's output is fixed by the standard, the library's distributions and
// shuffle are not.
class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  int Below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
  template <typename T>
  void Shuffle(std::vector<T>& items) {
    for (int i = static_cast<int>(items.size()) - 1; i > 0; --i)
      std::swap(items[i], items[Below(i + 1)]);
  }

 private:
  std::mt19937_64 engine_;
};

// splitmix64's finaliser: nearby numbers give unrelated seeds.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// Every reading the layout gives, each exit once, from a random end.
std::vector<Observation> AllReadings(Layout layout, Random& random) {
  std::vector<int> order(PositionCount);
  for (int p = 0; p < PositionCount; ++p) order[p] = p;
  random.Shuffle(order);
  std::uint32_t used = 0;
  std::vector<Observation> readings;
  for (int p : order) {
    if (used >> p & 1) continue;
    const Outcome outcome = Trace(layout, p);
    used |= 1u << p;
    if (IsExit(outcome)) used |= 1u << outcome;
    readings.push_back({p, outcome});
  }
  std::sort(readings.begin(), readings.end(),
            [](const Observation& a, const Observation& b) { return a.position < b.position; });
  return readings;
}

std::vector<Observation> Only(const std::vector<Observation>& readings, Mask subset) {
  std::vector<Observation> kept;
  for (std::size_t i = 0; i < readings.size(); ++i) {
    if (subset >> i & 1) kept.push_back(readings[i]);
  }
  return kept;
}

// Tries before a grade is given up for a number: far more than any grade of
// five Gravlets needs (bench/lab_bench.cpp), and a bound where a count has
// no puzzle of that grade to give.
constexpr int MostTries = 400;

bool ReadDigits(std::string_view text, std::uint64_t& value) {
  if (text.empty() || text.size() > 10) return false;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  return status == std::errc() && end == text.data() + text.size();
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

const char* GradeName(int grade) {
  switch (grade) {
    case Easy: return "easy";
    case Medium: return "medium";
    case Hard: return "hard";
    default: return "fiendish";
  }
}

std::optional<int> GradeNamed(std::string_view name) {
  for (int grade = Easy; grade <= Fiendish; ++grade) {
    if (name == GradeName(grade)) return grade;
  }
  return std::nullopt;
}

Grading GradeReadings(int gravlets, const std::vector<Observation>& readings) {
  Grading grading;
  const Mask all = AllOf(readings.size());
  const Fitting fitting = LayoutsUpTo(gravlets, readings, all, 2);
  if (fitting.layouts != 1) {
    // How many fit, counted over the shapes.
    if (fitting.layouts != 0) {
      Deduction deduction(gravlets);
      for (const Observation& seen : readings) deduction.Observe(seen, 1);
      grading.layouts = deduction.Shares().layouts;
    }
    return grading;
  }
  grading = *GradeUnique(gravlets, readings, fitting.layout);
  for (std::size_t i = 0; i < readings.size(); ++i) {
    if (LayoutsUpTo(gravlets, readings, all & ~(Mask{1} << i), 2).layouts == 1)
      grading.spare.push_back(static_cast<int>(i));
  }
  return grading;
}

std::string PuzzleNumberText(const PuzzleNumber& id) {
  std::string text = "P";
  text += std::to_string(id.gravlets);
  text += '-';
  text += std::to_string(id.grade);
  text += '-';
  text += std::to_string(id.number);
  return text;
}

std::optional<PuzzleNumber> ParsePuzzleNumber(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  // P, a digit, '-', a digit, '-', the number.
  if (text.size() < 6 || (text[0] != 'P' && text[0] != 'p') || text[2] != '-' || text[4] != '-')
    return std::nullopt;
  PuzzleNumber id;
  id.gravlets = text[1] - '0';
  id.grade = text[3] - '0';
  std::uint64_t number = 0;
  if (id.gravlets < MinGravlets || id.gravlets > MaxGravlets || id.grade < Easy ||
      id.grade > Fiendish || !ReadDigits(text.substr(5), number) || number > UINT32_MAX)
    return std::nullopt;
  id.number = static_cast<std::uint32_t>(number);
  return id;
}

std::optional<PuzzleNumber> PuzzleNumberInHeader(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t hash = line.find('#');
    if (hash == std::string_view::npos) continue;
    // Words of the comment, split at spaces and commas and colons.
    std::string_view rest = line.substr(hash + 1);
    while (!rest.empty()) {
      const std::size_t stop = std::min(rest.find_first_of(" \t,:;()\r"), rest.size());
      if (auto id = ParsePuzzleNumber(rest.substr(0, stop))) return id;
      rest.remove_prefix(std::min(stop + 1, rest.size()));
    }
  }
  return std::nullopt;
}

std::optional<Puzzle> MakePuzzle(int gravlets, std::optional<int> grade, std::uint32_t number) {
  Random random(Mix(static_cast<std::uint64_t>(number) << 3 | static_cast<unsigned>(gravlets)));
  for (int attempt = 0; attempt < MostTries; ++attempt) {
    Layout layout = 0;
    while (__builtin_popcountll(layout) < gravlets) layout |= SectorBit(random.Below(SectorCount));
    const std::vector<Observation> all = AllReadings(layout, random);
    // Some layouts look like another from every side.
    if (LayoutsUpTo(gravlets, all, AllOf(all.size()), 2).layouts != 1) continue;
    // Each reading left out, in a random order, while one layout still
    // fits: one pass leaves none that could go, since fewer readings only
    // let more layouts fit.
    std::vector<int> order(all.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    random.Shuffle(order);
    Mask kept = AllOf(all.size());
    for (int i : order) {
      if (LayoutsUpTo(gravlets, all, kept & ~(Mask{1} << i), 2).layouts == 1)
        kept &= ~(Mask{1} << i);
    }
    Puzzle puzzle;
    puzzle.layout = layout;
    puzzle.readings = Only(all, kept);
    // A grade asked for below fiendish gives up on a puzzle as soon as one
    // of its steps is past it: the costly steps are the large ones.
    const int most = grade && *grade < Fiendish ? *grade : SectorCount;
    std::optional<Grading> grading = GradeUnique(gravlets, puzzle.readings, layout, most);
    if (!grading || (grade && grading->grade != *grade)) continue;
    puzzle.grading = std::move(*grading);
    puzzle.id = {gravlets, puzzle.grading.grade, number};
    return puzzle;
  }
  return std::nullopt;
}

std::optional<Puzzle> MakePuzzle(const PuzzleNumber& id) {
  return MakePuzzle(id.gravlets, id.grade, id.number);
}

std::optional<PuzzleNumber> DailyPuzzleNumber(std::string_view date, int gravlets) {
  std::uint64_t y = 0, m = 0, d = 0;
  if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !ReadDigits(date.substr(0, 4), y) ||
      !ReadDigits(date.substr(5, 2), m) || !ReadDigits(date.substr(8, 2), d))
    return std::nullopt;
  static constexpr std::array<unsigned, 12> Days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (m < 1 || m > 12 || d < 1 || d > Days[m - 1] + (m == 2 && leap)) return std::nullopt;
  if (gravlets < MinGravlets || gravlets > MaxGravlets) return std::nullopt;
  const std::int64_t day = DaysFromCivil(static_cast<std::int64_t>(y), static_cast<unsigned>(m),
                                         static_cast<unsigned>(d));
  // Five digits, so that it is read out easily.
  const std::uint64_t number =
      Mix(static_cast<std::uint64_t>(day) << 3 | static_cast<unsigned>(gravlets)) % 100000;
  return PuzzleNumber{gravlets, Medium, static_cast<std::uint32_t>(number)};
}

}  // namespace gravlet::lab
