/*
 * Checks how LaunchProbe traces a probe through the field and what it writes to the board.
 * Positions run clockwise round the edge: 0 to 7 on top, 8 to 15 on the right, 16 to 23 at the
 * bottom from right to left, and 24 to 31 on the left from bottom to top. A table of layouts
 * covers the outcomes, random layouts check that paths can be reversed, and further tests cover
 * refusal, report texts, marker tiles and a locked board. The mapping between positions and cells,
 * on which the expected numbers rest, is tested last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/game.h"
#include "core/texts.h"
#include "support/boards.h"

namespace gravlet {
namespace {

using testing::BoardWithGravlets;
using testing::Rows;
using testing::SectorsIn;

// The worked layouts with more than one Gravlet.
const Rows LeftEdgePair = {
    "........", "........", "........", "X.......", "X.......", "........", "........", "........",
};
// From position 20 the probe climbs column 3 until the Gravlet in row 1 lies diagonally ahead on
// its left. It turns right, away from it, and runs into the one in row 2.
const Rows TurnPair = {
    "........", "..X.....", "......X.", "........", "........", "........", "........", "........",
};
// From position 30 the probe enters row 1 and turns six times, each time away from a Gravlet
// diagonally ahead: down column 2, right along row 5, up column 4, right along row 1, down column
// 6 and right again in row 5. It leaves at position 13.
const Rows Detour = {
    "...X...X", "........", "........", "........", "........", "........", ".X...X..", "........",
};
// The extra Gravlet in row 6, column 7 changes the last turn of the detour. Coming down column 6,
// the probe now has one diagonally ahead on both sides, so it is turned round and comes back out
// at 30. From position 17 it meets the same pair in its entry cell.
const Rows DetourSentBack = {
    "...X...X", "........", "........", "........", "........", "........", ".X...X.X", "........",
};
// A probe from position 10 moves left along row 2 and meets all three at once in column 3: one
// straight ahead and one on each diagonal.
const Rows ColumnOfThree = {
    "........", "..X.....", "..X.....", "..X.....", "........", "........", "........", "........",
};

// The test compares exit for all outcomes, so the default of -1 also demands that a hit or a
// reflection reports -1 as its exit position.
struct TraceCase {
  const char* name;
  std::vector<int> gravlets;  // sectors
  int position;
  ProbeOutcome outcome;
  int exit = -1;  // for ExitElsewhere
};

// Keeps test listings readable: a case prints as its name.
void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }

// Adds nothing to the base class; it gives the table of cases its suite name and parameter type.
class Tracing : public ::testing::TestWithParam<TraceCase> {};

TEST_P(Tracing, GivesTheOutcomeAndMarksTheButtons) {
  const TraceCase& c = GetParam();
  Board board = BoardWithGravlets(c.gravlets);

  const std::optional<ProbeResult> result = LaunchProbe(board, c.position);
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->outcome, c.outcome);
  EXPECT_EQ(result->exitPosition, c.exit);

  // A hit or a reflection uses one position and costs 25 from the starting 1000. An exit elsewhere
  // uses two, so it costs 50 and counts as two probes, and both buttons show the same tile to mark
  // them as a pair.
  switch (c.outcome) {
    case ProbeOutcome::Hit:
      EXPECT_EQ(board.ButtonShows[c.position], ImageHit);
      EXPECT_EQ(board.Score, 975);
      break;
    case ProbeOutcome::Reflection:
      EXPECT_EQ(board.ButtonShows[c.position], ImageReflection);
      EXPECT_EQ(board.Score, 975);
      break;
    case ProbeOutcome::ExitElsewhere:
      EXPECT_EQ(board.ButtonShows[c.position], ImageProbe(0));
      EXPECT_EQ(board.ButtonShows[c.exit], ImageProbe(0));
      EXPECT_NE(board.BorderUsed[c.exit], 0);
      EXPECT_EQ(board.Score, 950);
      EXPECT_EQ(board.ProbesUsed, 2);
      break;
  }
  // With an exit of -1 the second test never matches a button, so for a hit or a reflection only
  // the entry may have changed.
  for (int p = 0; p < PositionCount; ++p) {
    if (p != c.position && p != c.exit) {
      EXPECT_EQ(board.ButtonShows[p], ImageButton) << p;
    }
  }
}

// On an empty field a probe goes straight across, so top and bottom partners add up to 23 and
// right and left partners to 39. In the TurnAtCorner cases the Gravlet at column 1, row 6 turns
// the probe in its entry cell, and it leaves by the neighbouring side. The name generator passes
// the names on to GoogleTest, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    WorkedCases, Tracing,
    ::testing::Values(
        TraceCase{"EmptyTop0", {}, 0, ProbeOutcome::ExitElsewhere, 23},
        TraceCase{"EmptyTop7", {}, 7, ProbeOutcome::ExitElsewhere, 16},
        TraceCase{"EmptyRight8", {}, 8, ProbeOutcome::ExitElsewhere, 31},
        TraceCase{"EmptyRight15", {}, 15, ProbeOutcome::ExitElsewhere, 24},
        TraceCase{"EmptyBottom16", {}, 16, ProbeOutcome::ExitElsewhere, 7},
        TraceCase{"EmptyBottom23", {}, 23, ProbeOutcome::ExitElsewhere, 0},
        TraceCase{"EmptyLeft24", {}, 24, ProbeOutcome::ExitElsewhere, 15},
        TraceCase{"EmptyLeft31", {}, 31, ProbeOutcome::ExitElsewhere, 8},
        // A Gravlet in the entry cell beats one beside it.
        TraceCase{"EntryBeatsEdge27", SectorsIn(LeftEdgePair), 27, ProbeOutcome::Hit},
        TraceCase{"EntryBeatsEdge28", SectorsIn(LeftEdgePair), 28, ProbeOutcome::Hit},
        TraceCase{"EdgeReflection26", SectorsIn(LeftEdgePair), 26, ProbeOutcome::Reflection},
        TraceCase{"EdgeReflection29", SectorsIn(LeftEdgePair), 29, ProbeOutcome::Reflection},
        TraceCase{"CornerTop7", {7}, 7, ProbeOutcome::Hit},
        TraceCase{"CornerRight8", {7}, 8, ProbeOutcome::Hit},
        TraceCase{"CornerBeside6", {7}, 6, ProbeOutcome::Reflection},
        TraceCase{"CornerBeside9", {7}, 9, ProbeOutcome::Reflection},
        TraceCase{"StraightTop3", {27}, 3, ProbeOutcome::Hit},
        TraceCase{"StraightRight11", {27}, 11, ProbeOutcome::Hit},
        TraceCase{"StraightBottom20", {27}, 20, ProbeOutcome::Hit},
        TraceCase{"StraightLeft28", {27}, 28, ProbeOutcome::Hit},
        TraceCase{"TurnThenCapture", SectorsIn(TurnPair), 20, ProbeOutcome::Hit},
        TraceCase{"TurnAtCorner23", {49}, 23, ProbeOutcome::ExitElsewhere, 24},
        TraceCase{"TurnAtCorner24", {49}, 24, ProbeOutcome::ExitElsewhere, 23},
        TraceCase{"LongDetour30", SectorsIn(Detour), 30, ProbeOutcome::ExitElsewhere, 13},
        TraceCase{"LongDetour13", SectorsIn(Detour), 13, ProbeOutcome::ExitElsewhere, 30},
        TraceCase{"SentBackAfterDetour", SectorsIn(DetourSentBack), 30, ProbeOutcome::Reflection},
        TraceCase{"SentBackAtEntry", SectorsIn(DetourSentBack), 17, ProbeOutcome::Reflection},
        // Straight ahead pulls harder than two diagonally ahead.
        TraceCase{"AheadBeatsBothSides", SectorsIn(ColumnOfThree), 10, ProbeOutcome::Hit}),
    [](const ::testing::TestParamInfo<TraceCase>& info) { return info.param.name; });

// The turn-then-capture probe really turns where the worked case says: it
// climbs column 3, turns right in row 2 and is stopped just short of (2, 6).
TEST(TracingPath, TurnedProbeEndsBesideTheCapturingGravlet) {
  Board board = BoardWithGravlets(SectorsIn(TurnPair));
  std::vector<ColRow> path;
  ASSERT_EQ(LaunchProbe(board, 20, &path), ProbeResult{ProbeOutcome::Hit});
  // The path begins with the entry cell and lists column before row. The cell of the capturing
  // Gravlet is not part of it, because the probe is stopped before entering.
  EXPECT_EQ(path,
            (std::vector<ColRow>{{3, 7}, {3, 6}, {3, 5}, {3, 4}, {3, 3}, {3, 2}, {4, 2}, {5, 2}}));
  // The last cell and direction stay on the board after the launch; a step of (1, 0) means the
  // probe was moving right.
  EXPECT_EQ(board.ProbeCol, 5);
  EXPECT_EQ(board.ProbeRow, 2);
  EXPECT_EQ(board.StepCol, 1);
  EXPECT_EQ(board.StepRow, 0);
}

// Reverses every exit found on random layouts; the fixed seed makes a failing layout come up
// again.
TEST(TracingReversibility, EveryExitLeadsBackToItsEntry) {
  ClockRandom random(20261213);
  for (int count = MinGravlets; count <= MaxGravlets; ++count) {
    for (int layout = 0; layout < 400; ++layout) {
      Board fresh;
      NewGame(fresh, count, random);
      for (int p = 0; p < PositionCount; ++p) {
        // Both launches need their own copy of the untouched layout. The first one marks its entry
        // and exit as used, so a launch back from q on the same board would be refused.
        Board there = fresh;
        const std::optional<ProbeResult> result = LaunchProbe(there, p);
        if (result->outcome != ProbeOutcome::ExitElsewhere) continue;
        const int q = result->exitPosition;
        // Coming out where it went in would be a reflection, not an exit elsewhere.
        ASSERT_NE(q, p);
        Board back = fresh;
        ASSERT_EQ(LaunchProbe(back, q), (ProbeResult{ProbeOutcome::ExitElsewhere, p}))
            << p << " -> " << q;
      }
    }
  }
}

// What the player can see or what later play depends on.
void ExpectSameState(const Board& a, const Board& b) {
  // The position and step of the probe are not compared, so this says nothing about whether a
  // refused launch changes them.
  EXPECT_EQ(a.Score, b.Score);
  EXPECT_EQ(a.ProbesUsed, b.ProbesUsed);
  EXPECT_EQ(a.MarkerIndex, b.MarkerIndex);
  EXPECT_EQ(a.BorderUsed, b.BorderUsed);
  EXPECT_EQ(a.ButtonShows, b.ButtonShows);
  EXPECT_EQ(a.SectorShows, b.SectorShows);
  EXPECT_EQ(a.ReportTitle, b.ReportTitle);
  EXPECT_EQ(a.ReportText, b.ReportText);
}

// Sector 27 is column 3, row 3. Position 0 passes it at a distance and leaves at 23, while
// position 3 runs straight into it. That uses three positions, an exit counting as much as an
// entry, and leaves a score of 925.
TEST(LaunchProbe, UsedEntryOrExitIsRefusedAndChangesNothing) {
  Board board = BoardWithGravlets({27});
  ASSERT_EQ(LaunchProbe(board, 0), (ProbeResult{ProbeOutcome::ExitElsewhere, 23}));
  ASSERT_EQ(LaunchProbe(board, 3), ProbeResult{ProbeOutcome::Hit});
  const Board before = board;
  for (int used : {0, 23, 3}) {
    EXPECT_EQ(LaunchProbe(board, used), std::nullopt) << used;
    ExpectSameState(board, before);
  }
  EXPECT_EQ(board.Score, 1000 - 3 * 25);
  EXPECT_EQ(board.ProbesUsed, 3);
  EXPECT_EQ(board.ReportTitle, text::CurrentAnalysis);
  EXPECT_EQ(board.ReportText, text::HitReport());
}

// Each launch uses a new position, since a refused one would leave the previous text standing.
// Position 29 enters right beside a Gravlet, 7 crosses the field far from both, and 28 enters on
// top of one.
TEST(LaunchProbe, ReportTextFollowsTheOutcome) {
  Board board = BoardWithGravlets(SectorsIn(LeftEdgePair));
  LaunchProbe(board, 29);
  EXPECT_EQ(board.ReportText, text::ReflectionReport());
  LaunchProbe(board, 7);
  EXPECT_EQ(board.ReportText, text::ExitElsewhereReport());
  LaunchProbe(board, 28);
  EXPECT_EQ(board.ReportText, text::HitReport());
}

// There are 14 tiles, 0 to 13, and each exit pair takes the next one. Launch 13 gets the last
// tile, launches 14 and 15 get tiles 0 and 1 again, and the index ends at 2. All 32 positions are
// then used, which costs 800 points.
TEST(LaunchProbe, FifteenthExitPairReusesTheFirstTile) {
  Board board = BoardWithGravlets({});
  // Top positions leave at the bottom, right ones at the left: 16 pairs.
  for (int p = 0; p < 16; ++p) {
    ASSERT_EQ(LaunchProbe(board, p)->outcome, ProbeOutcome::ExitElsewhere);
  }
  EXPECT_EQ(board.ButtonShows[13], ImageProbe(13));
  EXPECT_EQ(board.ButtonShows[26], ImageProbe(13));
  EXPECT_EQ(board.ButtonShows[14], ImageProbe(0));
  EXPECT_EQ(board.ButtonShows[25], ImageProbe(0));
  EXPECT_EQ(board.ButtonShows[15], ImageProbe(1));
  EXPECT_EQ(board.ButtonShows[24], ImageProbe(1));
  EXPECT_EQ(board.MarkerIndex, 2);
  EXPECT_EQ(board.Score, 200);
  EXPECT_EQ(board.ProbesUsed, 32);
}

// After the game, probes can still be traced and leave their marks, but the final score and report
// must stand. MarkerIndex ends at 1 because only the exit pair takes a numbered tile. Used
// positions are refused here as well.
TEST(LaunchProbe, LockedBoardMarksButChargesNothingAndKeepsTheTexts) {
  Board board = BoardWithGravlets({27});
  board.BoardLocked = true;
  board.ReportTitle = "Final Report:";
  board.ReportText = "kept";
  board.Score = 550;
  board.ProbesUsed = 4;

  ASSERT_EQ(LaunchProbe(board, 0), (ProbeResult{ProbeOutcome::ExitElsewhere, 23}));
  ASSERT_EQ(LaunchProbe(board, 3), ProbeResult{ProbeOutcome::Hit});
  EXPECT_EQ(board.ButtonShows[0], ImageProbe(0));
  EXPECT_EQ(board.ButtonShows[23], ImageProbe(0));
  EXPECT_EQ(board.ButtonShows[3], ImageHit);
  EXPECT_NE(board.BorderUsed[23], 0);
  EXPECT_EQ(board.MarkerIndex, 1);
  EXPECT_EQ(board.Score, 550);
  EXPECT_EQ(board.ProbesUsed, 4);
  EXPECT_EQ(board.ReportTitle, "Final Report:");
  EXPECT_EQ(board.ReportText, "kept");
  EXPECT_EQ(LaunchProbe(board, 23), std::nullopt);
}

// For position 12 the entry cell is (7, 4) and the step points left, so one step back gives (8,
// 4), just outside the right edge, which must map to 12 again.
TEST(PositionMapping, ExitMappingInvertsEntryMapping) {
  for (int p = 0; p < PositionCount; ++p) {
    const ColRow cell = EntryCell(p);
    const ColRow step = EntryStep(p);
    // Leaving the entry cell backwards reaches the cell just outside the button.
    EXPECT_EQ(ExitPosition({cell.col - step.col, cell.row - step.row}), p) << p;
  }
  EXPECT_EQ(EntryCell(5), (ColRow{5, 0}));
  EXPECT_EQ(EntryCell(12), (ColRow{7, 4}));
  EXPECT_EQ(EntryCell(20), (ColRow{3, 7}));
  EXPECT_EQ(EntryCell(27), (ColRow{0, 4}));
  // Sectors are numbered row by row, so sector 8 is the first cell of the second row.
  EXPECT_EQ(SectorToColRow(0), (ColRow{0, 0}));
  EXPECT_EQ(SectorToColRow(7), (ColRow{7, 0}));
  EXPECT_EQ(SectorToColRow(8), (ColRow{0, 1}));
  EXPECT_EQ(SectorToColRow(63), (ColRow{7, 7}));
}

}  // namespace
}  // namespace gravlet
