// Gives the lab's `solve` any bytes as its observations, and `grade` and the
// puzzle numbers and dates the same bytes. Whatever they are,
// the answer is a result (status 0), "no layout fits" (status 1) or one line
// naming the line that is wrong (status 2): never a crash, an exception or a
// hang. The parser is held to its word as well: what it accepts keeps the
// rules of the game, and reads back the same from Describe. And the answer
// is right, held to brute force over the 41,664 layouts of three Gravlets
// whose probes are flown through the game core: the number of layouts that
// fit every observation, the 64 sector shares, each unused position's bits
// and the ranking of the positions, best first.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/game.h"
#include "lab/analysis.h"
#include "lab/cli.h"
#include "lab/observations.h"
#include "lab/puzzle.h"
#include "lab/signature.h"

namespace gravlet::lab {
namespace {

void Require(bool holds, const char* rule) {
  if (holds) return;
  std::fprintf(stderr, "broken rule: %s\n", rule);
  std::abort();
}

int Lines(const std::string& text) {
  std::istringstream in(text);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

void CheckParse(const std::string& text, const ParseResult& parsed) {
  if (!parsed.ok()) {
    // "line N: what is wrong", N a line of the input
    int line = 0;
    Require(std::sscanf(parsed.error.c_str(), "line %d: ", &line) == 1, "an error names its line");
    Require(line >= 1 && line <= Lines(text), "the line named is in the input");
    Require(parsed.error.find('\n') == std::string::npos, "an error is one line");
    for (const char c : parsed.error) {
      Require(c >= 0x20 && c < 0x7f, "an error shows only printable characters");
    }
    return;
  }
  Require(parsed.observations.size() <= 32, "no more probes than positions");
  std::uint32_t used = 0;
  for (const Observation& seen : parsed.observations) {
    Require(seen.position >= 0 && seen.position < 32, "a position is 0..31");
    Require(seen.outcome == OutcomeHit || seen.outcome == OutcomeBack ||
                (IsExit(seen.outcome) && seen.outcome != seen.position),
            "an outcome is hit, back or an exit elsewhere");
    for (int p : {seen.position, IsExit(seen.outcome) ? int{seen.outcome} : -1}) {
      if (p < 0) continue;
      Require(!(used >> p & 1), "a position is used once");
      used |= 1u << p;
    }
    std::istringstream again(Describe(seen));
    const ParseResult reread = ParseObservations(again);
    Require(reread.ok() && reread.observations.size() == 1 && reread.observations[0] == seen,
            "an observation reads back as it was described");
  }
}

// Every layout of three Gravlets with the outcome of each position, through
// the core's LaunchProbe on a board of its own.
const std::vector<std::pair<Layout, Signature>>& CoreSignaturesOfThree() {
  static const auto all = [] {
    std::vector<std::pair<Layout, Signature>> signatures;
    for (int a = 0; a < SectorCount; ++a)
      for (int b = a + 1; b < SectorCount; ++b)
        for (int c = b + 1; c < SectorCount; ++c) {
          Board board;
          board.BoardLocked = true;  // no report texts
          for (int s : {a, b, c}) {
            const ColRow cell = SectorToColRow(s);
            board.Grid(cell.row, cell.col) = 1;
          }
          Signature signature;
          for (int p = 0; p < PositionCount; ++p) {
            board.BorderUsed.fill(0);
            signature[p] = OutcomeOf(*LaunchProbe(board, p));
          }
          signatures.emplace_back(SectorBit(a) | SectorBit(b) | SectorBit(c), signature);
        }
    return signatures;
  }();
  return all;
}

// What the fitting layouts say, counted layout by layout.
struct Tally {
  std::uint64_t layouts = 0;
  std::array<std::uint64_t, SectorCount> sectors{};
  std::array<std::array<std::uint64_t, OutcomeCount>, PositionCount> outcomes{};
};

Tally FittingThroughTheCore(const std::vector<Observation>& observations) {
  Tally tally;
  for (const auto& [layout, signature] : CoreSignaturesOfThree()) {
    bool fits = true;
    for (const Observation& seen : observations)
      fits = fits && signature[seen.position] == seen.outcome;
    if (!fits) continue;
    ++tally.layouts;
    for (Layout rest = layout; rest != 0; rest &= rest - 1) ++tally.sectors[std::countr_zero(rest)];
    for (int p = 0; p < PositionCount; ++p) ++tally.outcomes[p][signature[p]];
  }
  return tally;
}

// The entropy of a position's outcome over the fitting layouts, in bits.
double BitsOf(const Tally& tally, int position) {
  double bits = 0.0;
  for (std::uint64_t count : tally.outcomes[position]) {
    if (count == 0) continue;
    const double share = static_cast<double>(count) / static_cast<double>(tally.layouts);
    bits -= share * std::log2(share);
  }
  return bits;
}

// Positions whose outcomes spread the same way tie exactly.
bool SameSpread(const Tally& tally, int a, int b) {
  auto spread = [&](int p) {
    auto counts = tally.outcomes[p];
    std::sort(counts.begin(), counts.end());
    return counts;
  };
  return spread(a) == spread(b);
}

// The number after the next `key` from `at` in the JSON; `at` moves past it.
double NumberAfter(const std::string& json, const char* key, std::size_t& at) {
  const std::size_t found = json.find(key, at);
  Require(found != std::string::npos, "the JSON has every figure");
  const char* const start = json.c_str() + found + std::strlen(key);
  char* end = nullptr;
  const double value = std::strtod(start, &end);
  Require(end != start, "a figure is a number");
  at = static_cast<std::size_t>(end - json.c_str());
  return value;
}

// Whether these observations are new to this run. The mutations mostly
// change what the parser skips; the figures of observations already held to
// brute force would say nothing new and cost as much as the rest together.
bool FirstTime(const std::vector<Observation>& observations) {
  static std::unordered_set<std::string> seen;
  if (seen.size() > 100000) seen.clear();
  std::string key;
  for (const Observation& o : observations)
    key += {static_cast<char>(o.position), static_cast<char>(o.outcome)};
  return seen.insert(key).second;
}

// The shares and the ranking `solve --json` gives, against the tally.
void CheckFigures(const std::string& json, const Tally& tally, std::uint32_t used) {
  std::size_t at = 0;
  Require(NumberAfter(json, "\"layouts\": ", at) == static_cast<double>(tally.layouts),
          "the JSON counts the layouts that fit through the core");
  for (int s = 0; s < SectorCount; ++s) {
    const double share = NumberAfter(json, s == 0 ? "\"sectors\": [" : ", ", at);
    const std::uint64_t count = tally.sectors[s];
    Require((share == 0) == (count == 0) && (share == 1) == (count == tally.layouts),
            "a share is 0 or 1 exactly when it is certain");
    Require(
        std::fabs(share - static_cast<double>(count) / static_cast<double>(tally.layouts)) < 1e-9,
        "a sector's share is its share of the layouts that fit through the core");
  }
  std::vector<int> ranked;
  while (json.find("{\"position\": ", at) != std::string::npos) {
    const int position = static_cast<int>(NumberAfter(json, "{\"position\": ", at));
    const double bits = NumberAfter(json, "\"bits\": ", at);
    Require(position >= 0 && position < PositionCount && !(used >> position & 1),
            "only unused positions are ranked");
    Require(std::fabs(bits - BitsOf(tally, position)) < 1e-8,
            "a position's bits are the entropy of its outcomes through the core");
    ranked.push_back(position);
  }
  Require(std::ssize(ranked) == PositionCount - std::popcount(used),
          "every unused position is ranked");
  for (std::size_t i = 1; i < ranked.size(); ++i) {
    const int a = ranked[i - 1], b = ranked[i];
    Require(SameSpread(tally, a, b) ? a < b : BitsOf(tally, a) > BitsOf(tally, b) - 1e-9,
            "positions are ranked most bits first, ties to the lower position");
  }
  const std::size_t best = json.find("\"best\": ");
  Require(best != std::string::npos, "the JSON names the best position");
  Require(json.substr(best + std::strlen("\"best\": ")) ==
              (ranked.empty() ? "null" : std::to_string(ranked.front())) + "}\n",
          "the best position is the first ranked");
}

// A puzzle number or a date read from any text: what is accepted is in
// range and reads back the same.
void CheckPuzzleWords(const std::string& text) {
  if (const auto id = ParsePuzzleNumber(text)) {
    Require(id->gravlets >= 3 && id->gravlets <= 5 && id->grade >= 1 && id->grade <= 4,
            "a puzzle number's count and grade are in range");
    Require(ParsePuzzleNumber(PuzzleNumberText(*id)) == id, "a puzzle number reads back");
  }
  if (const auto id = PuzzleNumberInHeader(text)) {
    Require(ParsePuzzleNumber(PuzzleNumberText(*id)) == id, "a header's number reads back");
  }
  if (const auto id = DailyPuzzleNumber(text, 3)) {
    Require(text.size() == 10 && id->grade == 2 && id->number < 100000,
            "a day's puzzle is medium, named by a date of ten characters");
  }
}

// `grade` for three Gravlets on what the parser accepted: how many layouts
// fit is the count through the core.
void CheckGrade(const std::string& text, std::uint64_t fit) {
  const char* const argv[] = {"gravlet-lab", "grade", "--gravlets", "3"};
  std::istringstream in(text);
  std::ostringstream out, err;
  const int status = RunLab(4, argv, in, out, err);
  if (PuzzleNumberInHeader(text) && PuzzleNumberInHeader(text)->gravlets != 3) {
    Require(status == 2, "a header naming another count is refused");
    return;
  }
  Require(status == (fit == 1 ? 0 : 1), "grade answers 0 for one layout, 1 otherwise");
  if (fit == 0) Require(out.str() == "no layout fits these readings\n", "grade says none fits");
  if (fit > 1) {
    Require(out.str() ==
                std::to_string(fit) + " layouts fit these readings; a puzzle has exactly one\n",
            "grade counts the layouts that fit through the core");
  }
  if (fit == 1) {
    const std::string first = out.str().substr(0, out.str().find(':'));
    Require(first == "easy" || first == "medium" || first == "hard" || first == "fiendish",
            "one layout gets a grade");
  }
}

}  // namespace
}  // namespace gravlet::lab

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gravlet::lab::CoreSignaturesOfThree();  // once, before the clock starts
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gravlet::lab;
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::istringstream forParser(text);
  const ParseResult parsed = ParseObservations(forParser);
  CheckParse(text, parsed);
  CheckPuzzleWords(text);

  // The whole command, for three Gravlets: the quickest to analyse.
  const char* const argv[] = {"gravlet-lab", "solve", "--gravlets", "3"};
  std::istringstream in(text);
  std::ostringstream out, err;
  const int status = RunLab(4, argv, in, out, err);
  Require(status == 0 || status == 1 || status == 2, "the status is 0, 1 or 2");
  if (status == 2) {
    Require(!parsed.ok(), "only input the parser refuses is bad input");
    Require(err.str() == "gravlet-lab: " + parsed.error + "\n", "bad input gets one clear line");
    Require(out.str().empty(), "bad input prints no result");
  } else {
    Require(parsed.ok(), "input the parser refuses is never solved");
    Require(err.str().empty(), "a result says nothing on the error stream");
    Require(!out.str().empty(), "a result is printed");
    Require((status == 1) == (out.str() == "no layout fits these observations\n"),
            "status 1 says that no layout fits");
    const Tally tally = FittingThroughTheCore(parsed.observations);
    const std::uint64_t fit = tally.layouts;
    // A step of the grade tries sets of readings: kept short, it stays quick.
    if (parsed.observations.size() <= 8) CheckGrade(text, fit);
    Require((status == 1) == (fit == 0), "no layout fits exactly when none does through the core");
    if (status == 0) {
      const std::string says =
          ": " + std::to_string(fit) + (fit == 1 ? " layout fits." : " layouts fit.");
      Require(out.str().find(says) != std::string::npos,
              "the layouts that fit are those that fit through the core");
      if (!FirstTime(parsed.observations)) return 0;
      const char* const jsonArgv[] = {"gravlet-lab", "solve", "--gravlets", "3", "--json"};
      std::istringstream again(text);
      std::ostringstream json, jsonErr;
      Require(RunLab(5, jsonArgv, again, json, jsonErr) == 0, "--json solves what text solves");
      CheckFigures(json.str(), tally, UsedPositions(parsed.observations));
    }
  }
  return 0;
}
