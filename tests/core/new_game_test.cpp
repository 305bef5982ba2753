/*
 * Checks that NewGame hides the requested number of Gravlets in different cells of the field and
 * resets the state of the previous game. One test feeds it scripted random numbers to force
 * repeated cells, another plays many seeded games on one board, and both read the result through
 * OccupiedCells. The last test checks the range of the random source itself.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "core/game.h"
#include "core/texts.h"
#include "support/scripted_random.h"

namespace gravlet {
namespace {

using testing::ScriptedRandom;

// Scans one cell beyond the field on each side, so a Gravlet placed in the margin shows up too.
// The pairs are row first, then column.
std::set<std::pair<int, int>> OccupiedCells(const Board& board) {
  std::set<std::pair<int, int>> cells;
  for (int row = -1; row <= FieldSize; ++row) {
    for (int col = -1; col <= FieldSize; ++col) {
      if (board.Grid(row, col) != 0) cells.insert({row, col});
    }
  }
  return cells;
}

TEST(NewGame, RedrawsATakenCellAndResetsEverything) {
  std::vector<double> script;
  // Cells are scripted column first, while OccupiedCells gives row first, so {2, 3} is expected as
  // {3, 2}. Its second and third appearances must be skipped, leaving three different cells from
  // five draws of two numbers each.
  for (auto [col, row] : {std::pair{2, 3}, {2, 3}, {7, 7}, {2, 3}, {0, 0}}) {
    auto cell = ScriptedRandom::Cell(col, row);
    script.insert(script.end(), cell.begin(), cell.end());
  }
  ScriptedRandom random(script);

  // A finished game with everything dirty.
  Board board;
  board.Grid(4, 4) = 1;
  board.BorderUsed.fill(1);
  board.MarkerIndex = 9;
  board.Score = 25;
  board.ProbesUsed = 30;
  board.BoardLocked = true;
  board.DoneVisible = false;
  board.ScoreTitle = "Final Score";
  board.ReportTitle = "Final Report:";
  board.SectorShows[5] = ImageGravlet;

  NewGame(board, 3, random);

  EXPECT_EQ(random.taken(), 10u);  // the two repeats were drawn again
  EXPECT_EQ(OccupiedCells(board), (std::set<std::pair<int, int>>{{3, 2}, {7, 7}, {0, 0}}));
  EXPECT_EQ(board.NumGravlets, 3);
  EXPECT_EQ(board.MarkerIndex, 0);
  EXPECT_EQ(board.BorderUsed, (std::array<int16_t, PositionCount>{}));
  EXPECT_EQ(board.Score, 1000);
  EXPECT_EQ(board.ProbesUsed, 0);
  EXPECT_FALSE(board.BoardLocked);
  EXPECT_TRUE(board.DoneVisible);
  EXPECT_EQ(board.ScoreTitle, "Current Score");
  EXPECT_EQ(board.ReportTitle, "New Quadrant:");
  EXPECT_EQ(board.ReportText,
            "No gravitational data available for this quadrant.\r\n\r\n"
            "All probes ready for immediate launch.\r\n\r\nMay the Force be with you.");
  // The pictures belong to the board painting, not to a new game.
  EXPECT_EQ(board.SectorShows[5], ImageGravlet);
}

// The fixed seed makes a failure repeatable. The board is reused between games, so a Gravlet left
// over from the previous one would make the cell count wrong.
TEST(NewGame, HidesExactlyCountGravletsAnywhereOnTheField) {
  ClockRandom random(7);
  std::set<std::pair<int, int>> everUsed;
  Board board;
  for (int count = MinGravlets; count <= MaxGravlets; ++count) {
    for (int game = 0; game < 300; ++game) {
      NewGame(board, count, random);
      const auto cells = OccupiedCells(board);
      ASSERT_EQ(cells.size(), static_cast<size_t>(count));
      for (auto [row, col] : cells) {
        ASSERT_TRUE(row >= 0 && row < FieldSize && col >= 0 && col < FieldSize)
            << "Gravlet in the margin at " << row << "," << col;
        ASSERT_EQ(board.Grid(row, col), 1);
      }
      everUsed.insert(cells.begin(), cells.end());
    }
  }
  // Row 7 and column 7 too: no sector is safe from a Gravlet.
  EXPECT_EQ(everUsed.size(), 64u);
}

TEST(RandomSource, ClockSourceStaysInsideTheUnitInterval) {
  ClockRandom random;
  for (int i = 0; i < 10000; ++i) {
    const double r = random.Next();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
  // A source that breaks the rule by returning 1.0 must still give a valid index: 7 is the highest
  // below 8.
  ScriptedRandom broken({1.0});
  EXPECT_EQ(RandomBelow(broken, 8), 7);
}

}  // namespace
}  // namespace gravlet
