// Gives the lab's `solve` any bytes as its observations. Whatever they are,
// the answer is a result (status 0), "no layout fits" (status 1) or one line
// naming the line that is wrong (status 2): never a crash, an exception or a
// hang. The parser is held to its word as well: what it accepts keeps the
// rules of the game, and reads back the same from Describe.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "lab/cli.h"
#include "lab/observations.h"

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

}  // namespace
}  // namespace gravlet::lab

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
  }
  return 0;
}
