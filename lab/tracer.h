// The game's probe tracing on bitboards. A flight is a few straight runs:
// each run finds the first line ahead where anything stands in the three
// lanes the probe watches with one bit scan, so a probe costs a handful of
// steps instead of one per cell.
#pragma once

#include <array>
#include <cstdint>

#include "lab/layout.h"

namespace gravlet::lab {

// The layout in four pictures, one per direction of flight, each turned so
// that its flight runs towards higher bits: down in the layout itself, up in
// the layout turned half round, right in the transposed layout and left in
// that turned half round. A line of a picture is a byte, a lane a bit of it.
struct Pictures {
  std::array<Layout, 4> of;
};

constexpr Layout HalfTurn(Layout x) { return MirrorColumns(MirrorRows(x)); }

constexpr Pictures PicturesOf(Layout layout) {
  const Layout transposed = Transpose(layout);
  return {{layout, HalfTurn(layout), transposed, HalfTurn(transposed)}};
}

// A flight state is direction * 64 + line * 8 + lane, in that direction's
// picture.
struct TraceTables {
  struct Entry {
    Layout cell;      // the entry cell
    Layout sides;     // the two cells beside it, across the way in
    std::uint16_t state;
  };
  std::array<Entry, 32> entry;
  // Cells a probe in this state watches from here to the edge: the lines
  // ahead in its own lane and the two lanes beside it.
  std::array<Layout, 256> watch;
  // Where a probe in this state leaves when nothing stands in `watch`.
  std::array<Outcome, 256> straight;
  // [direction][first line ahead with something watched][lane][its three
  // watched cells, lane - 1 in bit 0]: the next state, or 256 + the outcome.
  std::array<std::uint16_t, 4 * 8 * 8 * 8> event;
};

const TraceTables& Tables();

// The outcome of a probe from `position`.
inline Outcome Trace(const TraceTables& t, const Pictures& pictures, int position) {
  const TraceTables::Entry& entry = t.entry[position];
  const Layout layout = pictures.of[0];
  if (layout & entry.cell) return OutcomeHit;
  if (layout & entry.sides) return OutcomeBack;
  unsigned state = entry.state;
  for (;;) {
    const unsigned direction = state >> 6;
    const Layout picture = pictures.of[direction];
    const Layout ahead = picture & t.watch[state];
    if (ahead == 0) return t.straight[state];
    const unsigned line = static_cast<unsigned>(__builtin_ctzll(ahead)) >> 3;
    const unsigned lane = state & 7;
    const unsigned three = ((((picture >> (line * 8)) & 0xFF) << 1) >> lane) & 7;
    const unsigned next = t.event[(direction << 9) | (line << 6) | (lane << 3) | three];
    if (next >= 256) return static_cast<Outcome>(next - 256);
    state = next;
  }
}

inline Outcome Trace(Layout layout, int position) {
  return Trace(Tables(), PicturesOf(layout), position);
}

}  // namespace gravlet::lab
