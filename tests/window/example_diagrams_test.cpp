#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "core/game.h"
#include "support/boards.h"
#include "window/example_diagrams.h"

namespace gravlet {

// Readable failures: gtest finds these beside the types they print.
void PrintTo(PathColour colour, std::ostream* os) {
  *os << (colour == PathColour::Red ? "red" : colour == PathColour::Yellow ? "yellow" : "blue");
}
void PrintTo(FixedExample example, std::ostream* os) {
  *os << "example " << static_cast<int>(example);
}

namespace {

using Cells = std::set<std::pair<int, int>>;  // (column, row)

// The cells whose inside a line passes through; pixels on a grid line
// belong to neither neighbour, and lines may run one pixel past the grid.
Cells CellsCrossed(const PathLine& line) {
  Cells cells;
  for (int x = line.x1; x <= line.x2; ++x) {
    for (int y = line.y1; y <= line.y2; ++y) {
      if (x < 40 || x > 320 || y < 40 || y > 320) continue;
      if ((x - 40) % 35 == 0 || (y - 40) % 35 == 0) continue;
      cells.insert({(x - 40) / 35, (y - 40) / 35});
    }
  }
  return cells;
}

PathColour ColourFor(Image marker) {
  if (marker == ImageHit) return PathColour::Red;
  if (marker == ImageReflection) return PathColour::Yellow;
  return PathColour::Blue;
}

class FixedExamples : public ::testing::TestWithParam<FixedExample> {};

// Every marker is what a real probe earns with only the example's Gravlets
// on the field, and the lines of each colour cross exactly the cells that
// those probes pass through.
TEST_P(FixedExamples, AgreeWithTheTracer) {
  const ExampleDiagram& diagram = Diagram(GetParam());
  const Board board = testing::BoardWithGravlets(diagram.gravlets);

  std::map<PathColour, Cells> traced;
  for (const auto& [position, marker] : diagram.markers) {
    SCOPED_TRACE(::testing::Message() << "position " << position);
    Board fresh = board;
    std::vector<ColRow> path;
    const auto result = LaunchProbe(fresh, position, &path);
    ASSERT_TRUE(result.has_value());
    if (marker == ImageHit) {
      EXPECT_EQ(result->outcome, ProbeOutcome::Hit);
    } else if (marker == ImageReflection) {
      EXPECT_EQ(result->outcome, ProbeOutcome::Reflection);
    } else {
      ASSERT_TRUE(IsProbeTile(marker));
      ASSERT_EQ(result->outcome, ProbeOutcome::ExitElsewhere);
      const int exit = result->exitPosition;
      const auto other = std::find_if(diagram.markers.begin(), diagram.markers.end(),
                                      [&](const auto& m) { return m.first == exit; });
      ASSERT_NE(other, diagram.markers.end()) << "exit " << exit << " is not marked";
      EXPECT_EQ(other->second, marker);
    }
    for (ColRow cell : path) traced[ColourFor(marker)].insert({cell.col, cell.row});
  }

  std::map<PathColour, Cells> drawn;
  for (const PathLine& line : diagram.lines) {
    ASSERT_LE(line.x1, line.x2);
    ASSERT_LE(line.y1, line.y2);
    const Cells cells = CellsCrossed(line);
    drawn[line.colour].insert(cells.begin(), cells.end());
    for (auto [col, row] : cells) {
      EXPECT_EQ(board.Grid(row, col), 0) << "a line crosses the Gravlet at " << col << "," << row;
    }
  }
  // Probes turned back or captured right at the edge have no path to draw.
  std::erase_if(traced, [](const auto& entry) { return entry.second.empty(); });
  EXPECT_EQ(drawn, traced);
}

INSTANTIATE_TEST_SUITE_P(All, FixedExamples,
                         ::testing::ValuesIn(AllFixedExamples().begin(), AllFixedExamples().end()));

}  // namespace
}  // namespace gravlet
