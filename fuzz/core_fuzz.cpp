// Plays the core through any sequence of new games, launches, sector toggles
// and DONE presses that the fuzzer comes up with, and checks after every
// step what must always hold. A broken rule aborts, so libFuzzer keeps the
// input that showed it.
//
// Each byte is one step: the top two bits choose the operation, the low six
// its argument.
//   00nnnnnn  NewGame(3 + n % 3); the bytes after it are the random numbers
//             that hide the Gravlets (top three bits: a column or a row), so
//             the fuzzer can lay out any board it likes
//   01nnnnnn  LaunchProbe(n % 32)
//   10nnnnnn  ToggleSector(n)
//   11xxxxxx  FinishGame()
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/game.h"
#include "support/board_rules.h"

namespace gravlet {
namespace {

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

void Launch(Board& board, int position) {
  const Board before = board;
  std::vector<ColRow> path;
  const auto outcome = LaunchProbe(board, position, &path);
  Check(rules::BrokenLaunchRule(before, board, position, outcome, path));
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
        break;
      }
      case 1: Launch(board, arg % PositionCount); break;
      case 2: Toggle(board, arg); break;
      default: finished = Finish(board) || finished; break;
    }
    Check(rules::BrokenBoardRule(board, finished));
  }
  return 0;
}
