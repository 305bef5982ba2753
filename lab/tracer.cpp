#include "lab/tracer.h"

#include "core/board.h"

namespace gravlet::lab {
namespace {

struct Cell {
  int row;
  int col;
};
struct Step {
  int row;
  int col;
};

// The four directions of flight, in the order of the pictures.
constexpr Step Directions[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

int DirectionOf(Step step) {
  for (int d = 0; d < 4; ++d) {
    if (Directions[d].row == step.row && Directions[d].col == step.col) return d;
  }
  return -1;
}

bool OnField(Cell c) { return c.row >= 0 && c.row < 8 && c.col >= 0 && c.col < 8; }

// Picture coordinates (line, lane) of a field cell. Each of the four turns
// is its own inverse, so the same call takes picture coordinates back to
// the field.
Cell Turned(int direction, Cell c) {
  switch (direction) {
    case 0: return {c.row, c.col};
    case 1: return {7 - c.row, 7 - c.col};
    case 2: return {c.col, c.row};
    default: return {7 - c.col, 7 - c.row};
  }
}

unsigned State(int direction, Cell field) {
  const Cell p = Turned(direction, field);
  return static_cast<unsigned>(direction * 64 + p.row * 8 + p.col);
}

Outcome Leave(Cell outside) {
  return static_cast<Outcome>(ExitPosition({outside.col, outside.row}));
}

TraceTables Build() {
  TraceTables t{};
  for (int d = 0; d < 4; ++d) {
    const Step step = Directions[d];
    for (int line = 0; line < 8; ++line) {
      for (int lane = 0; lane < 8; ++lane) {
        const unsigned s = static_cast<unsigned>(d * 64 + line * 8 + lane);
        Layout watch = 0;
        for (int l = line + 1; l < 8; ++l) {
          for (int n = lane - 1; n <= lane + 1; ++n) {
            if (n >= 0 && n < 8) watch |= SectorBit(l * 8 + n);
          }
        }
        t.watch[s] = watch;
        Cell c = Turned(d, {line, lane});
        while (OnField(c)) c = {c.row + step.row, c.col + step.col};
        t.settle[s] = static_cast<std::uint16_t>(Finished + Leave(c));
      }
    }
    // The probe stands one line short of the first line where something
    // stands in its three lanes; the rules are worked out on the field.
    for (int line = 0; line < 8; ++line) {
      for (int lane = 0; lane < 8; ++lane) {
        for (int three = 0; three < 8; ++three) {
          std::uint16_t& next = t.event[(d << 9) | (line << 6) | (lane << 3) | three];
          const bool low = three & 1, ahead = three & 2, high = three & 4;
          if (line == 0 || ahead) {
            next = Finished + OutcomeHit;  // line 0 is never ahead of a probe
          } else if (low && high) {
            next = Finished + OutcomeBack;
          } else if (!low && !high) {
            next = Finished + OutcomeHit;  // never happens: something stands there
          } else {
            // Turn away from the side that is occupied and step sideways out
            // of the current cell.
            const Cell stand = Turned(d, {line - 1, lane});
            const Cell side = Turned(d, {line, low ? lane - 1 : lane + 1});
            const Cell aheadCell = Turned(d, {line, lane});
            const Step turn{aheadCell.row - side.row, aheadCell.col - side.col};
            const Cell to{stand.row + turn.row, stand.col + turn.col};
            next = OnField(to) ? static_cast<std::uint16_t>(State(DirectionOf(turn), to))
                               : static_cast<std::uint16_t>(Finished + Leave(to));
          }
        }
      }
    }
  }
  // Finished flights watch nothing and stay finished; the event rows of
  // their direction (4) are never chosen.
  for (unsigned s = Finished; s < StateCount; ++s) {
    t.watch[s] = 0;
    t.settle[s] = static_cast<std::uint16_t>(s);
  }
  for (int p = 0; p < 32; ++p) {
    const ColRow cell = EntryCell(p);
    const ColRow step = EntryStep(p);
    TraceTables::Entry& e = t.entry[p];
    e.cell = SectorBit(SectorIndex(cell.col, cell.row));
    e.sides = 0;
    for (int d : {-1, 1}) {
      const Cell side = step.col == 0 ? Cell{cell.row, cell.col + d} : Cell{cell.row + d, cell.col};
      if (OnField(side)) e.sides |= SectorBit(side.row * 8 + side.col);
    }
    // The flight starts in the entry cell, watching the lines beyond it.
    e.state =
        static_cast<std::uint16_t>(State(DirectionOf({step.row, step.col}), {cell.row, cell.col}));
  }
  return t;
}

}  // namespace

const TraceTables& Tables() {
  static const TraceTables tables = Build();
  return tables;
}

}  // namespace gravlet::lab
