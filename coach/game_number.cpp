/*
 * Writes and reads a game's text form and draws fresh numbers from the clock; a name made with a
 * count in range parses back to the same game.
 */
#include "coach/game_number.h"

#include "core/board.h"
#include "core/random_source.h"

namespace gravlet::coach {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string GameName(GameNumber number, int gravlets) {
  return std::to_string(gravlets) + "-" + std::to_string(number);
}

std::optional<GameChoice> ParseGameName(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  int gravlets = MaxGravlets;
  if (text.size() >= 2 && text[1] == '-' && IsDigit(text[0])) {
    gravlets = text[0] - '0';
    text.remove_prefix(2);
  }
  // At most ten digits keep the sum far from overflowing 64 bits, so the range check below sees
  // the true value: 4294967296 passes here and is turned down there.
  if (text.empty() || text.size() > 10) return std::nullopt;
  unsigned long long number = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  if (number > 0xFFFFFFFFull || gravlets < MinGravlets || gravlets > MaxGravlets) {
    return std::nullopt;
  }
  return GameChoice{gravlets, static_cast<GameNumber>(number)};
}

GameNumber ClockGameNumber() {
  // The core's clock-seeded source, so that there is one way to seed from the clock.
  ClockRandom random;
  // Scales to 32 bits: 0.5 becomes 2147483648.
  return static_cast<GameNumber>(random.Next() * 4294967296.0);
}

}  // namespace gravlet::coach
