// The places a player can point at or move the keyboard cursor onto: the 32
// launch buttons of the ring, the 64 sectors and DONE, and how the arrow keys
// lead from one to the next.
#pragma once

#include <optional>

namespace gravlet::coach {

struct Spot {
  enum Kind { Button, Sector, Done };
  Kind kind = Sector;
  int index = 0;  // launch position 0..31 or sector 0..63; 0 for DONE

  static constexpr Spot ButtonAt(int position) { return {Button, position}; }
  static constexpr Spot SectorAt(int sector) { return {Sector, sector}; }
  static constexpr Spot DoneButton() { return {Done, 0}; }
  bool operator==(const Spot&) const = default;
};

enum class Direction { Left, Right, Up, Down };

// Where an arrow takes the cursor from `from`, or nothing when it stays put.
// Inside the field it moves from sector to sector; past the field's edge it
// lands on the launch button beyond; along the ring it turns the corners;
// below the bottom row of buttons lies DONE, and up from DONE leads back to
// `doneReturn`, the button it was reached from.
std::optional<Spot> Neighbour(Spot from, Direction direction, int doneReturn);

}  // namespace gravlet::coach
