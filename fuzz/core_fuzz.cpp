// Plays the core through any sequence of new games, launches, sector toggles
// and DONE presses that the fuzzer comes up with, and checks after every
// step what must always hold. Every probe's outcome, exit and the cells it
// stood in must be those the lab's bitboard tracer (written apart from the
// core) finds, and the probe tiles must go round as a count kept here says. A broken rule aborts,
// so libFuzzer keeps the input that showed it.
//
// Each byte is one step: the top two bits choose the operation, the low six
// its argument.
//   00nnnnnn  NewGame(3 + n % 3); the bytes after it are the random numbers
//             that hide the Gravlets (top three bits: a column or a row), so
//             the fuzzer can lay out any board it likes
//   01nnnnnn  LaunchProbe(n % 32)
//   10nnnnnn  ToggleSector(n)
//   11xxxxxx  FinishGame()
// When the input ends, every position not yet used is launched in turn.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/game.h"
#include "lab/tracer.h"
#include "support/board_rules.h"
#include "support/layouts.h"

namespace gravlet {
namespace {

using testing::LayoutOf;

// Hands out the input's next bytes as uniform numbers; once they run out a
// seeded generator takes over, so that hiding the Gravlets always ends.
class InputRandom final : public RandomSource {
 public:
  InputRandom(const uint8_t*& next, const uint8_t* end, uint64_t seed)
      : next_(next), end_(end), rest_(seed) {}
  double Next() override {
    if (next_ == end_) return rest_.Next();
    return (*next_++ + 0.5) / 256.0;
  }

 private:
  const uint8_t*& next_;
  const uint8_t* end_;
  ClockRandom rest_;
};

void Check(const char* broken) {
  if (broken == nullptr) return;
  std::fprintf(stderr, "broken rule: %s\n", broken);
  std::abort();
}

// The outcome the lab's tracer gives, and the exit pairs since the last new
// game, which decide the next tile: 14 tiles used in turn.
const char* BrokenByTheLab(const Board& before, const Board& after, int position,
                           std::optional<ProbeResult> result, int& exitPairs) {
  if (!result) return nullptr;
  const lab::Outcome expected = lab::Trace(LayoutOf(before), position);
  switch (result->outcome) {
    case ProbeOutcome::Hit: return expected == lab::OutcomeHit ? nullptr : "the outcome is a hit";
    case ProbeOutcome::Reflection:
      return expected == lab::OutcomeBack ? nullptr : "the outcome is a return";
    case ProbeOutcome::ExitElsewhere: break;
  }
  if (!lab::IsExit(expected)) return "the outcome is an exit elsewhere";
  if (result->exitPosition != expected || after.ExitPos != expected) {
    return "the probe leaves where the lab says";
  }
  const int tile = exitPairs % ProbeTileCount;
  ++exitPairs;
  if (after.ButtonShows[position] != ImageProbe(tile)) return "exit pair k shows tile k mod 14";
  if (after.MarkerIndex != exitPairs % ProbeTileCount)
    return "MarkerIndex counts exit pairs mod 14";
  return nullptr;
}

void Launch(Board& board, int position, int& exitPairs) {
  const Board before = board;
  std::vector<ColRow> path;
  const auto outcome = LaunchProbe(board, position, &path);
  Check(rules::BrokenLaunchRule(before, board, position, outcome, path));
  Check(BrokenByTheLab(before, board, position, outcome, exitPairs));
  // Whatever the outcome: a probe captured or sent back at the edge stood
  // nowhere, any other stood where the lab says.
  if (outcome && path != lab::TraceCells(LayoutOf(before), position)) {
    Check("the probe stands in the cells the lab traces");
  }
}

void Toggle(Board& board, int sector) {
  const Board before = board;
  const bool toggled = ToggleSector(board, sector);
  Check(rules::BrokenToggleRule(before, board, sector, toggled));
}

// Returns whether the game was graded.
bool Finish(Board& board) {
  const Board before = board;
  const FinishOutcome outcome = FinishGame(board);
  Check(rules::BrokenFinishRule(before, board, outcome));
  return outcome.kind == FinishOutcome::Finished;
}

}  // namespace
}  // namespace gravlet

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gravlet;
  ClockRandom random(0x5eed);
  Board board;
  NewGame(board, 5, random);
  bool finished = false;
  int exitPairs = 0;
  Check(rules::BrokenBoardRule(board, finished));

  const uint8_t* next = data;
  const uint8_t* const end = data + size;
  while (next != end) {
    const int op = *next >> 6;
    const int arg = *next & 63;
    ++next;
    switch (op) {
      case 0: {
        InputRandom layout(next, end, static_cast<uint64_t>(arg));
        ResetPictures(board);  // as the board painting does before every game
        NewGame(board, MinGravlets + arg % (MaxGravlets - MinGravlets + 1), layout);
        finished = false;
        exitPairs = 0;
        break;
      }
      case 1: Launch(board, arg % PositionCount, exitPairs); break;
      case 2: Toggle(board, arg); break;
      default: finished = Finish(board) || finished; break;
    }
    Check(rules::BrokenBoardRule(board, finished));
  }
  // Every position still unused, in turn: the last game of every input sees
  // all its outcomes, and tiles go round more than once.
  for (int p = 0; p < PositionCount; ++p) {
    if (board.BorderUsed[p] != 0) continue;
    Launch(board, p, exitPairs);
    Check(rules::BrokenBoardRule(board, finished));
  }
  return 0;
}
