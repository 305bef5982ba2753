// Layouts as bitboards, probe outcomes as small codes, and the eight
// symmetries of the square that map layouts, positions and outcomes.
#pragma once

#include <array>
#include <cstdint>

#include "core/board.h"
#include "core/game.h"

namespace gravlet::lab {

// Bit k is set when sector k (row-major, as in the game) holds a Gravlet. A
// row of the field is a byte of the layout, a column a bit of that byte.
using Layout = std::uint64_t;
static_assert(SectorCount == 64 && FieldSize == 8, "a layout is one 64-bit word, a row a byte");

constexpr Layout SectorBit(int sector) { return Layout{1} << sector; }

// The sectors of the top row; shifted up by row * FieldSize, of any row.
inline constexpr Layout RowMask = 0xFF;

// C(n, k) for 0 <= k <= n <= 64: the ways to hide k Gravlets in n cells.
inline std::uint64_t Choose(int n, int k) {
  static const auto table = [] {
    std::array<std::array<std::uint64_t, SectorCount + 1>, SectorCount + 1> c{};
    for (int m = 0; m <= SectorCount; ++m) {
      c[m][0] = 1;
      for (int j = 1; j <= m; ++j) c[m][j] = c[m - 1][j - 1] + c[m - 1][j];
    }
    return c;
  }();
  return table[n][k];
}

// One probe's outcome: 0..31 is "left at that position", then hit and back.
using Outcome = std::uint8_t;
inline constexpr Outcome OutcomeHit = PositionCount;
inline constexpr Outcome OutcomeBack = PositionCount + 1;
inline constexpr int OutcomeCount = PositionCount + 2;

constexpr bool IsExit(Outcome outcome) { return outcome < PositionCount; }

// What the game's LaunchProbe reported, as an outcome.
constexpr Outcome OutcomeOf(const ProbeResult& result) {
  switch (result.outcome) {
    case ProbeOutcome::Hit: return OutcomeHit;
    case ProbeOutcome::Reflection: return OutcomeBack;
    case ProbeOutcome::ExitElsewhere: break;
  }
  return static_cast<Outcome>(result.exitPosition);
}

// Exchanges the bit groups selected by `mask` with those `delta` places higher.
constexpr Layout DeltaSwap(Layout x, Layout mask, int delta) {
  const Layout t = ((x >> delta) ^ x) & mask;
  return x ^ t ^ (t << delta);
}

// The same layout with rows and columns swapped (sector r*8+c -> c*8+r). The
// tracer follows horizontal flights in this view so that every straight
// run becomes a search along bit order.
constexpr Layout Transpose(Layout x) {
  x = DeltaSwap(x, 0x00AA00AA00AA00AAULL, 7);
  x = DeltaSwap(x, 0x0000CCCC0000CCCCULL, 14);
  return DeltaSwap(x, 0x00000000F0F0F0F0ULL, 28);
}

constexpr Layout MirrorRows(Layout x) { return __builtin_bswap64(x); }

constexpr Layout MirrorColumns(Layout x) {
  x = ((x >> 1) & 0x5555555555555555ULL) | ((x & 0x5555555555555555ULL) << 1);
  x = ((x >> 2) & 0x3333333333333333ULL) | ((x & 0x3333333333333333ULL) << 2);
  return ((x >> 4) & 0x0F0F0F0F0F0F0F0FULL) | ((x & 0x0F0F0F0F0F0F0F0FULL) << 4);
}

// The dihedral group of the square. Element g first swaps rows and columns
// (when g & 4), then mirrors the rows (g & 2), then the columns (g & 1).
inline constexpr int SymmetryCount = 8;
inline constexpr int Identity = 0;

int MapSector(int g, int sector);
int MapPosition(int g, int position);

constexpr Layout MapLayout(int g, Layout x) {
  if (g & 4) x = Transpose(x);
  if (g & 2) x = MirrorRows(x);
  if (g & 1) x = MirrorColumns(x);
  return x;
}

// Position permutations of all eight symmetries, for hot loops.
struct PositionMaps {
  std::array<std::array<std::uint8_t, PositionCount>, SymmetryCount> position;
  std::array<std::array<std::uint8_t, OutcomeCount>, SymmetryCount> outcome;
};
const PositionMaps& Maps();

}  // namespace gravlet::lab
