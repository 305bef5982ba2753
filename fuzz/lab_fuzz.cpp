// Gives the lab's `solve` any bytes as its observations. Whatever they are,
// the answer is a result (status 0), "no layout fits" (status 1) or one line
// naming the line that is wrong (status 2): never a crash, an exception or a
// hang. The parser is held to its word as well: what it accepts keeps the
// rules of the game, and reads back the same from Describe. And the answer
// is right: the number of layouts that fit is the number of the 41,664
// layouts of three Gravlets whose probes, flown through the game core,
// give every observation.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/game.h"
#include "lab/cli.h"
#include "lab/observations.h"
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

std::uint64_t FittingThroughTheCore(const std::vector<Observation>& observations) {
  std::uint64_t fit = 0;
  for (const auto& [layout, signature] : CoreSignaturesOfThree()) {
    bool fits = true;
    for (const Observation& seen : observations)
      fits = fits && signature[seen.position] == seen.outcome;
    fit += fits;
  }
  return fit;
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
    const std::uint64_t fit = FittingThroughTheCore(parsed.observations);
    Require((status == 1) == (fit == 0), "no layout fits exactly when none does through the core");
    if (status == 0) {
      const std::string says =
          ": " + std::to_string(fit) + (fit == 1 ? " layout fits." : " layouts fit.");
      Require(out.str().find(says) != std::string::npos,
              "the layouts that fit are those that fit through the core");
    }
  }
  return 0;
}
