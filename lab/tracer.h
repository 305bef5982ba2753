// The game's probe tracing on bitboards. A flight is a few straight runs:
// each run finds the first line ahead where anything stands in the three
// lanes the probe watches with one bit scan, so a probe costs a handful of
// steps instead of one per cell.
#pragma once

#include <array>
#include <cstdint>

#include "lab/layout.h"

namespace gravlet::lab {

// The layout turned four ways, one per direction of flight, each so that its
// flight runs towards higher bits: down in the layout itself, up in the
// layout turned half round, right in the transposed layout and left in that
// turned half round. A line of a turned layout is a byte, a lane a bit of it.
// A fifth, empty one belongs to the finished flights, so that a batch of
// flights can keep stepping without asking which of them are done.
inline constexpr int DirectionCount = 4;

struct TurnedLayouts {
  std::array<Layout, DirectionCount + 1> of;
};

constexpr Layout HalfTurn(Layout x) { return MirrorColumns(MirrorRows(x)); }

constexpr TurnedLayouts TurnedLayoutsOf(Layout layout) {
  const Layout transposed = Transpose(layout);
  return {{layout, HalfTurn(layout), transposed, HalfTurn(transposed), 0}};
}

// A flight state is direction * 64 + line * 8 + lane, in that direction's
// turned layout; 256 + an outcome is a finished flight, which stays where it
// is.
inline constexpr unsigned Finished = DirectionCount * SectorCount;
inline constexpr unsigned StateCount = Finished + OutcomeCount;

struct TraceTables {
  struct Entry {
    Layout cell;   // the entry cell
    Layout sides;  // the two cells beside it, across the way in
    std::uint16_t state;
  };
  std::array<Entry, PositionCount> entry;
  // Cells a probe in this state watches from here to the edge: the lines
  // ahead in its own lane and the two lanes beside it (none when finished).
  std::array<Layout, StateCount> watch;
  // The next state when nothing stands in `watch`: Finished + where the probe
  // leaves, or the finished state itself.
  std::array<std::uint16_t, StateCount> settle;
  // [direction][first line ahead with something watched][lane][its three
  // watched cells, lane - 1 in bit 0]: the next state, which may be finished.
  // Line 7 with none of the three cells is where a probe that has nothing
  // ahead leaves.
  std::array<std::uint16_t, (DirectionCount + 1) * SectorCount * 8> event;
};

const TraceTables& Tables();

// One straight run of a flight in `state`: the state it comes to (finished
// when the flight ends) and the line ahead where it met something, 7 when
// nothing. Nothing ahead reads as line 7 with none of the three cells: the
// event table leaves there, with no branch to mispredict.
struct Run {
  unsigned next;
  unsigned line;
};

inline Run Step(const TraceTables& t, const TurnedLayouts& turned, unsigned state) {
  const unsigned direction = state >> 6;
  const Layout ahead = turned.of[direction] & t.watch[state];
  const unsigned line =
      static_cast<unsigned>(__builtin_ctzll(ahead | SectorBit(SectorCount - 1))) >> 3;
  const unsigned lane = state & 7;
  const unsigned three = ((((ahead >> (line * FieldSize)) & RowMask) << 1) >> lane) & 7;
  return {t.event[(direction << 9) | (line << 6) | (lane << 3) | three], line};
}

// The outcome of a probe from `position`.
inline Outcome Trace(const TraceTables& t, const TurnedLayouts& turned, int position) {
  const TraceTables::Entry& entry = t.entry[position];
  const Layout layout = turned.of[0];
  if (layout & entry.cell) return OutcomeHit;
  if (layout & entry.sides) return OutcomeBack;
  unsigned state = entry.state;
  for (;;) {
    const unsigned direction = state >> 6;
    const Layout view = turned.of[direction];
    const Layout ahead = view & t.watch[state];
    if (ahead == 0) return static_cast<Outcome>(t.settle[state] - Finished);
    const unsigned line = static_cast<unsigned>(__builtin_ctzll(ahead)) >> 3;
    const unsigned lane = state & 7;
    const unsigned three = ((((view >> (line * FieldSize)) & RowMask) << 1) >> lane) & 7;
    const unsigned next = t.event[(direction << 9) | (line << 6) | (lane << 3) | three];
    if (next >= Finished) return static_cast<Outcome>(next - Finished);
    state = next;
  }
}

// What the entry cells decide on their own, for every position at once:
// bit p of `hit` when the entry cell of p is occupied, of `back` when only a
// cell beside it is. Each side's entry cells are line 0 of the turned layout
// its probes fly in, in lane order or reversed.
struct EntryOutcomes {
  std::uint32_t hit;
  std::uint32_t back;
};

constexpr std::uint32_t ReverseByte(std::uint32_t b) {
  b = ((b & 0xF0) >> 4) | ((b & 0x0F) << 4);
  b = ((b & 0xCC) >> 2) | ((b & 0x33) << 2);
  return ((b & 0xAA) >> 1) | ((b & 0x55) << 1);
}

constexpr EntryOutcomes EntriesOf(const TurnedLayouts& turned) {
  const std::uint32_t top = turned.of[0] & RowMask;                 // positions 0..7
  const std::uint32_t right = ReverseByte(turned.of[3] & RowMask);  // 8..15
  const std::uint32_t bottom = turned.of[1] & RowMask;              // 16..23
  const std::uint32_t left = ReverseByte(turned.of[2] & RowMask);   // 24..31
  const std::uint32_t cells =
      top | right << FieldSize | bottom << 2 * FieldSize | left << 3 * FieldSize;
  const std::uint32_t beside = ((cells << 1) & 0xFEFEFEFEu) | ((cells >> 1) & 0x7F7F7F7Fu);
  return {cells, beside & ~cells};
}

// Flies every position in `positions` (none of them settled at its entry)
// and writes the outcomes. The flights advance together, one straight run
// each per round, and drop out as they finish: independent steps keep the
// processor busy where one flight alone would wait on its own table loads.
// `seen(p, state, line)`, when given, hears of every straight run: the
// position flying, the state it ran from and the line where it met something.
template <typename Seen = void (*)(unsigned, unsigned, unsigned)>
inline void FlyAll(
    const TraceTables& t, const TurnedLayouts& turned, std::uint32_t positions,
    std::array<Outcome, PositionCount>& outcomes, Seen seen = [](unsigned, unsigned, unsigned) {}) {
  std::uint8_t position[PositionCount];
  std::uint16_t state[PositionCount];
  int flying = 0;
  for (; positions != 0; positions &= positions - 1) {
    const int p = __builtin_ctz(positions);
    position[flying] = static_cast<std::uint8_t>(p);
    state[flying] = t.entry[p].state;
    ++flying;
  }
  while (flying > 0) {
    int still = 0;
    for (int i = 0; i < flying; ++i) {
      const auto [next, line] = Step(t, turned, state[i]);
      const unsigned p = position[i];
      seen(p, state[i], line);
      outcomes[p] = static_cast<Outcome>(next - Finished);  // rewritten until it finishes
      position[still] = static_cast<std::uint8_t>(p);
      state[still] = static_cast<std::uint16_t>(next);
      still += next < Finished;
    }
    flying = still;
  }
}

// The same, one flight after another, each flight that leaves answering for
// where it leaves as well: run backwards, a flight is the flight from there,
// so half the flights that leave are never flown. A position answered so is
// written even when not in `positions`, with the outcome it has anyway.
inline void FlyPaired(const TraceTables& t, const TurnedLayouts& turned, std::uint32_t positions,
                      std::array<Outcome, PositionCount>& outcomes) {
  while (positions != 0) {
    const int p = __builtin_ctz(positions);
    positions &= positions - 1;
    unsigned state = t.entry[p].state;
    do {
      state = Step(t, turned, state).next;
    } while (state < Finished);
    const auto outcome = static_cast<Outcome>(state - Finished);
    outcomes[p] = outcome;
    if (IsExit(outcome)) {
      outcomes[outcome] = static_cast<Outcome>(p);
      positions &= ~(1u << outcome);
    }
  }
}

inline Outcome Trace(Layout layout, int position) {
  return Trace(Tables(), TurnedLayoutsOf(layout), position);
}

}  // namespace gravlet::lab
