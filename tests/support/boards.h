// Boards laid out by hand for tests and benchmarks.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/board.h"
#include "core/game.h"
#include "core/random_source.h"

namespace gravlet::testing {

// A field drawn as text, one string a row, top row first: 'X' is a Gravlet,
// '.' an empty sector.
using Rows = std::array<std::string_view, FieldSize>;

// The sectors with an 'X' in `rows`, in ascending order. A row that is not
// eight of 'X' and '.' throws, so a misdrawn board fails its test.
inline std::vector<int> SectorsIn(const Rows& rows) {
  std::vector<int> sectors;
  for (int row = 0; row < FieldSize; ++row) {
    const std::string_view line = rows[row];
    if (line.size() != FieldSize) {
      throw std::invalid_argument("row " + std::to_string(row) + " is not " +
                                  std::to_string(FieldSize) + " sectors long");
    }
    for (int col = 0; col < FieldSize; ++col) {
      if (line[col] == 'X') {
        sectors.push_back(SectorIndex(col, row));
      } else if (line[col] != '.') {
        throw std::invalid_argument("row " + std::to_string(row) + " holds '" +
                                    std::string(1, line[col]) + "'");
      }
    }
  }
  return sectors;
}

// A game in play with Gravlets exactly at the given sectors.
inline Board BoardWithGravlets(const std::vector<int>& sectors) {
  struct Unused final : RandomSource {
    double Next() override { return 0.0; }
  } random;
  Board board;
  NewGame(board, 0, random);  // every counter and text as for a new game
  board.NumGravlets = static_cast<int16_t>(sectors.size());
  for (int sector : sectors) {
    const auto [col, row] = SectorToColRow(sector);
    board.Grid(row, col) = 1;
  }
  return board;
}

// The same for a bitboard: bit k set for a Gravlet in sector k.
inline Board BoardWithLayout(std::uint64_t layout) {
  std::vector<int> sectors;
  for (int sector = 0; sector < SectorCount; ++sector) {
    if (layout >> sector & 1) sectors.push_back(sector);
  }
  return BoardWithGravlets(sectors);
}

}  // namespace gravlet::testing

namespace gravlet {

// GoogleTest shows a probe's result in a failure as, say, "exit at 23".
inline void PrintTo(const ProbeResult& result, std::ostream* out) {
  switch (result.outcome) {
    case ProbeOutcome::Hit: *out << "hit"; break;
    case ProbeOutcome::Reflection: *out << "reflection"; break;
    case ProbeOutcome::ExitElsewhere: *out << "exit at " << result.exitPosition; break;
  }
  if (result.outcome != ProbeOutcome::ExitElsewhere && result.exitPosition != -1) {
    *out << " with exit position " << result.exitPosition;
  }
}

}  // namespace gravlet
